/*
 * Runs the tasks it is handed one at a time on a pool of one thread, and queues what each returns
 * under a mutex. A queued call on the context object, on the creating thread, applies the oldest
 * ready result. Finish and Cancel both wait for the pool to empty, then drain or drop the queue.
 */
#include "platform/work_lane.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <deque>
#include <mutex>

#include "platform/http_client.h"

namespace lodexa {

struct WorkLane::Lane {
    // Results are applied through it, on the thread that made the lane; Qt
    // drops what is still posted to it when it goes.
    QObject context;
    // One thread that never expires, so tasks run in order and the thread lasts as long as the
    // lane.
    QThreadPool pool;
    DownloadGroup downloads;
    std::mutex mutex;
    std::deque<std::function<void()>> ready;
    // Raised in Start and lowered as each result is applied, or reset by Cancel.
    int handedOver = 0;

    // Applies the oldest result that is ready; false when none is.
    bool ApplyNext() {
        std::function<void()> apply;
        {
            std::lock_guard lock(mutex);
            if (ready.empty()) return false;
            apply = std::move(ready.front());
            ready.pop_front();
        }
        --handedOver;
        apply();
        return true;
    }
};

WorkLane::WorkLane() : lane_(std::make_unique<Lane>()) {
    lane_->pool.setMaxThreadCount(1);
    lane_->pool.setExpiryTimeout(-1);
}

WorkLane::~WorkLane() {
    lane_->downloads.Abandon();
    lane_->pool.waitForDone();
}

bool WorkLane::Busy() const {
    return lane_->handedOver > 0;
}

void WorkLane::AbandonDownloads() {
    lane_->downloads.Abandon();
}

void WorkLane::Finish() {
    lane_->pool.waitForDone();
    while (lane_->ApplyNext()) {
    }
}

void WorkLane::Cancel() {
    lane_->downloads.Abandon();
    lane_->pool.waitForDone();
    // Allowed again after the wait, so the lane's later work may download.
    lane_->downloads.Allow();
    std::lock_guard lock(lane_->mutex);
    lane_->ready.clear();
    lane_->handedOver = 0;
}

void WorkLane::Start(Task task) {
    Lane* lane = lane_.get();
    ++lane->handedOver;
    lane->pool.start([lane, task = std::move(task)] {
        DownloadGroup::JoinOnThisThread(&lane->downloads);
        std::function<void()> apply = task();
        DownloadGroup::JoinOnThisThread(nullptr);
        {
            std::lock_guard lock(lane->mutex);
            lane->ready.push_back(std::move(apply));
        }
        // One post for each result, and each post applies the oldest, so order is kept; a post
        // that finds the queue drained by Finish or Cancel does nothing.
        QMetaObject::invokeMethod(
            &lane->context, [lane] { lane->ApplyNext(); }, Qt::QueuedConnection);
    });
}

}  // namespace lodexa
