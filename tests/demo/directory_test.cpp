/*
 * Checks the generated companies and the Directory search that the demo site serves. Generation
 * must be repeatable, with a smaller run a prefix of a larger one, and each planted roughness must
 * sit only on the ids that its rough_edges predicate names. Searches must find enough companies
 * for every trade word, require every word, treat blank keywords as "everything", and bring
 * twice-listed companies back later. Find accepts only ids from 1 to the company count.
 */
#include "demo/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo/ascii_case.h"
#include "demo/company_generator.h"
#include "demo/rough_edges.h"
#include "demo/word_tables.h"

namespace lodexa::demo {
namespace {

const Directory& FullDirectory() {
    // The function-local static builds the 6000-company directory once, on first use, and every
    // test in this file shares it.
    static const Directory directory(6000);
    return directory;
}

bool Holds(const std::string& text, char c) {
    return text.find(c) != std::string::npos;
}

TEST(CompanyGeneratorTest, SameCompaniesEveryTimeAndASmallerSetIsAPrefix) {
    const std::vector<Company> small = GenerateCompanies(120);
    const std::vector<Company> large = GenerateCompanies(300);
    ASSERT_EQ(small.size(), 120u);
    // std::equal walks only the range of small, so this compares small with the first 120
    // companies of large.
    EXPECT_TRUE(std::equal(small.begin(), small.end(), large.begin()));
    EXPECT_EQ(GenerateCompanies(300), large);
    EXPECT_TRUE(GenerateCompanies(0).empty());
}

// Each kind of roughness is where the header says and nowhere else, so the
// harvest tests that count on them see exactly those companies.
TEST(CompanyGeneratorTest, RoughEdgesFallOnTheirCompaniesOnly) {
    // Holds the lower-cased names of non-twins, so an insertion that fails reveals a duplicate
    // that differs only in letter case.
    std::set<std::string> folded;
    for (const Company& c : FullDirectory().Companies()) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.title != c.name, HasShortTitle(c.id));
        if (HasShortTitle(c.id)) {
            EXPECT_NE(c.name.find(c.title), std::string::npos);
        }
        EXPECT_EQ(Holds(c.address, '\r'), HasCarriageReturn(c.id));
        EXPECT_EQ(Holds(c.telephone, '\n'), HasLineFeed(c.id));
        // A carriage return may appear only in the address and a line feed only in the telephone.
        for (const std::string* field : {&c.name, &c.contact, &c.mobile, &c.fax, &c.email}) {
            EXPECT_FALSE(Holds(*field, '\r') || Holds(*field, '\n'));
        }
        EXPECT_EQ(c.contact.empty(), HasNoContact(c.id));
        EXPECT_EQ(c.mobile.empty(), HasNoMobile(c.id));
        EXPECT_EQ(c.fax.empty(), HasNoFax(c.id));
        EXPECT_FALSE(c.telephone.empty() || c.email.empty() || c.address.empty());
        if (IsUpperCaseTwin(c.id)) {
            // A twin's original is the company whose id is one lower.
            const Company& original = *FullDirectory().Find(c.id - 1);
            EXPECT_NE(c.name, original.name);
            EXPECT_EQ(c.name, Utf8AsciiUpper(original.name));
            EXPECT_EQ(c.products, original.products);
        } else {
            // Apart from the twins, no two names are equal even ignoring case.
            EXPECT_TRUE(folded.insert(Utf8AsciiLower(c.name)).second) << c.name;
        }
    }
}

TEST(DirectoryTest, EveryTradeWordFindsCompaniesAndTheDefaultKeywordHundreds) {
    EXPECT_GT(FullDirectory().Search("医疗器械").size(), 800u);
    for (const Industry& industry : Industries()) {
        EXPECT_GE(FullDirectory().Search(industry.name).size(), 100u) << industry.name;
        for (std::string_view word : industry.nameWords) {
            EXPECT_GE(FullDirectory().Search(word).size(), 20u) << word;
        }
    }
}

TEST(DirectoryTest, WordsMustAllOccurAndBlankKeywordsListEverything) {
    const Directory& directory = FullDirectory();
    // Leading, trailing and tab separators are ignored, and both words must hold: the name starts
    // with the city and the industry equals the keyword.
    const std::vector<int> both = directory.Search(" 杭州\t医疗器械 ");
    ASSERT_FALSE(both.empty());
    for (int id : both) {
        const Company& c = *directory.Find(id);
        EXPECT_TRUE(c.name.starts_with("杭州")) << c.name;
        EXPECT_EQ(c.industry, "医疗器械");
    }
    const std::vector<int> all = directory.Search("  ");
    EXPECT_EQ(all, directory.Search(""));
    // The count exceeds the number of companies because twice-listed companies appear twice.
    EXPECT_GT(all.size(), directory.Companies().size());  // second listings included
}

// A company listed twice comes back kRepeatDistance places later, which is
// on another page, or among the last listings when the others run out first.
TEST(DirectoryTest, CompaniesListedTwiceReturnOnALaterPage) {
    for (const char* keyword : {"医疗器械", "", "五金"}) {
        const std::vector<int> ids = FullDirectory().Search(keyword);
        std::map<int, std::vector<std::size_t>> places;
        for (std::size_t i = 0; i < ids.size(); ++i)
            places[ids[i]].push_back(i);
        // The latest first appearance. A second listing after it falls in the tail, where nothing
        // but repeats remain.
        std::size_t lastFirstPlace = 0;
        for (const auto& [id, at] : places)
            lastFirstPlace = std::max(lastFirstPlace, at[0]);
        for (const auto& [id, at] : places) {
            ASSERT_EQ(at.size(), IsListedTwice(id) ? 2u : 1u) << keyword << " " << id;
            if (at.size() == 2) {
                // The gap must be at least kRepeatDistance places, unless the second listing comes
                // after every first listing.
                EXPECT_TRUE(at[1] - at[0] >= static_cast<std::size_t>(kRepeatDistance) ||
                            at[1] > lastFirstPlace)
                    << keyword << " " << id;
            }
        }
    }
}

TEST(DirectoryTest, FindsCompaniesByIdOnly) {
    // A separate 30-company directory, with valid ids 1 to 30.
    const Directory directory(30);
    EXPECT_EQ(directory.Find(1)->id, 1);
    EXPECT_EQ(directory.Find(30)->id, 30);
    EXPECT_EQ(directory.Find(0), nullptr);
    EXPECT_EQ(directory.Find(31), nullptr);
    EXPECT_EQ(directory.Find(-1), nullptr);
}

}  // namespace
}  // namespace lodexa::demo
