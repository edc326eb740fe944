/*
 * Checks the skins the catalog carries for numbers 0 through 60, and the engine library it
 * carries. One test groups numbers by identical file bytes. Another compares palettes across the
 * distinct files using testing::PaletteEntries. The last compares the carried library byte for
 * byte with the library file at the built path.
 */
#include "app/skin_catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/skinengine/skin_test_files.h"

namespace lodexa {
namespace {

using testing::BytesText;

TEST(SkinCatalogTest, FiftySevenDistinctFilesWithTheListedNumbersSharing) {
    std::map<std::string, std::set<int>> numbersByFile;
    for (int number = 0; number <= 60; ++number) {
        const auto bytes = SkinFileBytes(number);
        ASSERT_FALSE(bytes.empty()) << number;
        // The map is keyed by the whole file text, so numbers with byte-identical skins land in
        // one set. 61 numbers in 57 files leaves four extra, which must be exactly the four listed
        // pairs.
        numbersByFile[BytesText(bytes)].insert(number);
    }
    EXPECT_EQ(numbersByFile.size(), 57u);
    std::set<std::set<int>> shared;
    for (const auto& [file, numbers] : numbersByFile) {
        if (numbers.size() > 1) shared.insert(numbers);
    }
    EXPECT_EQ(shared, (std::set<std::set<int>>{{0, 1}, {2, 35}, {18, 48}, {39, 40}}));
}

// A different look, not one changed value: any two skins differ in most of
// their palette colours.
TEST(SkinCatalogTest, AnyTwoSkinsDifferInMostColours) {
    std::vector<std::map<std::string, std::string>> palettes;
    for (int number = 0; number <= 60; ++number) {
        // Skips the second number of each shared pair, so each distinct file is compared once. A
        // file compared with its twin would differ in nothing.
        if (number == 1 || number == 35 || number == 40 || number == 48) continue;
        palettes.push_back(testing::PaletteEntries(BytesText(SkinFileBytes(number))));
        ASSERT_GE(palettes.back().size(), 20u) << number;
    }
    for (std::size_t a = 0; a < palettes.size(); ++a) {
        for (std::size_t b = a + 1; b < palettes.size(); ++b) {
            int differing = 0;
            for (const auto& [role, colour] : palettes[a])
                differing += palettes[b][role] != colour;
            // a and b index palettes, not skin numbers, since four numbers were skipped.
            EXPECT_GE(differing, 12) << "files " << a << " and " << b;
        }
    }
}

// The program carries the engine as built, not an older build of it.
TEST(SkinCatalogTest, CarriedEngineIsTheBuiltOne) {
    const std::filesystem::path built = LODEXA_BUILT_SKIN_ENGINE;
    EXPECT_EQ(built.filename(), kSkinEngineFileName);
    // Both the file name and every byte must match the library at the built path.
    EXPECT_TRUE(BytesText(SkinEngineLibraryBytes()) == testing::ReadBytes(built));
}

}  // namespace
}  // namespace lodexa
