#pragma once
// Writes the harvest journal on a thread of its own, so that a step never
// waits for the disk: the window hands over what a step changed and goes on.
// The changes are written in the order handed over, one transaction each,
// within a twentieth of a second; what was written goes to the disk at least
// once a second.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/journal_store.h"

namespace lodexa {

class JournalWriter {
public:
    // Changes handed over meanwhile are written together, a transaction each.
    static constexpr std::chrono::milliseconds kGatherFor{50};
    static constexpr std::chrono::milliseconds kSyncEvery{1000};
    static constexpr std::size_t kRoom = 256 * 1024;

    // `onFailure` runs on the writer's thread, once, with the reason of the
    // first write that failed; nothing is written after it.
    JournalWriter(std::unique_ptr<JournalStore> store,
                  std::function<void(std::error_code)> onFailure);
    // Writes what was handed over, puts it on the disk and closes the journal.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Hands over a change: `pack` appends it, packed (PackChange), to the
    // bytes waiting to be written.
    template <typename Pack>
    void Submit(const Pack& pack) {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        pack(waiting_);
        // No wake-up per step: a running harvest finds the thread gathering,
        // and only the first change after a quiet spell wakes it.
        if (idle_) {
            idle_ = false;
            wake_.notify_one();
        }
    }
    bool Failed() const;

private:
    void Run();
    // Writes the changes packed in `changes` and, when due or `last`, puts
    // what was written on the disk.
    void Write(std::string_view changes, bool last);
    void Fail(std::error_code error);

    std::unique_ptr<JournalStore> store_;
    std::function<void(std::error_code)> onFailure_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Changes handed over and not yet written, packed; and those being
    // written. The two trade places, so neither is allocated again.
    std::string waiting_;
    std::string writing_;
    // The thread waits for a change: the next one wakes it.
    bool idle_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    // Written since the last sync, and when that was.
    bool unsynced_ = false;
    std::chrono::steady_clock::time_point lastSync_ = std::chrono::steady_clock::now();
    std::thread thread_;
};

}  // namespace lodexa
