#include "export/export_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

struct OfferCase {
    const char* name;
    std::string remembered;
    ExportFormat format;
    std::string offered;

    friend void PrintTo(const OfferCase& row, std::ostream* out) { *out << row.name; }
};

class OfferedPathTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferedPathTest, TakesThisExportsExtensionInPlaceOfAnothers) {
    EXPECT_EQ(OfferedPath(GetParam().remembered, GetParam().format), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OfferedPathTest,
    ::testing::Values(
        OfferCase{"TextToXls", "/home/u/leads.txt", ExportFormat::Xls, "/home/u/leads.xls"},
        OfferCase{"TextToXlsx", "/home/u/leads.txt", ExportFormat::Xlsx, "/home/u/leads.xlsx"},
        OfferCase{"XlsToText", "/home/u/leads.xls", ExportFormat::PlainText, "/home/u/leads.txt"},
        OfferCase{"XlsToXlsx", "/home/u/leads.xls", ExportFormat::Xlsx, "/home/u/leads.xlsx"},
        OfferCase{"XlsxToXls", "/home/u/leads.xlsx", ExportFormat::Xls, "/home/u/leads.xls"},
        OfferCase{"XlsxToText", "/home/u/leads.xlsx", ExportFormat::PlainText, "/home/u/leads.txt"},
        OfferCase{"AnyLetterCase", "/home/u/LEADS.TXT", ExportFormat::Xls, "/home/u/LEADS.xls"},
        OfferCase{"OwnExtensionKept", "/home/u/Leads.XLS", ExportFormat::Xls, "/home/u/Leads.XLS"},
        OfferCase{"OtherExtensionKept", "/home/u/leads.csv", ExportFormat::Xls,
                  "/home/u/leads.csv"},
        OfferCase{"NoExtensionKept", "/home/u/leads", ExportFormat::Xlsx, "/home/u/leads"},
        OfferCase{"FolderExtensionIgnored", "/home/u/a.txt/leads", ExportFormat::Xls,
                  "/home/u/a.txt/leads"},
        OfferCase{"LastExtensionOnly", "/home/u/leads.txt.txt", ExportFormat::Xls,
                  "/home/u/leads.txt.xls"},
        OfferCase{"NameOutsideAscii", "/home/u/医疗器械.txt", ExportFormat::Xls,
                  "/home/u/医疗器械.xls"},
        OfferCase{"NothingRemembered", "", ExportFormat::PlainText, ""}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
