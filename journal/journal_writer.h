#pragma once
// Writes the harvest journal on a work lane, so that a step never waits for
// the disk: the window's thread hands over what a step changed and goes on.
// The changes are written in the order handed over, one transaction each: the
// first after a quiet spell at once, those handed over while a write is under
// way together within a twentieth of a second after it. What was written goes
// to the disk at least once a second.

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "platform/journal_store.h"
#include "platform/work_lane.h"

namespace lodexa {

class JournalWriter {
public:
    static constexpr std::chrono::milliseconds kGatherFor{50};
    static constexpr std::chrono::milliseconds kSyncEvery{1000};
    static constexpr std::size_t kRoom = 256 * 1024;

    // Writes to `store`, or, when there is none, to a journal created at
    // `createAt` on the lane before the first write. `onFailure` runs on the
    // window's thread, once, with the reason of the first write that failed;
    // nothing is written after it.
    JournalWriter(std::unique_ptr<JournalStore> store, std::filesystem::path createAt,
                  std::function<void(std::error_code)> onFailure);
    // Writes what was handed over, puts it on the disk and closes the journal.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Hands over a change: `pack` appends it, packed (PackChange), to the
    // bytes waiting to be written.
    template <typename Pack>
    void Submit(const Pack& pack) {
        if (failed_) return;
        pack(waiting_);
        if (!writing_ && !gather_.isActive()) WriteWaiting();
    }
    bool Failed() const { return failed_; }
    // Everything handed over is written, if not yet put on the disk: a
    // process killed now loses none of it.
    bool AllWritten() const { return !failed_ && !writing_ && waiting_.empty(); }

private:
    // What the lane's thread did with a batch of changes.
    struct Written {
        std::string bytes;
        std::error_code error;
        bool unsynced = false;
    };

    // Hands the changes waiting to the lane; with `sync`, puts them on the
    // disk too.
    void WriteWaiting(bool sync = false);
    // Back on the window's thread once a batch is written.
    void Done(Written written);
    // Runs on the lane's thread.
    Written Write(std::string bytes, bool sync);

    std::unique_ptr<JournalStore> store_;
    std::filesystem::path createAt_;
    std::function<void(std::error_code)> onFailure_;
    // Changes handed over and not yet written, packed. The buffer goes to the
    // lane with a batch and comes back with its result, so neither buffer is
    // allocated again.
    std::string waiting_;
    std::string spare_;
    bool writing_ = false;
    bool failed_ = false;
    // Written and not yet on the disk.
    bool unsynced_ = false;
    // Known to the lane's thread only: when the last sync was, and whether a
    // write failed, after which nothing is written.
    std::chrono::steady_clock::time_point lastSync_ = std::chrono::steady_clock::now();
    bool laneFailed_ = false;
    QTimer gather_;
    QTimer sync_;
    // Last: it waits for the batch under way before anything above goes.
    WorkLane lane_;
};

}  // namespace lodexa
