/*
 * Keeps one walk's failed pages in the order they first failed: Failed appends new pages and
 * updates known ones in place, so the front has waited longest. Due and NextDue look only at pages
 * not spent; TakeSettled drops spent pages once a later request was answered; Refund and DueAt
 * reset pauses and tries. Saved and Restore carry only page numbers and tries.
 */
#include "harvest/waiting_pages.h"

#include <algorithm>

namespace lodexa {

std::vector<WaitingPages::Waiting>::iterator WaitingPages::Find(std::int32_t page) {
    return std::find_if(pages_.begin(), pages_.end(),
                        [page](const Waiting& waiting) { return waiting.page == page; });
}

void WaitingPages::Failed(std::int32_t page, const FailureNote& why, long long asked, TimePoint now,
                          const RetryPlan& plan, bool counts) {
    auto waiting = Find(page);
    if (waiting == pages_.end()) {
        waiting = pages_.insert(pages_.end(), Waiting{});
        waiting->page = page;
    }
    waiting->asked = asked;
    waiting->why = why;
    // An unreachable site tells nothing of the page.
    if (counts && why.failure != DownloadFailure::Unreachable) ++waiting->tries;
    // Recomputed on every failure, so a failure that does not count clears spent again. With
    // plan.tries 3, the third counted failure spends the page; a Final failure spends it at once.
    waiting->spent =
        counts && (why.failure == DownloadFailure::Final || waiting->tries >= plan.tries);
    // Every failure lengthens the pause, counted or not; the prefix increment gives the first
    // failure pause number 1.
    waiting->due =
        now + PauseAfter(plan, why, ++waiting->pauses, plan.firstPause, plan.longestPause);
}

void WaitingPages::Remove(std::int32_t page) {
    if (const auto waiting = Find(page); waiting != pages_.end()) pages_.erase(waiting);
}

bool WaitingPages::Contains(std::int32_t page) const {
    return std::any_of(pages_.begin(), pages_.end(),
                       [page](const Waiting& waiting) { return waiting.page == page; });
}

std::optional<std::int32_t> WaitingPages::Due(TimePoint now) const {
    const Waiting* first = nullptr;
    for (const Waiting& waiting : pages_) {
        // The strict comparison keeps the earlier entry among equal dues, so the page that waited
        // longest goes first.
        if (!waiting.spent && waiting.due <= now && (!first || waiting.due < first->due))
            first = &waiting;
    }
    if (!first) return std::nullopt;
    return first->page;
}

std::optional<WaitingPages::TimePoint> WaitingPages::NextDue() const {
    std::optional<TimePoint> next;
    for (const Waiting& waiting : pages_) {
        if (!waiting.spent && (!next || waiting.due < *next)) next = waiting.due;
    }
    return next;
}

std::optional<std::int32_t> WaitingPages::Longest() const {
    if (pages_.empty()) return std::nullopt;
    // The front is the oldest failure, since new pages are appended and known ones keep their
    // place.
    return pages_.front().page;
}

std::vector<WaitingPages::GivenUp> WaitingPages::TakeSettled(long long latestAnswered) {
    std::vector<GivenUp> settled;
    std::erase_if(pages_, [&](const Waiting& waiting) {
        // A page whose last try was asked as 7 leaves once an answer to request 9 arrives; with
        // latest answered 7 it stays, since nothing asked after it has answered.
        if (!waiting.spent || waiting.asked >= latestAnswered) return false;
        settled.push_back({waiting.page, waiting.why});
        return true;
    });
    return settled;
}

bool WaitingPages::HasSpent() const {
    return std::any_of(pages_.begin(), pages_.end(),
                       [](const Waiting& waiting) { return waiting.spent; });
}

void WaitingPages::Refund(TimePoint now) {
    for (Waiting& waiting : pages_) {
        waiting.tries = 0;
        waiting.pauses = 0;
        waiting.spent = false;
        waiting.due = now;
    }
}

void WaitingPages::DueAt(TimePoint now) {
    for (Waiting& waiting : pages_)
        waiting.due = std::min(waiting.due, now);
}

int WaitingPages::CountAbove(std::int32_t page) const {
    return static_cast<int>(std::count_if(pages_.begin(), pages_.end(),
                                          [page](const Waiting& w) { return w.page > page; }));
}

void WaitingPages::RemoveAbove(std::int32_t page) {
    std::erase_if(pages_, [page](const Waiting& waiting) { return waiting.page > page; });
}

int WaitingPages::Retrying() const {
    return static_cast<int>(std::count_if(pages_.begin(), pages_.end(),
                                          [](const Waiting& waiting) { return !waiting.spent; }));
}

std::optional<WaitingPages::LastFailed> WaitingPages::LastFailure() const {
    const Waiting* last = nullptr;
    for (const Waiting& waiting : pages_) {
        if (!waiting.spent && (!last || waiting.asked > last->asked)) last = &waiting;
    }
    // An asked of 0 marks a page the journal gave back, with no failure of its own to report.
    if (!last || last->asked == 0) return std::nullopt;
    return LastFailed{last->asked, last->why};
}

std::vector<WaitingPage> WaitingPages::Saved() const {
    std::vector<WaitingPage> saved;
    saved.reserve(pages_.size());
    for (const Waiting& waiting : pages_)
        saved.push_back({waiting.page, waiting.tries});
    return saved;
}

void WaitingPages::Restore(const std::vector<WaitingPage>& pages) {
    pages_.clear();
    for (const WaitingPage& page : pages) {
        // Its due is the clock's epoch, so it is due at once, and spent starts false whatever its
        // tries.
        Waiting& waiting = pages_.emplace_back();
        waiting.page = page.page;
        waiting.tries = page.tries;
    }
}

}  // namespace lodexa
