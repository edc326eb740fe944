#pragma once
// One harvest behind the window: the work list and the company list, the
// status texts, both walks with their periods, retries and pace, the commands
// that wait for the steps under way, the exports and the journal that keeps
// it all. It takes its clock, its page fetch and its dialogs from outside and
// tells what changed through its signals; the window shows it and forwards
// the user's commands, and the session decides what a harvest does.

#include <QDate>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/harvest_lists.h"
#include "core/keyword_queue.h"
#include "core/report_list.h"
#include "core/save_dialog.h"
#include "core/status_texts.h"
#include "core/user_dialogs.h"
#include "export/export_dialog.h"
#include "export/list_copy.h"
#include "export/output_file.h"
#include "export/saved_export.h"
#include "harvest/detail_harvester.h"
#include "harvest/harvest_pace.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"
#include "harvest/search_harvester.h"
#include "harvest/site_watch.h"
#include "journal/harvest_journal.h"
#include "lodexa/build_settings.h"
#include "platform/work_lane.h"
#include "session/program_settings.h"
#include "session/session_clock.h"
#include "session/step_walker.h"
#include "session/waiting_commands.h"

namespace lodexa {

// What a session takes from outside besides its clock and dialogs; tests
// replace the parts that touch the network or the disk.
struct SessionSetup {
    // Downloads a directory page; runs on a walk's lane.
    PageFetch fetchPage = [](const Text& url) { return FetchPage(url); };
    // Host (and port) of the directory site.
    Text directoryHost = kDirectoryHost;
    // How the walks try a page again that failed.
    RetryPlan retryPlan;
    // The harvest journal's file; nothing is kept when empty.
    std::filesystem::path journalPath;
    // Opens the file an export writes; runs on the export lane.
    OpenOutputFile openOutputFile = OpenReplacingFile;
    // Where the folder of the last export that worked is remembered across
    // runs; nowhere when empty.
    OpenSettings openSettings;
    // The day an export's proposed name carries.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

class HarvestSession : public QObject {
    Q_OBJECT
public:
    HarvestSession(SessionClock& clock, UserDialogs& dialogs, SessionSetup setup);
    ~HarvestSession() override;

    ReportList& List(ListId list);
    // The companies the harvest could not take, as the window lists them.
    ReportList& NotTakenList() { return detailHarvester_.NotTakenList(); }
    StatusTexts& Status() { return status_; }
    SaveDialog& FileDialog() { return saveDialog_; }
    // What the session tells in passing, shown in place of the status bar's
    // third part while it lasts; empty when nothing.
    const Text& Note() const { return note_; }
    // The keyword the search walk asks for.
    const Text& Keyword() const { return keyword_; }
    // The keywords "搜  索" harvests one after another.
    const KeywordQueue& Queue() const { return queue_; }
    // What an export's proposed file name starts with: the harvest's keyword,
    // or a queue's first keyword and "等".
    Text ExportNameStem() const;
    // The number of the result page asked for last.
    std::int32_t PageCounter() const { return searchHarvester_.PageCounter(); }
    // From "搜  索" until "停止搜索" or the harvest's end.
    bool Running() const { return running_; }
    // Commands chosen while a step was under way wait for it.
    bool CommandsWait() const { return !waitingCommands_.Empty(); }
    // A walk's page is being read.
    bool StepsUnderWay() const { return searchWalker_.Busy() || detailWalker_.Busy(); }

    // At start, once this copy is the only one: offers back the companies an
    // interrupted harvest left unexported, then keeps this run's harvest.
    // Once only; the commands that change the lists open it first.
    void OpenJournal();
    bool JournalOpened() const { return journalOpened_; }
    // What the lists hold is written to the journal: a process killed now
    // loses none of it.
    bool JournalWritten() const { return journal_.AllWritten(); }

    // The user's commands.
    // The keyword as typed. One holding a character GBK cannot hold is not
    // searched: the user is told which.
    // A keyword other than the queue's own leaves the queue.
    void SetKeyword(std::u16string_view typed);
    // "批量关键词…": asks for the keywords, one a line, prefilled with the
    // queue or the keyword. Blank lines and repeats are left out, and so is,
    // named, a keyword that cannot be searched. "搜  索" then harvests the
    // queue from its first keyword, each anew.
    void EditKeywordQueue();
    // "搜  索": goes on with the harvest; after an end with pages or companies
    // given up on, takes those again first; after a complete harvest of the
    // same keyword, says so and asks for nothing. An empty keyword asks first.
    void Search();
    void Stop();
    // "重新下载失败项": the result pages and companies given up on are taken
    // again, then the harvest goes on.
    void RetakeFailed();
    // "清空": empties both lists and every figure once the steps under way
    // have applied, after asking when companies were not exported.
    void Clear();
    // "删除所选行": the companies at `rows` leave the company list, the journal
    // and the next export, at once: no step holds a company's row.
    void DeleteCompanies(std::vector<int> rows);
    // The company list's rows in the order the window shows them; the exports
    // write them so.
    void SetCompanyOrder(RowOrder order) { companyOrder_ = std::move(order); }
    // The exports of the company list, once the steps under way have applied.
    void TextExport();
    void SpreadsheetExport();
    void WorkbookExport();
    // One step of the company walk, as a double click on the work list asks.
    void VisitNextCompany();
    // The close question; true when the user wants the window closed.
    bool AskToClose();
    // The window closes: waiting commands are dropped, the walks end at once,
    // an export being written is finished and the journal closed.
    void Close();

    // Brings the progress, pace and retry countdown up to date; the session
    // does it once a second on its clock while the harvest runs.
    void ShowProgress();

Q_SIGNALS:
    void RunningChanged(bool running);
    // The session set its keyword itself, as a restored harvest does.
    void KeywordChanged();
    void NoteChanged();
    void CommandsWaitChanged(bool wait);
    // The harvest ended by itself, complete or with pages or companies given
    // up on; once for each run from "搜  索".
    void HarvestEnded();

private:
    // Runs `run` as if the steps ran on the window's thread: at once when no
    // step is under way, otherwise once the steps under way have applied, with
    // no new step started meanwhile. A command that waits already is not
    // queued again.
    void BetweenSteps(WaitingCommand command, std::function<void()> run);
    void RunWaitingCommands();
    void SetCommandsWait(bool wait);

    void OnSearchTick();
    void OnDetailTick();
    // Whether `walker` may ask for a page now. While the site is held only
    // one probe is under way at a time, when its pause is over: until then
    // the walk rests or pauses.
    bool MayAsk(StepWalker& walker);
    // Whether the probe of a held site asks for the page known to work
    // rather than the walk's own next page: every other probe, when there is one.
    bool ProbesKnownGood() const;
    // The walk has nothing to ask for now: it confirms pages that used up
    // their tries with a page known to work once nothing else will, waits
    // for the next failed page's pause, or rests.
    void Idle(StepWalker& walker, bool hasSpent, std::optional<SessionClock::TimePoint> nextDue);
    StepWalker& Other(const StepWalker& walker);
    // Reads the page at `url` on the walk's lane, then applies it.
    template <typename Page>
    void Step(StepWalker& walker, const Text& url, Page (*read)(const PageFetch&, const Text&),
              void (HarvestSession::*apply)(const Page&, long long asked, bool counts));
    // Asks for the page known to work, to see whether the site answers.
    void Probe(StepWalker& walker);
    // Tells the site watch what became of a download; true when a failure
    // of it uses one of the page's tries.
    bool Record(const PageDownload& download, const Text& url, long long asked, bool probe);
    void ApplySearchStep(const ResultPage& page, long long asked, bool counts);
    void ApplyDetailStep(const CompanyPage& page, long long asked, bool counts);
    // After every applied step of `applied`: pages the site answered after
    // are given up, the journal takes the step and the other walk looks again.
    void AfterStep(const StepWalker& applied);
    // The site was down or back: every failed page has its tries again.
    void Refund();
    // Both walks have ended their work: the harvest goes on with the queue's
    // next keyword, or stops by itself.
    void CompleteWhenDone();
    void SetKeywordQueue(const KeywordLines& lines);
    // The search walk goes on with the queue's keyword.
    void FollowQueue();
    void StopWalks();
    void SetRunning(bool running);
    void SetCompleted(bool completed);
    // Pages and companies given up on and not taken again since.
    int Failures() const;
    // The keyword's first character GBK cannot hold: "U+1F600"; empty when none.
    Text UnsearchableText() const;
    // The keyword is empty, or spaces: it would search the whole directory.
    bool Blank() const;
    // Samples the pace and shows the progress every second while running.
    void TickProgress();
    // How long the request waiting longest has waited for its answer, once
    // that is long enough to tell a silent site.
    std::optional<std::chrono::seconds> Silence() const;
    // Neither down nor silent: its pace counts.
    bool SiteAnswers() const;

    void ClearLists();
    void Export(ExportFormat format);
    // What the export dialog proposes: the remembered folder and the name.
    ExportProposal Proposal() const;
    void ShowSaved(const SavedExport& saved);
    // Shows `note` for `lasting`, or until replaced when it is zero.
    void ShowNote(const Text& note, std::chrono::milliseconds lasting);
    void ClearNote();

    SessionClock& clock_;
    UserDialogs& dialogs_;
    SessionSetup setup_;
    ReportList workList_;
    ReportList companyList_;
    StatusTexts status_;
    SaveDialog saveDialog_;
    RowOrder companyOrder_;
    Text keyword_;
    KeywordQueue queue_;
    // The first character of the keyword as typed that GBK cannot hold.
    std::optional<char32_t> unsearchable_;
    // The user said yes to searching the whole directory with this keyword.
    bool wholeDirectoryConfirmed_ = false;
    Text note_;
    std::unique_ptr<SessionClock::Alarm> noteAlarm_;
    SearchHarvester searchHarvester_;
    DetailHarvester detailHarvester_;
    SiteWatch site_;
    // Whether the site was held after the last step applied.
    bool siteHeld_ = false;
    HarvestJournal journal_;
    bool running_ = false;
    bool completed_ = false;
    // The user stopped the harvest before it ended.
    bool stopped_ = false;
    HarvestPace pace_;
    std::unique_ptr<SessionClock::Alarm> progressAlarm_;
    WaitingCommands waitingCommands_;
    bool commandsWait_ = false;
    bool askingToClose_ = false;
    bool closed_ = false;
    bool journalOpened_ = false;
    // Last: they wait for the work under way before anything above goes.
    WorkLane exportLane_;
    StepWalker searchWalker_;
    StepWalker detailWalker_;
};

}  // namespace lodexa
