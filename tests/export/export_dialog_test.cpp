/*
 * Tests the export dialog helpers. OfferedPath swaps one known extension for the chosen format's,
 * and ExportFileStem builds a file-name stem from the keyword and a date. The full sequence of
 * configuring and asking the save dialog runs through ScriptedDialogs, which records each save
 * request and plays back the answer set up before it.
 */
#include "export/export_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/export_folder.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

struct OfferCase {
    const char* name;
    std::string remembered;
    ExportFormat format;
    std::string offered;

    // gtest prints parameters through PrintTo, so failures show the case name instead of the
    // fields.
    friend void PrintTo(const OfferCase& row, std::ostream* out) { *out << row.name; }
};

class OfferedPathTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferedPathTest, TakesThisExportsExtensionInPlaceOfAnothers) {
    EXPECT_EQ(OfferedPath(GetParam().remembered, GetParam().format), GetParam().offered);
}

// Only the last extension, matched in any letter case, is swapped, and it is swapped only when it
// belongs to another export format. Extensions the program does not know, a path with no extension
// and an extension on a folder stay as they are. An empty path stays empty.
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

struct StemCase {
    const char* name;
    std::string keyword;
    std::string stem;

    friend void PrintTo(const StemCase& row, std::ostream* out) { *out << row.name; }
};

class ExportFileStemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(ExportFileStemTest, KeywordAndDateWithWhatAFileNameMayHold) {
    // The date is fixed, so every expected stem is known in advance.
    EXPECT_EQ(ExportFileStem(GetParam().keyword, "20261213"), GetParam().stem);
}

// Characters a file name refuses, and control characters, are dropped, while full-width signs and
// inner spaces stay. Spaces and dots at either end are trimmed. When nothing is left, the result
// is an empty stem rather than a bare date.
INSTANTIATE_TEST_SUITE_P(
    Keywords, ExportFileStemTest,
    ::testing::Values(
        StemCase{"Keyword", "医疗器械", "医疗器械_20261213"},
        StemCase{"RefusedCharactersDropped", "a\\b/c:d*e?f\"g<h>i|j", "abcdefghij_20261213"},
        StemCase{"ControlCharactersDropped", "医疗\t器械\x01\x7F", "医疗器械_20261213"},
        StemCase{"FullWidthSignsKept", "医疗／器械？：", "医疗／器械？：_20261213"},
        StemCase{"SpacesInsideKept", "medical devices", "medical devices_20261213"},
        StemCase{"EndsWindowsDropsTrimmed", " .医疗器械. ", "医疗器械_20261213"},
        StemCase{"NothingLeft", "?*. ", ""}, StemCase{"NoKeyword", "", ""}),
    testing::CaseName());

// The dialog's folder and name: the folder of the last export that worked
// while it is there; the proposed name until a path is confirmed over it, then
// that path while the proposal stays the same.
TEST(ExportDialogTest, OpensInTheLastFolderAndProposesTheHarvestsName) {
    testing::TempFolder last;
    testing::ScriptedDialogs dialogs;
    SaveDialog dialog(dialogs);
    // Each call configures the dialog, asks with a stem and returns the last request that
    // ScriptedDialogs recorded. The answer given is whatever SetNext queued before the call.
    const auto ask = [&](ExportFormat format, const std::string& lastFolder,
                         const std::string& stem) {
        ConfigureExportDialog(dialog, format, lastFolder);
        AskExportPath(dialog, format, stem);
        return dialogs.saveRequests.back();
    };

    // A cancel records the request without confirming any path.
    dialogs.SetNextCancel();
    SaveFileRequest asked = ask(ExportFormat::Xlsx, last.Path().string(), "医疗器械_20261213");
    EXPECT_EQ(asked.initialFolder, last.Path().string());
    EXPECT_EQ(asked.fileName, "医疗器械_20261213.xlsx");

    dialogs.SetNextFileName(last.File("leads.xlsx"));
    // The path is confirmed by this call, so its request still shows the proposal.
    EXPECT_EQ(ask(ExportFormat::Xls, last.Path().string(), "医疗器械_20261213").fileName,
              "医疗器械_20261213.xls");
    dialogs.SetNextCancel();
    // Same proposal after a confirmation, so the confirmed path is offered, with its extension
    // swapped for this format.
    EXPECT_EQ(ask(ExportFormat::PlainText, last.Path().string(), "医疗器械_20261213").fileName,
              last.File("leads.txt"))
        << "the path confirmed over the same proposal";
    dialogs.SetNextCancel();
    EXPECT_EQ(ask(ExportFormat::PlainText, last.Path().string(), "服装_20261213").fileName,
              "服装_20261213.txt")
        << "a new proposal";
    dialogs.SetNextCancel();
    EXPECT_EQ(ask(ExportFormat::PlainText, last.Path().string(), "").fileName,
              last.File("leads.txt"))
        << "no proposal: the path confirmed last";

    // A folder that does not exist, so the dialog falls back to the initial export folder.
    const std::string gone = last.File("gone");
    dialogs.SetNextCancel();
    asked = ask(ExportFormat::PlainText, gone, "");
    EXPECT_EQ(asked.initialFolder, InitialExportFolder());
    // An empty remembered folder also starts at the initial export folder.
    EXPECT_EQ(ExportStartFolder(""), InitialExportFolder());
}

}  // namespace
}  // namespace lodexa
