/*
 * Builds a fixed list of fictional companies from one seeded engine: each draws its city,
 * industry, brand, products and contacts in turn, while the id tests of rough_edges.h make some
 * ids capitalised twins of the company before them or give them odd texts. All draws share one
 * engine in a fixed order, so adding, removing or reordering any draw changes every later company.
 */
#include "demo/company_generator.h"

#include <cstdint>
#include <iterator>
#include <random>
#include <string_view>
#include <unordered_set>

#include "demo/ascii_case.h"
#include "demo/rough_edges.h"
#include "demo/word_tables.h"

namespace lodexa::demo {
namespace {

// The engine's output sequence is fixed by the standard; the distributions
// are not, so the draws below use the raw output.
constexpr std::uint32_t kSeed = 20240521;

class CompanyMaker {
public:
    // A twin copies its predecessor, city included, and still takes the new id and freshly drawn
    // contacts.
    Company Make(int id, const Company* previous) {
        Company company =
            (IsUpperCaseTwin(id) && previous != nullptr) ? TwinOf(*previous) : NewCompany(id);
        company.id = id;
        FillContacts(company);
        return company;
    }

private:
    // A value from 0 to n-1 by the remainder of one raw draw; n must not be 0. Below(29) gives 0
    // to 28.
    std::size_t Below(std::size_t n) { return random_() % n; }

    template <typename Items>
    const auto& Pick(const Items& items) {
        return items[Below(std::size(items))];
    }

    std::string Digits(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += static_cast<char>('0' + Below(10));
        }
        return out;
    }

    // Recovers the City from the name a company stores, by linear search; an unknown name gives
    // the first city.
    const City& CityNamed(std::string_view name) {
        for (const City& city : Cities()) {
            if (city.name == name) return city;
        }
        return Cities().front();
    }

    // Weighted choice: with weights 3 and 1 the draw runs 0 to 3; values 0 to 2 pick the first
    // industry, and 3, after subtracting 3, picks the second.
    const Industry& PickIndustry() {
        int total = 0;
        for (const Industry& industry : Industries())
            total += industry.weight;
        auto draw = static_cast<int>(Below(static_cast<std::size_t>(total)));
        for (const Industry& industry : Industries()) {
            if (draw < industry.weight) return industry;
            draw -= industry.weight;
        }
        return Industries().front();
    }

    Company NewCompany(int id) {
        const City& city = Pick(Cities());
        const Industry& industry = PickIndustry();
        const std::string_view nameWord = Pick(industry.nameWords);
        const std::string_view suffix = Pick(CompanySuffixes());

        Company company;
        std::string brand;
        // Drawn again until the name, with ASCII letters lowered, is new, so no two new companies
        // differ only in letter case.
        do {
            const Syllable& first = Pick(BrandSyllables());
            const Syllable* second = &Pick(BrandSyllables());
            while (second->hanzi == first.hanzi)
                second = &Pick(BrandSyllables());
            pinyin_ = std::string(first.pinyin) + std::string(second->pinyin);
            if (HasMixedCaseBrand(id)) {
                // Only the first pinyin letter is capitalised: "ab" and "cd" give the brand
                // "Abcd".
                brand = Utf8AsciiUpper(pinyin_.substr(0, 1)) + pinyin_.substr(1);
            } else {
                brand = std::string(first.hanzi) + std::string(second->hanzi);
            }
            company.name =
                std::string(city.name) + brand + std::string(nameWord) + std::string(suffix);
        } while (!takenNames_.insert(Utf8AsciiLower(company.name)).second);

        // The short title drops the city and suffix.
        company.title = HasShortTitle(id) ? brand + std::string(nameWord) : company.name;
        company.city = city.name;
        company.industry = industry.name;
        PickProducts(company, industry);
        // Years 1993 to 2021; employees 20 to 810 in steps of ten.
        company.founded = 1993 + static_cast<int>(Below(29));
        company.employees = 20 + 10 * static_cast<int>(Below(80));
        return company;
    }

    // The same company registered again with its brand in capitals.
    Company TwinOf(const Company& previous) {
        Company company = previous;
        company.name = Utf8AsciiUpper(previous.name);
        company.title = company.name;
        return company;
    }

    void PickProducts(Company& company, const Industry& industry) {
        std::vector<std::string_view> pool(industry.products.begin(), industry.products.end());
        const std::size_t count = 3 + Below(3);
        for (std::size_t i = 0; i < count; ++i) {
            // A partial Fisher–Yates shuffle picks 3 to 5 distinct products, which needs the pool
            // to hold at least as many as are drawn.
            const std::size_t at = i + Below(pool.size() - i);
            std::swap(pool[i], pool[at]);
            company.products.emplace_back(pool[i]);
        }
    }

    std::string Landline(std::string_view areaCode) {
        return std::string(areaCode) + "-8" + Digits(7);
    }

    std::string Mobile() {
        // "13" is listed twice, so half of the numbers start with it; each number is 11 digits.
        static constexpr std::string_view kPrefixes[] = {"13", "13", "15", "18"};
        return std::string(Pick(kPrefixes)) + Digits(9);
    }

    std::string Contact() {
        const std::string surname(Pick(Surnames()));
        switch (Below(4)) {
            case 0:
                return surname + "先生";
            case 1:
                return surname + "女士";
            case 2:
                return surname + "经理";
            default:
                return surname + std::string(Pick(GivenNames()));
        }
    }

    std::string Email(const Company& company) {
        const std::string local = Utf8AsciiLower(pinyin_);
        switch (Below(4)) {
            case 0:
                return local + "@example.com";
            case 1:
                return local + std::to_string(company.founded) + "@example.net";
            case 2:
                return "sales@" + local + ".test";
            default:
                // A digit 1 to 9 and 7 to 9 more digits give an 8- to 10-digit local part.
                return std::to_string(1 + Below(9)) + Digits(7 + static_cast<int>(Below(3))) +
                       "@example.org";
        }
    }

    std::string Address(const City& city, bool carriageReturn) {
        std::string out = std::string(city.province) + std::string(city.name) + "市" +
                          std::string(Pick(city.districts));
        if (carriageReturn) out += "\r";
        out += std::string(Pick(Roads())) + std::to_string(1 + Below(1999)) + "号" +
               std::string(Pick(AddressDetails()));
        return out;
    }

    void FillContacts(Company& company) {
        const City& city = CityNamed(company.city);
        const int id = company.id;
        // A skipped field makes no draw, so it shifts the draws of every field after it.
        company.contact = HasNoContact(id) ? std::string() : Contact();
        company.telephone = Landline(city.areaCode);
        // One telephone in ten, on average, gets a three-digit extension after "转"; the Below(10)
        // draw happens for every company.
        if (Below(10) == 0) company.telephone += "转" + Digits(3);
        // In two steps: GCC 12 at -O3 takes "\n" + text for an overlapping copy.
        if (HasLineFeed(id)) company.telephone.append("\n").append(Landline(city.areaCode));
        company.mobile = HasNoMobile(id) ? std::string() : Mobile();
        company.fax = HasNoFax(id) ? std::string() : Landline(city.areaCode);
        company.email = Email(company);
        company.address = Address(city, HasCarriageReturn(id));
    }

    std::mt19937 random_{kSeed};
    std::unordered_set<std::string> takenNames_;
    std::string pinyin_;  // of the brand of the company being made; a twin keeps its original's
};

}  // namespace

std::vector<Company> GenerateCompanies(int count) {
    std::vector<Company> companies;
    // Each call starts a fresh maker, so the engine restarts from kSeed with no names taken.
    if (count <= 0) return companies;
    companies.reserve(static_cast<std::size_t>(count));
    CompanyMaker maker;
    for (int id = 1; id <= count; ++id) {
        // The company made last is passed as the twin's original; the first has none.
        companies.push_back(maker.Make(id, companies.empty() ? nullptr : &companies.back()));
    }
    return companies;
}

}  // namespace lodexa::demo
