#include "app/journal_writer.h"

#include <utility>

namespace lodexa {

JournalWriter::JournalWriter(std::unique_ptr<JournalStore> store,
                             std::function<void(std::error_code)> onFailure)
    : store_(std::move(store)), onFailure_(std::move(onFailure)), thread_([this] { Run(); }) {}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    store_.reset();
}

// No wake-up per step: a running harvest finds the thread gathering, and only
// the first change after a quiet spell wakes it.
void JournalWriter::Submit(JournalChange change) {
    std::lock_guard lock(mutex_);
    if (failed_) return;
    queue_.push_back(std::move(change));
    if (idle_) {
        idle_ = false;
        wake_.notify_one();
    }
}

bool JournalWriter::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void JournalWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (queue_.empty() && !stopping_) {
            idle_ = true;
            auto woken = [this] { return stopping_ || !queue_.empty(); };
            if (unsynced_) {
                wake_.wait_until(lock, lastSync_ + kSyncEvery, woken);
            } else {
                wake_.wait(lock, woken);
            }
            idle_ = false;
        }
        std::vector<JournalChange> changes = std::exchange(queue_, {});
        const bool last = stopping_;
        lock.unlock();
        Write(changes, last);
        lock.lock();
        if (last && queue_.empty()) return;
        if (!changes.empty()) {
            wake_.wait_for(lock, kGatherFor, [this] { return stopping_; });
        }
    }
}

void JournalWriter::Write(std::vector<JournalChange>& changes, bool last) {
    for (const JournalChange& change : changes) {
        if (const std::error_code error = store_->Write(change)) return Fail(error);
        unsynced_ = true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (unsynced_ && (last || now - lastSync_ >= kSyncEvery)) {
        if (const std::error_code error = store_->Sync()) return Fail(error);
        unsynced_ = false;
        lastSync_ = now;
    }
}

void JournalWriter::Fail(std::error_code error) {
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        failed_ = true;
        queue_.clear();
    }
    unsynced_ = false;
    if (onFailure_) onFailure_(error);
}

}  // namespace lodexa
