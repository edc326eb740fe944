/*
 * Runs a thread that takes the packed changes the window hands over and writes them to the store
 * one by one. It syncs the store once a second has passed since the last sync, or when the writer
 * stops. Run alternates a wait for work with a write pass done outside the lock, then pauses 50 ms
 * to gather more changes. The first failure drops everything waiting, and later changes are
 * ignored.
 */
#include "app/journal_writer.h"

#include <utility>

#include "app/journal_packing.h"

namespace lodexa {

JournalWriter::JournalWriter(std::unique_ptr<JournalStore> store,
                             std::function<void(std::error_code)> onFailure)
    : store_(std::move(store)), onFailure_(std::move(onFailure)) {
    // Room for the changes of a busy spell, so that a step never waits for
    // the buffer to grow.
    waiting_.reserve(kRoom);
    writing_.reserve(kRoom);
    // Started last, once the buffers and the store it uses are set.
    thread_ = std::thread([this] { Run(); });
}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    store_.reset();
}

bool JournalWriter::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void JournalWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (waiting_.empty() && !stopping_) {
            idle_ = true;
            auto woken = [this] { return stopping_ || !waiting_.empty(); };
            if (unsynced_) {
                // With unsynced writes, it wakes by the next sync time even without changes, and
                // the empty pass that follows syncs them.
                wake_.wait_until(lock, lastSync_ + kSyncEvery, woken);
            } else {
                wake_.wait(lock, woken);
            }
            idle_ = false;
        }
        writing_.swap(waiting_);
        const bool last = stopping_;
        lock.unlock();
        Write(writing_, last);
        const bool wrote = !writing_.empty();
        writing_.clear();
        lock.lock();
        // Changes handed over during the final pass are written in one more loop before the thread
        // ends.
        if (last && waiting_.empty()) return;
        if (wrote) wake_.wait_for(lock, kGatherFor, [this] { return stopping_; });
    }
}

void JournalWriter::Write(std::string_view changes, bool last) {
    while (!changes.empty()) {
        if (const std::error_code error = store_->Write(UnpackChange(changes))) return Fail(error);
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
        waiting_.clear();
    }
    unsynced_ = false;
    if (onFailure_) onFailure_(error);
}

}  // namespace lodexa
