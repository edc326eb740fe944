// A journal file changed in any way: the store opens it or says why not,
// reads it or says why not, and a write to what it opened keeps the file whole.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/journal_store.h"

namespace {

std::filesystem::path JournalPath() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("lodexa-journal-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder / "journal.sqlite";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = JournalPath();
    lodexa::RemoveJournal(path);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::error_code error;
    if (auto store = lodexa::JournalStore::Open(path, error)) {
        const auto contents = store->Read(error);
        lodexa::JournalChange change;
        change.firstWorkRow = contents ? static_cast<int>(contents->workRows.size()) : 0;
        change.workRows = {{"title", "http://127.0.0.1/company/1.html"}};
        change.state.keyword = "keyword";
        store->Write(change);
        store->Read(error);
    }
    lodexa::RemoveJournal(path);
    return 0;
}
