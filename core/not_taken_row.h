#pragma once
// A company the harvest could not take, as the journal keeps it: its row in
// the work list and why, an HTTP status or one of the reasons below.

namespace lodexa {

enum NotTakenReason : int {
    kReasonUnknown = 0,       // kept by a journal that knew no reasons
    kReasonNoCompany = -1,    // the page held no company block
    kReasonUnreadable = -2,   // the page was not the directory's text
    kReasonUnreachable = -3,  // the site could not be reached
    kReasonBrokenOff = -4,    // the download broke off or stalled
};

struct NotTakenRow {
    int row = 0;
    int reason = kReasonUnknown;

    bool operator==(const NotTakenRow&) const = default;
};

}  // namespace lodexa
