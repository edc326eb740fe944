/*
 * Tests XlsWriter, which keeps a table of text cells addressed from 1 and writes it as a stream of
 * records. The stream tests compare a saved file's bytes, in hex, with records given in full.
 * Other tests check the cutting of long text and the row limit. They also check how SetRowCount,
 * SetColumnCount, AddRow, Copy and Destroy reshape the table. The last tests check that a save
 * replaces its target whole, while a failed or impossible save leaves the old file and no other
 * entry.
 */
#include "export/xls_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/export_error.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"
#include "tests/support/failing_file.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The record every stream opens with: 24 hex digits, so 12 bytes, which is why the size sums below
// start with 12.
const std::string kBof =
    "0908080000001000"
    "00000000";
// The closing record: 8 hex digits, so 4 bytes.
const std::string kEof = "0A000000";

// Uppercase hex, so results compare directly with the literals in this file.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

struct StreamCase {
    const char* name;
    CellTable table;
    std::string hex;

    friend void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }
};

class XlsStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(XlsStreamTest, WritesExactlyTheRecords) {
    TempFolder folder;
    std::string path = folder.File("out.xls");
    XlsWriter writer;
    // SaveTable returns an error value, empty on success.
    ASSERT_FALSE(writer.SaveTable(GetParam().table, path));
    EXPECT_EQ(Hex(ReadFile(path)), GetParam().hex);
}

// Each empty cell is written as a record of its own, and each cell holding text as a record
// followed by its bytes. An empty table gives only the opening and closing records.
INSTANTIATE_TEST_SUITE_P(
    Tables, XlsStreamTest,
    ::testing::Values(StreamCase{"ZeroRows", {}, kBof + kEof},
                      StreamCase{"LabelThenBlank",
                                 {{"AB", ""}},
                                 kBof +
                                     "04020A000000000000000200"
                                     "4142" +
                                     "0102060000000100"
                                     "1700" +
                                     kEof},
                      StreamCase{"ChineseTextAsItsGbkBytes",
                                 {{Gbk(u"公司")}},
                                 kBof +
                                     "04020C000000000000000400"
                                     "B9ABCBBE" +
                                     kEof},
                      // A row without cells writes nothing but still takes a row number.
                      StreamCase{"RowsAndColumnsCountFromZero",
                                 {{}, {"", "C"}},
                                 kBof +
                                     "0102060001000000"
                                     "1700" +
                                     "040209000100010000000100"
                                     "43" +
                                     kEof}),
    testing::CaseName());

TEST(XlsWriterTest, OverlongTextIsCutAtACharacterBoundary) {
    TempFolder folder;
    std::string path = folder.File("long.xls");
    // Exactly kMaxLabelBytes bytes, which must be written whole.
    const std::string fits(XlsWriter::kMaxLabelBytes, 'a');
    // One byte short of room for the last double-byte character.
    const std::string overlong = std::string(XlsWriter::kMaxLabelBytes - 1, 'a') + Gbk(u"公");
    XlsWriter writer;
    ASSERT_FALSE(writer.SaveTable({{fits}, {overlong}}, path));

    std::string bytes = ReadFile(path);
    // The sizes are the 12-byte opening record, a 12-byte header plus text for each cell with the
    // second text 2 bytes short, then the 4-byte closing record. The overlong text is
    // kMaxLabelBytes + 1 bytes, and cutting it to kMaxLabelBytes - 1 drops the whole last
    // character rather than half of it.
    ASSERT_EQ(bytes.size(), 12 + (12 + fits.size()) + (12 + overlong.size() - 2) + 4);
    std::size_t second = 12 + 12 + fits.size();
    EXPECT_EQ(Hex(bytes.substr(12, 12)), "0402FFFF000000000000F7FF");
    EXPECT_EQ(Hex(bytes.substr(second, 12)), "0402FEFF010000000000F6FF");
    EXPECT_EQ(bytes.substr(second + 12, overlong.size() - 2),
              overlong.substr(0, overlong.size() - 2));
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 4)), kEof);
}

TEST(XlsWriterTest, TableBeyondSixteenBitRowNumbersIsRefused) {
    TempFolder folder;
    std::string path = folder.File("big.xls");
    WriteFile(path, "old");
    XlsWriter writer;
    // One row past the limit: Save refuses, so the old content and the entry count stay as they
    // were.
    writer.SetRowCount(static_cast<int>(XlsWriter::kMaxRows) + 1);
    EXPECT_EQ(writer.Save(path), ExportError::TableTooLarge);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);

    writer.SetRowCount(static_cast<int>(XlsWriter::kMaxRows));
    writer.SetColumnCount(1);
    // SetCell counts from 1, so row kMaxRows is the table's last row, written in the record as row
    // 65535.
    writer.SetCell(static_cast<int>(XlsWriter::kMaxRows), 1, "z");
    ASSERT_FALSE(writer.Save(path));
    std::string bytes = ReadFile(path);
    // The last 17 bytes are a 12-byte header, the one byte of z, and the 4-byte closing record.
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 17)),
              "040209"
              "00FFFF000000000100"
              "7A" +
                  kEof)
        << "the last row is numbered 65535";
}

struct AddressCase {
    const char* name;
    int row;
    int column;

    friend void PrintTo(const AddressCase& address, std::ostream* out) { *out << address.name; }
};

class XlsAddressTest : public ::testing::TestWithParam<AddressCase> {};

// Each case lies outside the 2-by-3 table addressed from 1: SetCell must refuse it, GetCell must
// give empty text, and no cell may change.
TEST_P(XlsAddressTest, SetCellAndGetCellRefuseCellsOutsideTheTable) {
    XlsWriter writer;
    writer.SetRowCount(2);
    writer.SetColumnCount(3);
    writer.SetCell(1, 1, "keep");
    CellTable before = writer.Cells();

    EXPECT_FALSE(writer.SetCell(GetParam().row, GetParam().column, "x"));
    EXPECT_EQ(writer.GetCell(GetParam().row, GetParam().column), "");
    EXPECT_EQ(writer.Cells(), before);
}

INSTANTIATE_TEST_SUITE_P(Addresses, XlsAddressTest,
                         ::testing::Values(AddressCase{"RowZero", 0, 1},
                                           AddressCase{"ColumnZero", 1, 0},
                                           AddressCase{"ColumnPastTheBound", 1, 4},
                                           AddressCase{"RowPastTheTable", 3, 1}),
                         testing::CaseName());

TEST(XlsWriterTest, RowsMadeAfterTheColumnCountHoldOneCell) {
    XlsWriter writer;
    writer.SetColumnCount(7);
    writer.SetRowCount(3);
    EXPECT_EQ(writer.ColumnBound(), 7);
    // Rows made while the bound is 7 still get one cell each.
    EXPECT_EQ(writer.Cells(), CellTable(3, std::vector<Text>(1)));
    EXPECT_TRUE(writer.SetCell(1, 1, "a"));
    EXPECT_FALSE(writer.SetCell(1, 2, "b")) << "within the bound but past the row's width";
    EXPECT_EQ(writer.GetCell(1, 2), "");

    // Setting the count again without keep widens every row to 7 and clears it, so the a written
    // above is gone.
    writer.SetColumnCount(7);
    EXPECT_TRUE(writer.SetCell(3, 7, "g"));
    EXPECT_EQ(writer.GetCell(1, 1), "") << "without keep every cell starts empty";
    EXPECT_EQ(writer.GetCell(3, 7), "g");
}

TEST(XlsWriterTest, KeepCarriesLeadingRowsAndCellsOver) {
    XlsWriter writer;
    writer.SetRowCount(2);
    writer.SetColumnCount(3);
    writer.SetCell(1, 1, "a");
    writer.SetCell(1, 3, "c");
    writer.SetCell(2, 2, "e");

    // With keep, rows are cut to two cells and a is kept; the third row added next gets a single
    // empty cell.
    writer.SetColumnCount(2, true);
    writer.SetRowCount(3, true);
    EXPECT_EQ(writer.Cells(), (CellTable{{"a", ""}, {"", "e"}, {""}}));

    // Keep also keeps the leading row when shrinking, and widening pads that row with empty cells.
    writer.SetRowCount(1, true);
    writer.SetColumnCount(3, true);
    EXPECT_EQ(writer.Cells(), (CellTable{{"a", "", ""}}));

    // Negative counts leave an empty table with a bound of 0.
    writer.SetRowCount(-1);
    writer.SetColumnCount(-5);
    EXPECT_EQ(writer.RowCount(), 0);
    EXPECT_EQ(writer.ColumnBound(), 0);
}

TEST(XlsWriterTest, AddRowAppendsARowAsWideAsTheBound) {
    XlsWriter writer;
    writer.SetRowCount(1);
    writer.SetColumnCount(7);
    writer.SetCell(1, 1, "first");
    // AddRow returns the new row count, which is also the new row's index counting from 1.
    EXPECT_EQ(writer.AddRow(), 2);
    EXPECT_EQ(writer.Cells()[1], std::vector<Text>(7));
    EXPECT_EQ(writer.GetCell(1, 1), "first");
    EXPECT_TRUE(writer.SetCell(2, 7, "last"));
}

TEST(XlsWriterTest, CopyIsDeepAndDestroyEmpties) {
    XlsWriter writer;
    writer.SetRowCount(1);
    writer.SetColumnCount(2);
    writer.SetCell(1, 1, "a");
    XlsWriter copy = writer.Copy();
    copy.SetCell(1, 1, "changed");
    EXPECT_EQ(writer.GetCell(1, 1), "a");
    EXPECT_EQ(copy.ColumnBound(), 2);

    // Destroy empties only the original; the copy keeps its own cells.
    writer.Destroy();
    EXPECT_EQ(writer.RowCount(), 0);
    EXPECT_EQ(copy.GetCell(1, 1), "changed");
}

TEST(XlsWriterTest, SavingReplacesTheFileAndRepeatsExactly) {
    TempFolder folder;
    std::string first = folder.File("first.xls");
    std::string second = folder.File("second.xls");
    // A longer file already sits at the second path, so any old bytes left past the new stream
    // would show in the comparison.
    WriteFile(second, std::string(4096, 'X'));
    XlsWriter writer;
    writer.SetRowCount(2);
    writer.SetColumnCount(2);
    writer.SetCell(1, 1, Gbk(u"公司名称"));
    writer.SetCell(2, 2, "x");

    ASSERT_FALSE(writer.Save(first));
    ASSERT_FALSE(writer.Save(second));
    EXPECT_EQ(ReadFile(second), ReadFile(first)) << "no old bytes behind the new stream";
    // After the 12-byte opening record: the label for the 8 GBK bytes of 公司名称 takes 12 + 8 = 20,
    // the two empty cells take 10 each, the label x takes 12 + 1 = 13, and the closing record
    // takes 4.
    EXPECT_EQ(ReadFile(first).size(), 12u + 20 + 10 + 10 + 13 + 4);
    EXPECT_EQ(folder.EntryCount(), 2u);
}

// The stream of {{"AB", ""}, {"CD", "EF"}} is 68 bytes long.
class XlsFailureTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(XlsFailureTest, WriteFailingPartWayLeavesTheOldFileWhole) {
    TempFolder folder;
    std::string path = folder.File("old.xls");
    WriteFile(path, "the old file");
    XlsWriter writer(testing::FailingAfter(GetParam()));
    // The failure comes back as no space on device, the error the failing file gives.
    EXPECT_EQ(writer.SaveTable({{"AB", ""}, {"CD", "EF"}}, path), std::errc::no_space_on_device);
    EXPECT_EQ(ReadFile(path), "the old file");
    EXPECT_EQ(folder.EntryCount(), 1u) << "the partial file is removed";
}

// The 68 bytes are 12 + 14 for AB + 10 for the empty cell + 14 + 14 + 4. Failing after 0, 7, 30 or
// 67 bytes hits the start, the opening record, the empty cell's record and the last byte.
INSTANTIATE_TEST_SUITE_P(FailAfterBytes, XlsFailureTest, ::testing::Values(0, 7, 30, 67));

TEST(XlsWriterTest, MissingFolderIsReported) {
    TempFolder folder;
    XlsWriter writer;
    EXPECT_EQ(writer.Save(folder.File("missing/out.xls")), std::errc::no_such_file_or_directory);
    // Nothing is created, not even a partial file.
    EXPECT_EQ(folder.EntryCount(), 0u);
}

}  // namespace
}  // namespace lodexa
