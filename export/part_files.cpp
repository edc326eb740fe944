/*
 * Names, creates and sweeps the partial files that exports write, ".lodexa-<pid>-<n>.part".
 * CreatePartFile takes a number from the shared counter and records the name in the held set under
 * the mutex before the file exists. ReleasePartFile drops the name once the file has been renamed
 * or removed. RemoveStalePartFiles reads each name back through WriterOf and deletes the files of
 * processes that no longer run, and this process's files that are no longer held.
 */
#include "export/part_files.h"

#include <charconv>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "platform/log.h"
#include "platform/processes.h"

namespace lodexa {
namespace {

constexpr std::string_view kPrefix = ".lodexa-";
constexpr std::string_view kSuffix = ".part";

// The names of the partial files this process holds; exports run one at a
// time, but a workbook is written on a thread of its own.
std::mutex heldMutex;
std::set<std::string> held;
unsigned nextNumber = 0;

// Accepts only a non-empty run of decimal digits that fits in unsigned; a sign, trailing text or
// overflow gives none.
std::optional<unsigned> ParseNumber(std::string_view digits) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The process number in a partial file's name; none for any other name.
std::optional<int> WriterOf(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    std::size_t dash = name.find('-');
    // The counter after the first dash must also parse, although its value is not used, so
    // ".lodexa-12-x.part" and ".lodexa-12-3-4.part" are not partial files.
    if (dash == std::string_view::npos || !ParseNumber(name.substr(dash + 1))) return std::nullopt;
    std::optional<unsigned> pid = ParseNumber(name.substr(0, dash));
    // Zero is rejected, and so are pids beyond int's range, so that the cast below keeps the
    // value; ".lodexa-4000000000-1.part" gives none.
    if (!pid || *pid == 0 || *pid > static_cast<unsigned>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(*pid);
}

bool Held(const std::string& name) {
    std::lock_guard lock(heldMutex);
    return held.contains(name);
}

}  // namespace

WritableFile CreatePartFile(const std::filesystem::path& folder, unsigned mode, std::string& path,
                            std::error_code& error) {
    // Up to 100 names are tried, moving on only while the name already exists on disk; any other
    // creation error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name;
        {
            // Held before it exists, so that no sweep can take it for stale.
            std::lock_guard lock(heldMutex);
            name = std::string(kPrefix) + std::to_string(OwnProcessId()) + "-" +
                   std::to_string(nextNumber++) + std::string(kSuffix);
            held.insert(name);
        }
        const std::filesystem::path partPath = folder / name;
        path = partPath.string();
        WritableFile file = CreateNewFile(partPath, mode, error);
        if (file.IsOpen()) return file;
        // A name whose file could not be created is released, so it does not stay held and shield
        // a later file of that name from the sweep.
        ReleasePartFile(path);
        if (error != std::errc::file_exists) break;
    }
    // On failure `path` is emptied and `error` keeps the last creation error.
    path.clear();
    return {};
}

void ReleasePartFile(const std::string& path) {
    std::lock_guard lock(heldMutex);
    held.erase(std::filesystem::path(path).filename().string());
}

void RemoveStalePartFiles(const std::filesystem::path& folder) {
    std::error_code error;
    // Iteration stops at the first listing error, so an unreadable folder is left alone.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        std::optional<int> writer = WriterOf(name);
        std::error_code unreadable;
        if (!writer ||
            entry->symlink_status(unreadable).type() != std::filesystem::file_type::regular) {
            continue;
        }
        // This process's own file is stale only when it is not held, since a running export may
        // still be writing it; another pid's file becomes stale once that process has stopped.
        bool stale = *writer == OwnProcessId() ? !Held(name) : !ProcessRuns(*writer);
        if (stale && !RemoveFile(entry->path())) {
            LogNote(LogRoom::Export,
                    "removed what a killed export left: " + entry->path().string());
        }
    }
}

}  // namespace lodexa
