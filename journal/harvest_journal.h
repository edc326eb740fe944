#pragma once
// The harvest journal: what the harvest has gathered, kept in a file while it
// runs, so that a harvest interrupted by a crash, a killed process, a closed
// desktop or a power cut can go on at the next start. What it keeps follows
// the user's intent: "清空" empties it, closing the window once every company
// was exported removes it, closing with companies not exported keeps it.

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "core/keyword_queue.h"
#include "core/report_list.h"
#include "core/status_texts.h"
#include "core/user_dialogs.h"
#include "harvest/detail_harvester.h"
#include "harvest/search_harvester.h"
#include "platform/journal_store.h"

namespace lodexa {

class JournalWriter;

// A harvest offered back and restored: its keyword, and whether both walks
// had ended their work.
struct RestoredHarvest {
    std::optional<Text> keyword;
    bool completed = false;
};

// "名录中还有 N 家公司尚未导出，确定清空吗？", "否" unless the user says otherwise:
// true when the `unexported` companies may go.
bool ConfirmDiscard(UserDialogs& dialogs, int unexported);

class HarvestJournal {
public:
    // What the journal records and restores.
    struct Harvest {
        ReportList& workList;
        ReportList& companyList;
        StatusTexts& status;
        SearchHarvester& search;
        DetailHarvester& detail;
        KeywordQueue& queue;
    };

    // Keeps the journal at `path`, or nothing when it is empty. `showNote`
    // tells the user in passing, in the status bar, that the journal cannot
    // be written.
    HarvestJournal(Harvest harvest, std::filesystem::path path, UserDialogs& dialogs,
                   std::function<void(const Text& note)> showNote);
    ~HarvestJournal();
    HarvestJournal(const HarvestJournal&) = delete;
    HarvestJournal& operator=(const HarvestJournal&) = delete;

    // At start: offers back the companies an interrupted harvest left
    // unexported, then keeps this run's harvest. Returns what was restored.
    std::optional<RestoredHarvest> Open();

    // A step has applied.
    void StepApplied();
    // Both walks have ended their work, or the harvest goes on again.
    void Completed(bool completed);
    // "清空" has emptied both lists and the walks.
    void Cleared();
    // The companies at `rows`, ascending, were deleted from the company list:
    // the journal writes the company list again.
    void CompaniesDeleted(const std::vector<int>& rows);
    // Where the company list stands, so that an export can tell which of the
    // companies it saved are still the list's.
    struct ListEdition {
        int clears = 0;
        int deletes = 0;
    };
    ListEdition Edition() const;
    // An export that began at `edition` saved the list's first `companies`
    // companies.
    void Exported(ListEdition edition, int companies);
    // Companies listed that no export has saved.
    int UnexportedCompanies() const;
    // Every step recorded so far is written to the journal's file.
    bool AllWritten() const;

    // The window closes: the journal is kept when companies were not
    // exported and removed otherwise.
    void Close();

private:
    // The journal file is there and cannot be used: moved aside and told;
    // false when it cannot be moved.
    bool SetAside(std::error_code error);
    // Asks whether the unexported companies of `contents` are wanted back.
    bool WantsItBack(const JournalContents& contents);
    void Restore(JournalContents& contents);
    void StartWriting(std::unique_ptr<JournalStore> store);
    void Record(bool emptyFirst, bool emptyCompaniesFirst = false);
    void ShowUnwritable(std::error_code error);
    void ReplaceDamaged();

    Harvest harvest_;
    std::filesystem::path path_;
    UserDialogs& dialogs_;
    std::function<void(const Text&)> showNote_;
    bool owned_ = false;
    bool completed_ = false;
    int exported_ = 0;
    int clears_ = 0;
    // The rows each delete since the last clear took, in turn.
    std::vector<std::vector<int>> deletes_;
    // Rows of each list that the journal holds.
    int journaledWorkRows_ = 0;
    int journaledCompanies_ = 0;
    bool replacedDamaged_ = false;
    std::unique_ptr<JournalWriter> writer_;
    // Holds the replacing of a damaged journal until the writer's call has
    // returned; gone first, with anything it still holds.
    QObject afterFailure_;
};

}  // namespace lodexa
