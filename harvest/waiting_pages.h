#pragma once
// The pages of one walk that failed and wait for a later try, by result page
// number or work-list row. A page whose try failed while the site answers
// others waits a growing pause and is tried again between other pages; once
// its tries are used up, or at once after a final failure, it is spent: given
// up as soon as the site answers a request asked after its last try. When the
// site turns out to be down instead, every page has its tries again.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/waiting_page.h"
#include "harvest/retry_plan.h"

namespace lodexa {

class WaitingPages {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // `page`'s try, asked as `asked`, failed as `why` at `now`. The try uses
    // one of the page's tries only when `counts`, as when the site answers.
    void Failed(std::int32_t page, const FailureNote& why, long long asked, TimePoint now,
                const RetryPlan& plan, bool counts);
    // `page` arrived, or is no longer wanted.
    void Remove(std::int32_t page);
    // The pages for which `unwanted` holds are no longer wanted.
    template <typename Unwanted>
    void RemoveIf(Unwanted unwanted) {
        std::erase_if(pages_, [&](const Waiting& waiting) { return unwanted(waiting.page); });
    }
    bool Contains(std::int32_t page) const;

    // The page whose pause ended first, by `now`; none when no pause has.
    std::optional<std::int32_t> Due(TimePoint now) const;
    // When the next pause ends; none when no page waits for one.
    std::optional<TimePoint> NextDue() const;
    // The page that has waited longest, spent or not: a probe of a site that
    // is held.
    std::optional<std::int32_t> Longest() const;

    // The spent pages whose last try was asked before `latestAnswered`: they
    // leave, given up, each with why its last try failed.
    struct GivenUp {
        std::int32_t page = 0;
        FailureNote why;
    };
    std::vector<GivenUp> TakeSettled(long long latestAnswered);
    bool HasSpent() const;
    // Every page has its tries again and is due at `now`: the site was down.
    void Refund(TimePoint now);
    // Every page that waits for its pause is due at `now`.
    void DueAt(TimePoint now);
    // Pages numbered above `page`, and their leaving.
    int CountAbove(std::int32_t page) const;
    void RemoveAbove(std::int32_t page);

    bool Empty() const { return pages_.empty(); }
    // The pages that are to be tried again: not spent.
    int Retrying() const;
    // Why the page to be tried again whose try was asked last failed, and the
    // number it was asked as; none when no page is to be tried again, or its
    // failure came before the journal took it back.
    struct LastFailed {
        long long asked = 0;
        FailureNote why;
    };
    std::optional<LastFailed> LastFailure() const;

    // The pages with their tries, for the journal, and back from it: a page
    // taken back from the journal is due at once, and tried once more even
    // when its tries were used up.
    std::vector<WaitingPage> Saved() const;
    void Restore(const std::vector<WaitingPage>& pages);

private:
    struct Waiting {
        std::int32_t page = 0;
        // Failed tries that counted, and all the pauses taken.
        int tries = 0;
        int pauses = 0;
        TimePoint due;
        // The number its last try was asked as, 0 for a page the journal gave
        // back, and why that try failed.
        long long asked = 0;
        FailureNote why;
        bool spent = false;
    };
    std::vector<Waiting>::iterator Find(std::int32_t page);

    std::vector<Waiting> pages_;
};

}  // namespace lodexa
