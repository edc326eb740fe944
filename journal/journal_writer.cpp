#include "journal/journal_writer.h"

#include <utility>

#include "journal/journal_packing.h"

namespace lodexa {

JournalWriter::JournalWriter(std::unique_ptr<JournalStore> store, std::filesystem::path createAt,
                             std::function<void(std::error_code)> onFailure)
    : store_(std::move(store)), createAt_(std::move(createAt)), onFailure_(std::move(onFailure)) {
    // Room for the changes of a busy spell, so that a step never waits for
    // the buffer to grow.
    waiting_.reserve(kRoom);
    spare_.reserve(kRoom);
    gather_.setSingleShot(true);
    gather_.setInterval(kGatherFor);
    QObject::connect(&gather_, &QTimer::timeout, &gather_, [this] {
        if (!writing_ && !waiting_.empty()) WriteWaiting();
    });
    sync_.setSingleShot(true);
    sync_.setInterval(kSyncEvery);
    QObject::connect(&sync_, &QTimer::timeout, &sync_, [this] {
        if (!writing_) WriteWaiting(true);
    });
}

// The last batch follows the one under way; the lane waits for both as it
// goes, and applies neither.
JournalWriter::~JournalWriter() {
    if (!failed_ && (writing_ || unsynced_ || !waiting_.empty())) WriteWaiting(true);
}

void JournalWriter::WriteWaiting(bool sync) {
    writing_ = true;
    std::string bytes = std::exchange(waiting_, std::move(spare_));
    lane_.RunThenApply(
        [this, bytes = std::move(bytes), sync]() mutable { return Write(std::move(bytes), sync); },
        [this](Written written) { Done(std::move(written)); });
}

JournalWriter::Written JournalWriter::Write(std::string bytes, bool sync) {
    Written written;
    // A journal is made only once there is something to keep in it.
    if (!store_ && !laneFailed_) {
        store_ = JournalStore::Open(createAt_, written.error);
        laneFailed_ = !store_;
    }
    std::string_view changes = bytes;
    while (!laneFailed_ && !changes.empty()) {
        written.error = store_->Write(UnpackChange(changes));
        laneFailed_ = static_cast<bool>(written.error);
        written.unsynced = true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!laneFailed_ && (sync || now - lastSync_ >= kSyncEvery)) {
        written.error = store_->Sync();
        laneFailed_ = static_cast<bool>(written.error);
        lastSync_ = now;
        written.unsynced = false;
    }
    bytes.clear();
    written.bytes = std::move(bytes);
    return written;
}

void JournalWriter::Done(Written written) {
    writing_ = false;
    spare_ = std::move(written.bytes);
    unsynced_ = written.unsynced;
    if (failed_) return;
    if (written.error) {
        failed_ = true;
        waiting_.clear();
        sync_.stop();
        if (onFailure_) onFailure_(written.error);
        return;
    }
    if (!waiting_.empty()) {
        gather_.start();
    } else if (written.unsynced && !sync_.isActive()) {
        sync_.start();
    }
}

}  // namespace lodexa
