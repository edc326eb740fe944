#pragma once
// Whether the directory site answers: every page that either walk could read,
// and every download that failed for a reason that may pass, is counted. A
// page that keeps failing is given up only when the site answers other
// requests, or a page known to work answers when asked; when it answers
// nothing, the site is down, and the walks wait for it as long as it takes.

#include <algorithm>
#include <optional>

#include "core/text.h"
#include "harvest/page_fetch.h"

namespace lodexa {

class SiteWatch {
public:
    // Numbers a download as it is asked for, so that an answer tells what the
    // site did after a given moment, however late it is applied.
    long long Ask() { return ++asks_; }
    // The page at `url`, asked for as `asked` (just now when none), arrived
    // and could be read.
    void Answered(const Text& url, std::optional<long long> asked = {}) {
        latestAnswered_ = std::max(latestAnswered_, asked ? *asked : Ask());
        knownGood_ = url;
    }
    // A download failed for a reason that may pass.
    void Failed() { ++failures_; }
    // The number of the latest-asked download that was answered, 0 before
    // the first, and the downloads that failed so far: a failing page notes
    // both at each try, to see what the site did with others meanwhile.
    long long LatestAnswered() const { return latestAnswered_; }
    long long Failures() const { return failures_; }
    // The address that answered last; empty before the first.
    const Text& KnownGood() const { return knownGood_; }

private:
    long long asks_ = 0;
    long long latestAnswered_ = 0;
    long long failures_ = 0;
    Text knownGood_;
};

// True when the page at `url` arrives and can be read; runs on any thread.
bool PageAnswers(const PageFetch& fetch, const Text& url);

}  // namespace lodexa
