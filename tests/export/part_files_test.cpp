/*
 * Checks RemoveStalePartFiles on a folder of partial files named .lodexa-<pid>-<number>.part. A
 * file is removed when its name has an ended process's id, or this process's id while no open
 * output file holds it. A partial held by a running copy is kept, as is any name off that pattern
 * and any folder. The second test shows a whole-file text export sweeping the folder the same way
 * before it writes.
 */
#include "export/part_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/text_export.h"
#include "platform/processes.h"
#include "tests/support/system_files.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::EndedProcess;
using testing::TempFolder;
using testing::WriteFile;

std::string PartName(int pid, int number) {
    return ".lodexa-" + std::to_string(pid) + "-" + std::to_string(number) + ".part";
}

std::set<std::string> Names(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(PartFilesTest, OnlyPartialFilesNoRunningCopyHoldsAreRemoved) {
    TempFolder folder;
    const int ended = EndedProcess();
    const int running = testing::RunningProcess();
    const int own = OwnProcessId();
    // These must survive: a running process's partial file, and names that differ from the pattern
    // by the leading dot, a suffix, a missing number, or a zero or negative id.
    const std::set<std::string> kept = {
        PartName(running, 0),  // another copy, still saving
        "list.txt",
        "lodexa-" + std::to_string(ended) + "-0.part",
        PartName(ended, 0) + ".bak",
        ".lodexa-" + std::to_string(ended) + ".part",
        ".lodexa-0-1.part",
        ".lodexa--1.part",
    };
    for (const std::string& name : kept)
        WriteFile(folder.File(name), "x");
    // A folder with a stale partial file's name must survive the sweep.
    std::filesystem::create_directory(folder.File(PartName(ended, 1)));
    // Both are removed: one belongs to an ended process, the other to this process but is held by
    // no open file.
    for (const std::string& name : {PartName(ended, 0), PartName(own, 999999)})
        WriteFile(folder.File(name), "left by a killed export");

    // This copy's own partial file, while it saves.
    std::unique_ptr<OutputFile> saving = OpenReplacingFile(folder.File("list.txt"));
    ASSERT_FALSE(saving->Failed());
    // The partial file this open output file holds; the sweep must keep it.
    const std::string held = std::filesystem::path(saving->PartPath()).filename().string();

    RemoveStalePartFiles(folder.Path());

    std::set<std::string> expected = kept;
    expected.insert(PartName(ended, 1));
    expected.insert(held);
    EXPECT_EQ(Names(folder), expected);
    saving->Write("new");
    // The held partial file still commits after the sweep.
    EXPECT_FALSE(saving->Commit());
}

TEST(PartFilesTest, AnExportIntoTheFolderRemovesWhatAKilledOneLeft) {
    TempFolder folder;
    const std::string stale = folder.File(PartName(EndedProcess(), 7));
    WriteFile(stale, "left by a killed export");
    // WriteWholeFile returns an error value, empty on success.
    ASSERT_FALSE(WriteWholeFile(folder.File("list.txt"), "A\r\n"));
    EXPECT_EQ(Names(folder), std::set<std::string>{"list.txt"});
}

}  // namespace
}  // namespace lodexa
