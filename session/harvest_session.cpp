/*
 * Drives a harvest of a directory site for a keyword, or for a queue of keywords taken one after
 * another. A search walker asks for result pages and a detail walker visits each listed company.
 * Each step reads its page inside the walker's Run and returns what applies it. The applied step
 * is recorded against the site watch, which holds both walks when the site stops answering and
 * turns their next asks into probes. Then the harvesters settle, the journal is told and the other
 * walk is woken. Commands that touch the lists wait in a queue until neither walk is busy. While
 * running, an alarm redraws the progress text every second.
 */
#include "session/harvest_session.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "export/export_command.h"
#include "harvest/progress_text.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "platform/log.h"
#include "platform/utf8_path.h"

namespace lodexa {
namespace {

// Period of the TickProgress alarm while the harvest runs.
constexpr std::chrono::seconds kProgressEvery(1);
// A request unanswered this long tells of a silent site.
constexpr std::chrono::seconds kSilentAfter(10);
// How long a timed note stays before ClearNote runs.
constexpr std::chrono::seconds kSavedNoteLasts(15);

// Column titles as GBK text, in column order.
template <std::size_t N, typename Record>
std::vector<Text> Titles(const std::array<RecordColumn<Record>, N>& columns) {
    std::vector<Text> titles;
    for (const auto& column : columns)
        titles.push_back(Gbk(column.title));
    return titles;
}

// "U+1F600"
Text CodePointText(char32_t character) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Text code;
    for (char32_t rest = character; rest != 0 || code.size() < 4; rest >>= 4)
        code.insert(code.begin(), kDigits[rest & 0xF]);
    return "U+" + code;
}

// Strips space, tab, CR, LF and the ideographic space U+3000 from both ends; a line of blanks only
// gives an empty view.
std::u16string_view Trimmed(std::u16string_view line) {
    constexpr std::u16string_view kBlanks = u" \t\r\n\u3000";
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

// The journal is given the lists, status, harvesters and queue it restores and records. Each
// walker gets its tick handler and RunWaitingCommands.
HarvestSession::HarvestSession(SessionClock& clock, UserDialogs& dialogs, SessionSetup setup)
    : clock_(clock),
      dialogs_(dialogs),
      setup_(std::move(setup)),
      workList_(Titles(kListingColumns)),
      companyList_(Titles(kCompanyColumns)),
      saveDialog_(dialogs),
      keyword_(Gbk(u"医疗器械")),
      searchHarvester_(setup_.retryPlan),
      detailHarvester_(setup_.retryPlan),
      site_(setup_.retryPlan.failuresInARow),
      journal_({workList_, companyList_, status_, searchHarvester_, detailHarvester_, queue_},
               setup_.journalPath, dialogs, [this](const Text& note) { ShowNote(note, {}); }),
      searchWalker_(
          clock, [this] { OnSearchTick(); }, [this] { RunWaitingCommands(); }),
      detailWalker_(
          clock, [this] { OnDetailTick(); }, [this] { RunWaitingCommands(); }) {}

HarvestSession::~HarvestSession() = default;

ReportList& HarvestSession::List(ListId list) {
    return list == ListId::WorkList ? workList_ : companyList_;
}

// Runs at most once and never after Close. A restored active queue wins over a restored single
// keyword.
void HarvestSession::OpenJournal() {
    if (journalOpened_ || closed_) return;
    journalOpened_ = true;
    const std::optional<RestoredHarvest> restored = journal_.Open();
    if (!restored) return;
    if (queue_.Active()) {
        FollowQueue();
    } else if (restored->keyword) {
        keyword_ = *restored->keyword;
        unsearchable_.reset();
        Q_EMIT KeywordChanged();
    }
    completed_ = restored->completed;
    ShowProgress();
}

// Typing a different keyword drops an active queue and journals that step. Confirmation of a
// whole-directory search is asked for again for each new keyword.
void HarvestSession::SetKeyword(std::u16string_view typed) {
    const Text keyword = Gbk(typed);
    const std::optional<char32_t> unsearchable = FirstCharacterOutsideGbk(typed);
    // An unchanged keyword leaves the note and the resting search walk alone.
    if (keyword == keyword_ && unsearchable == unsearchable_) return;
    if (queue_.Active()) {
        queue_.Forget();
        journal_.StepApplied();
    }
    keyword_ = keyword;
    unsearchable_ = unsearchable;
    wholeDirectoryConfirmed_ = false;
    if (unsearchable_) {
        ShowNote(Gbk(u"关键词中有无法搜索的字符（") + UnsearchableText() + Gbk(u"），请修改关键词"),
                 {});
    } else if (running_ && Blank()) {
        ShowNote(Gbk(u"关键词为空：停止后按“搜  索”，确认后才采集名录中的全部公司"), {});
    } else if (!note_.empty() && !commandsWait_) {
        ClearNote();
    }
    // The search walk rested at the end of the last keyword's results.
    searchWalker_.Resume();
}

// A queue is never blank. The keyword is trimmed after conversion back from GBK, so one made only
// of ideographic spaces is blank.
bool HarvestSession::Blank() const {
    return !queue_.Active() && Trimmed(ToUtf16(keyword_, CodePage::Gbk)).empty();
}

Text HarvestSession::UnsearchableText() const {
    return unsearchable_ ? CodePointText(*unsearchable_) : Text();
}

Text HarvestSession::ExportNameStem() const {
    return queue_.Active() ? queue_.Keywords().front() + Gbk(u"等") : keyword_;
}

void HarvestSession::EditKeywordQueue() {
    OpenJournal();
    KeywordLines prefill;
    if (queue_.Active()) {
        for (const Text& keyword : queue_.Keywords())
            prefill.push_back(ToUtf16(keyword, CodePage::Gbk));
    } else {
        prefill.push_back(ToUtf16(keyword_, CodePage::Gbk));
    }
    // A cancelled dialog leaves the queue and the keyword as they were.
    if (const std::optional<KeywordLines> lines = dialogs_.AskKeywords(prefill))
        SetKeywordQueue(*lines);
}

// A queue given, or changed, is harvested from its first keyword, each one
// anew, one harvested before too.
void HarvestSession::SetKeywordQueue(const KeywordLines& lines) {
    std::vector<Text> keywords;
    std::unordered_set<Text> kept;
    Text skipped;
    // Blank lines are dropped, and lines holding a character outside GBK go into the skipped note.
    // Duplicates by GBK text keep only their first place: lines "a", " a " and "" give one
    // keyword.
    for (const std::u16string& line : lines) {
        const std::u16string_view typed = Trimmed(line);
        if (typed.empty()) continue;
        if (const std::optional<char32_t> unsearchable = FirstCharacterOutsideGbk(typed)) {
            skipped += (skipped.empty() ? Text() : Gbk(u"、")) + Gbk(u"“") + Gbk(typed) +
                       Gbk(u"”（") + CodePointText(*unsearchable) + Gbk(u"）");
            continue;
        }
        Text keyword = Gbk(typed);
        if (kept.insert(keyword).second) keywords.push_back(std::move(keyword));
    }
    if (!skipped.empty()) ShowNote(Gbk(u"已跳过无法搜索的关键词：") + skipped, kSavedNoteLasts);
    // Nothing usable leaves the current keyword or queue untouched.
    if (keywords.empty()) return;
    queue_.Set(std::move(keywords), 0);
    // When the queue does not count as active after Set, its current keyword becomes the plain
    // keyword and the queue is forgotten.
    if (queue_.Active()) {
        // Keywords harvested before are searched anew.
        searchHarvester_.HarvestAgain();
        SetCompleted(false);
        FollowQueue();
    } else {
        const Text single = queue_.Current();
        queue_.Forget();
        SetKeyword(ToUtf16(single, CodePage::Gbk));
        Q_EMIT KeywordChanged();
    }
    journal_.StepApplied();
    ShowProgress();
}

void HarvestSession::FollowQueue() {
    // A keyword left unsearchable also counts as a change, so the window is told even when the
    // text is the same.
    const bool changed = keyword_ != queue_.Current() || unsearchable_;
    keyword_ = queue_.Current();
    unsearchable_.reset();
    if (changed) Q_EMIT KeywordChanged();
    searchWalker_.Resume();
}

void HarvestSession::Search() {
    OpenJournal();
    if (unsearchable_) {
        dialogs_.ShowMessage({Gbk(u"关键词中有无法搜索的字符（") + UnsearchableText() +
                                  Gbk(u"），网站收不到它。请修改关键词后再搜索。"),
                              Gbk(u"关键词"), MessageIcon::Stop, MessageButtons::Ok});
        return;
    }
    // Checked in this order: retaking failures comes before telling the user that the keyword is
    // done.
    if (completed_ && Failures() > 0) {
        RetakeFailed();
        return;
    }
    if (completed_ && searchHarvester_.EndedFor(keyword_)) {
        ShowNote(queue_.Active() ? DecimalText(queue_.Size()) +
                                       Gbk(u"个关键词已采集完成；换一组关键词或清空后可重新采集")
                                 : Gbk(u"关键词“") + keyword_ +
                                       Gbk(u"”已采集完成；换一个关键词或清空后可重新采集"),
                 kSavedNoteLasts);
        return;
    }
    // An empty keyword searches the whole directory: only when the user says so.
    if (Blank() && !wholeDirectoryConfirmed_) {
        if (dialogs_.ShowMessage({.text = Gbk(u"关键词为空，将采集名录中的全部公司，确定吗？"),
                                  .title = Gbk(u"询问"),
                                  .icon = MessageIcon::Question,
                                  .buttons = MessageButtons::YesNo,
                                  .defaultAnswer = MessageAnswer::No}) != MessageAnswer::Yes) {
            return;
        }
        wholeDirectoryConfirmed_ = true;
    }
    // What waits for a later try, and a site held, are tried at once.
    const SessionClock::TimePoint now = clock_.Now();
    searchHarvester_.DueAt(now);
    detailHarvester_.DueAt(now);
    site_.ProbeAt(now);
    // StopWalks sets both periods back to 0.
    searchWalker_.SetPeriod(1);
    detailWalker_.SetPeriod(5);
    searchWalker_.Resume();
    detailWalker_.Resume();
    SetCompleted(false);
    stopped_ = false;
    SetRunning(true);
    // The pace restarts from the rows already visited, so earlier runs do not count toward the
    // rate.
    pace_.Forget();
    pace_.Sample(clock_.Now(), detailHarvester_.VisitedRows());
    ShowProgress();
}

// SetCompleted(false) comes first, so the Search below does not turn back into this method. A
// running harvest only wakes both walks and ends their pauses.
void HarvestSession::RetakeFailed() {
    OpenJournal();
    searchHarvester_.RetakeFailed();
    detailHarvester_.RetakeFailed();
    SetCompleted(false);
    if (running_) {
        for (StepWalker* walker : {&searchWalker_, &detailWalker_}) {
            walker->Resume();
            walker->EndPause();
        }
        ShowProgress();
    } else {
        Search();
    }
}

int HarvestSession::Failures() const {
    return searchHarvester_.FailedPages() + detailHarvester_.FailedCompanies();
}

// The journal hears only real changes.
void HarvestSession::SetCompleted(bool completed) {
    if (completed == completed_) return;
    completed_ = completed;
    journal_.Completed(completed);
}

void HarvestSession::Stop() {
    // True only when a run was under way, so stopping an idle session shows no stopped state.
    stopped_ = running_;
    StopWalks();
    ShowProgress();
}

// A pause ends with the walks: the next search tries at once.
void HarvestSession::StopWalks() {
    searchWalker_.SetPeriod(0);
    detailWalker_.SetPeriod(0);
    searchWalker_.EndPause();
    detailWalker_.EndPause();
    SetRunning(false);
}

// TickProgress sets the next alarm itself, so one alarm is set when running starts and the
// optional is reset when it ends.
void HarvestSession::SetRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    if (running) {
        progressAlarm_ = clock_.SetAlarm(clock_.Now() + kProgressEvery, [this] { TickProgress(); });
    } else {
        progressAlarm_.reset();
    }
    Q_EMIT RunningChanged(running);
}

// The oldest BusySince of the two walks, floored to whole seconds: a step busy for 12.7 s gives 12
// s. Under kSilentAfter, or no busy walk, gives nullopt.
std::optional<std::chrono::seconds> HarvestSession::Silence() const {
    std::optional<SessionClock::TimePoint> since;
    for (const StepWalker* walker : {&searchWalker_, &detailWalker_}) {
        const auto busy = walker->BusySince();
        if (busy && (!since || *busy < *since)) since = busy;
    }
    if (!since) return std::nullopt;
    const auto waited = std::chrono::floor<std::chrono::seconds>(clock_.Now() - *since);
    if (waited < kSilentAfter) return std::nullopt;
    return waited;
}

bool HarvestSession::SiteAnswers() const {
    return !site_.Down() && !Silence();
}

// A silent site holds the pace from when the silence began, now minus the silence. A site that is
// down holds it from now. Otherwise visited rows are sampled.
void HarvestSession::TickProgress() {
    const SessionClock::TimePoint now = clock_.Now();
    if (const auto silence = Silence()) {
        pace_.Hold(now, now - *silence);
    } else if (site_.Down()) {
        pace_.Hold(now);
    } else {
        pace_.Sample(now, detailHarvester_.VisitedRows());
    }
    ShowProgress();
    progressAlarm_ = clock_.SetAlarm(clock_.Now() + kProgressEvery, [this] { TickProgress(); });
}

// With unexported companies, a declined ConfirmDiscard leaves everything as it was.
void HarvestSession::Clear() {
    OpenJournal();
    BetweenSteps(WaitingCommand::Clear, [this] {
        const int unexported = journal_.UnexportedCompanies();
        if (unexported > 0 && !ConfirmDiscard(dialogs_, unexported)) return;
        ClearLists();
    });
}

// Every figure the window shows goes with the lists, in the same step.
void HarvestSession::ClearLists() {
    workList_.DeleteAllRows();
    companyList_.DeleteAllRows();
    searchHarvester_.Forget();
    detailHarvester_.Forget();
    // A fresh watch forgets holds, failure counts and the page known to work.
    site_ = SiteWatch(setup_.retryPlan.failuresInARow);
    // The queue starts again from its first keyword.
    if (queue_.Active()) {
        queue_.Restart();
        FollowQueue();
    }
    journal_.Cleared();
    completed_ = false;
    searchWalker_.Resume();
    searchWalker_.EndPause();
    detailWalker_.EndPause();
    status_.SetStatusText(StatusPart::WorkCount, Text());
    status_.SetStatusText(StatusPart::CompanyCount, Text());
    pace_.Forget();
    stopped_ = false;
    // A running harvest restarts its pace at zero visited rows.
    if (running_) pace_.Sample(clock_.Now(), 0);
    ShowProgress();
}

void HarvestSession::DeleteCompanies(std::vector<int> rows) {
    OpenJournal();
    // DeleteRows returns the rows it removed; none leaves the journal and status untouched.
    const std::vector<int> deleted = companyList_.DeleteRows(std::move(rows));
    if (deleted.empty()) return;
    journal_.CompaniesDeleted(deleted);
    status_.SetStatusText(StatusPart::CompanyCount, CompanyCountText(companyList_.RowCount()));
}

void HarvestSession::TextExport() {
    BetweenSteps(WaitingCommand::TextExport, [this] { Export(ExportFormat::PlainText); });
}

void HarvestSession::SpreadsheetExport() {
    BetweenSteps(WaitingCommand::SpreadsheetExport, [this] { Export(ExportFormat::Xls); });
}

void HarvestSession::WorkbookExport() {
    BetweenSteps(WaitingCommand::WorkbookExport, [this] { Export(ExportFormat::Xlsx); });
}

// The file is written on the export lane while the harvest goes on; the
// companies it saved are the list's first ones unless the list was emptied
// or some of them deleted meanwhile.
void HarvestSession::Export(ExportFormat format) {
    // Begin is told whether the lane still has an export under way.
    std::optional<ExportCommand> begun = ExportCommand::Begin(
        format, companyList_, exportLane_.Busy(), saveDialog_, dialogs_, Proposal(), companyOrder_);
    if (!begun) return;
    // Shared, because both the work and the apply lambdas hold the command.
    auto command = std::make_shared<const ExportCommand>(std::move(*begun));
    // Taken before the write, so the journal can tell later edits of the list from the companies
    // saved.
    const HarvestJournal::ListEdition edition = journal_.Edition();
    exportLane_.RunThenApply(
        [command, open = setup_.openOutputFile] { return command->Write(open); },
        [this, command, edition](std::error_code error) {
            const std::optional<SavedExport> saved = command->Finish(error, dialogs_);
            if (!saved) return;
            journal_.Exported(edition, saved->leadingCompanies);
            RememberExportFolder(setup_.openSettings,
                                 PathFromUtf8(saved->path).parent_path().string());
            ShowSaved(*saved);
        });
}

ExportProposal HarvestSession::Proposal() const {
    // Eight digits, year then month then day, for the file stem.
    const std::string date = setup_.today().toString(QStringLiteral("yyyyMMdd")).toStdString();
    return {RememberedExportFolder(setup_.openSettings),
            ExportFileStem(Utf8FromGbk(ExportNameStem()), date)};
}

void HarvestSession::ShowSaved(const SavedExport& saved) {
    ShowNote(Gbk(u"已导出 ") + DecimalText(saved.companies) + Gbk(u" 家公司到 ") +
                 GbkFromUtf8(saved.path),
             kSavedNoteLasts);
}

// The previous note's alarm is reset first. A zero lasting sets none, so the note stays until it
// is replaced or cleared.
void HarvestSession::ShowNote(const Text& note, std::chrono::milliseconds lasting) {
    note_ = note;
    noteAlarm_.reset();
    if (lasting.count() > 0)
        noteAlarm_ = clock_.SetAlarm(clock_.Now() + lasting, [this] { ClearNote(); });
    Q_EMIT NoteChanged();
}

void HarvestSession::ClearNote() {
    note_.clear();
    Q_EMIT NoteChanged();
}

void HarvestSession::VisitNextCompany() {
    detailWalker_.Tick();
}

bool HarvestSession::AskToClose() {
    const int unexported = journal_.UnexportedCompanies();
    const Text warning =
        unexported == 0 ? Text()
                        : Gbk(u"还有 ") + DecimalText(unexported) + Gbk(u" 家公司尚未导出。\r\n");
    // While set, RunWaitingCommands runs nothing. On No, commands that became runnable meanwhile
    // run now.
    askingToClose_ = true;
    const bool yes =
        dialogs_.ShowMessage({warning + Gbk(u"是否关闭窗口？"), Gbk(u"询问"), MessageIcon::Question,
                              MessageButtons::YesNo}) == MessageAnswer::Yes;
    askingToClose_ = false;
    if (!yes) RunWaitingCommands();
    return yes;
}

void HarvestSession::Close() {
    // Commands still waiting are dropped with the window.
    waitingCommands_.Clear();
    SetCommandsWait(false);
    // Both walks end before the export lane is finished, so no step applies after the journal
    // closes. Pending export results are applied first, and their Exported note reaches the
    // journal.
    searchWalker_.End();
    detailWalker_.End();
    SetRunning(false);
    exportLane_.Finish();
    journal_.Close();
    // From here BetweenSteps and OpenJournal do nothing.
    closed_ = true;
}

void HarvestSession::BetweenSteps(WaitingCommand command, std::function<void()> run) {
    // A command not added is dropped. An added one is tried at once and waits, with a note, only
    // while a walk is busy.
    if (closed_ || !waitingCommands_.Add(command, std::move(run))) return;
    RunWaitingCommands();
    if (!waitingCommands_.Empty()) SetCommandsWait(true);
}

// Nothing runs while the close question is open: a step that applies
// meanwhile leaves the commands for the answer.
void HarvestSession::RunWaitingCommands() {
    if (askingToClose_ || waitingCommands_.Empty()) return;
    if (searchWalker_.Busy() || detailWalker_.Busy()) return;
    // The waiting note is cleared before the commands run, so a note a command shows is not wiped
    // after it.
    SetCommandsWait(false);
    for (auto& run : waitingCommands_.TakeAll())
        run();
}

void HarvestSession::SetCommandsWait(bool wait) {
    if (wait == commandsWait_) return;
    commandsWait_ = wait;
    if (wait) {
        ShowNote(Gbk(u"正在等待当前下载完成，完成后执行所选命令…"), {});
    } else {
        ClearNote();
    }
    Q_EMIT CommandsWaitChanged(wait);
}

void HarvestSession::OnSearchTick() {
    // No new step starts while commands wait, so the walks drain and the commands get their turn.
    if (!waitingCommands_.Empty()) return;
    // A keyword that cannot be searched asks for nothing until it changes, nor
    // one that would search the whole directory unasked.
    if (unsearchable_ || (Blank() && !wholeDirectoryConfirmed_)) return searchWalker_.Rest();
    if (!MayAsk(searchWalker_)) return;
    if (ProbesKnownGood()) return Probe(searchWalker_);
    if (const std::optional<Text> url = searchHarvester_.BeginStep(keyword_, setup_.directoryHost,
                                                                   clock_.Now(), site_.Held())) {
        return Step(searchWalker_, *url, &ReadResultPage, &HarvestSession::ApplySearchStep);
    }
    // The results have ended when there is no page to ask for: the search
    // walk rests until the keyword changes.
    Idle(searchWalker_, searchHarvester_.HasSpent(), searchHarvester_.NextDue());
}

void HarvestSession::OnDetailTick() {
    if (!waitingCommands_.Empty()) return;
    if (!MayAsk(detailWalker_)) return;
    if (ProbesKnownGood()) return Probe(detailWalker_);
    if (const std::optional<Text> url =
            detailHarvester_.BeginStep(workList_, clock_.Now(), site_.Held())) {
        return Step(detailWalker_, *url, &ReadCompanyPage, &HarvestSession::ApplyDetailStep);
    }
    // Every listing is visited when there is no company to download: the
    // company walk rests until more arrive.
    Idle(detailWalker_, detailHarvester_.HasSpent(), detailHarvester_.NextDue());
}

// An unheld site may be asked. While a probe is in flight the walk rests, and before the next
// probe time it pauses until then. Otherwise the step it starts becomes a probe, because Step sees
// the site held.
bool HarvestSession::MayAsk(StepWalker& walker) {
    if (!site_.Held()) return true;
    if (site_.Probing()) {
        walker.Rest();
        return false;
    }
    if (clock_.Now() < site_.NextProbe()) {
        walker.PauseUntil(site_.NextProbe());
        return false;
    }
    return true;
}

// Probes alternate by failed-probe count: 0 or 2 failed probes use the page known to work, while 1
// or 3 let the walk's own page serve as the probe.
bool HarvestSession::ProbesKnownGood() const {
    return site_.Held() && !site_.KnownGood().empty() && site_.FailedProbes() % 2 == 0;
}

void HarvestSession::Idle(StepWalker& walker, bool hasSpent,
                          std::optional<SessionClock::TimePoint> nextDue) {
    // A held site is probed by the walk that has a page to ask for, or with
    // the page known to work.
    if (site_.Held()) {
        if (!site_.KnownGood().empty()) return Probe(walker);
        return walker.Rest();
    }
    // Both walks idle with pages spent: a known good page tells whether the site is away. Without
    // one, both harvesters settle with the largest ask number.
    if (hasSpent && !Other(walker).Busy()) {
        if (!site_.KnownGood().empty()) return Probe(walker);
        // Nothing ever answered to tell a broken page from a site that is away.
        searchHarvester_.Settle(std::numeric_limits<long long>::max());
        detailHarvester_.Settle(std::numeric_limits<long long>::max(), workList_);
        journal_.StepApplied();
        hasSpent = false;
    }
    // A later due time pauses the walk until then; otherwise it rests and the harvest may be
    // complete.
    if (nextDue && !hasSpent) return walker.PauseUntil(*nextDue);
    walker.Rest();
    CompleteWhenDone();
}

StepWalker& HarvestSession::Other(const StepWalker& walker) {
    return &walker == &searchWalker_ ? detailWalker_ : searchWalker_;
}

template <typename Page>
void HarvestSession::Step(StepWalker& walker, const Text& url,
                          Page (*read)(const PageFetch&, const Text&),
                          void (HarvestSession::*apply)(const Page&, long long, bool)) {
    // A step started while the site is held is a probe. Its flag travels with the result so Record
    // clears probing.
    const bool probe = site_.Held();
    if (probe) site_.SetProbing(true);
    // asked numbers this request for the site watch. The page is shared so that the apply lambda
    // can be copied with it.
    walker.Run([this, read, apply, fetch = setup_.fetchPage, url, asked = site_.Ask(), probe] {
        auto page = std::make_shared<Page>(read(fetch, url));
        return [this, apply, page, url, asked, probe] {
            // counts is false when the download failed and the site is now down, so the harvester
            // need not charge the failure to the page.
            const bool counts = Record(page->download, url, asked, probe);
            (this->*apply)(*page, asked, counts);
        };
    });
}

// The page known to work failing tells that the site does not answer now,
// whether it was held or only a spent page was to be told from a site away:
// it is a failed probe either way.
void HarvestSession::Probe(StepWalker& walker) {
    site_.SetProbing(true);
    // walker is captured by reference; both walkers are members that live as long as the session.
    walker.Run(
        [this, &walker, fetch = setup_.fetchPage, url = site_.KnownGood(), asked = site_.Ask()] {
            auto download = std::make_shared<PageDownload>(ProbeSite(fetch, url));
            return [this, &walker, download, url, asked] {
                if (download->failure != DownloadFailure::None)
                    LogFailure(url, *download, "asked to see whether the site answers");
                Record(*download, url, asked, true);
                AfterStep(walker);
            };
        });
}

// Returns whether the step counts: any answer does, and a failure does only while the site is
// still up.
bool HarvestSession::Record(const PageDownload& download, const Text& url, long long asked,
                            bool probe) {
    if (probe) site_.SetProbing(false);
    if (download.failure == DownloadFailure::None) {
        // Tries are refunded when Answered returns true.
        if (site_.Answered(url, asked)) Refund();
        return true;
    }
    const bool wasDown = site_.Down();
    if (probe) {
        site_.ProbeFailed(url, asked, FailureNote::Of(download), clock_.Now(), setup_.retryPlan);
    } else {
        site_.Failed(url, asked, download.failure);
    }
    // The pages that failed as the site went down have their tries again.
    if (site_.Down() && !wasDown) Refund();
    return !site_.Down();
}

void HarvestSession::Refund() {
    const SessionClock::TimePoint now = clock_.Now();
    searchHarvester_.Refund(now);
    detailHarvester_.Refund(now);
}

void HarvestSession::ApplySearchStep(const ResultPage& page, long long asked, bool counts) {
    searchHarvester_.FinishStep(page, asked, workList_, status_, counts, clock_.Now());
    AfterStep(searchWalker_);
}

void HarvestSession::ApplyDetailStep(const CompanyPage& page, long long asked, bool counts) {
    detailHarvester_.FinishStep(page, asked, workList_, companyList_, status_, counts,
                                clock_.Now());
    AfterStep(detailWalker_);
}

void HarvestSession::AfterStep(const StepWalker& applied) {
    // Pages or companies given up count as settled.
    const bool pagesGivenUp = searchHarvester_.Settle(site_.LatestAnswered());
    const bool companiesGivenUp = detailHarvester_.Settle(site_.LatestAnswered(), workList_);
    const bool settled = pagesGivenUp || companiesGivenUp;
    journal_.StepApplied();
    // The other walk looks again where this step may give it something to
    // do: rows the search walk appended, a site held or let go, pages given
    // up or waiting to be.
    StepWalker& other = Other(applied);
    const bool held = site_.Held();
    // Kept from step to step, so a hold starting or ending wakes the other walk once.
    const bool wasHeld = std::exchange(siteHeld_, held);
    const bool otherSpent =
        &other == &searchWalker_ ? searchHarvester_.HasSpent() : detailHarvester_.HasSpent();
    if (&applied == &searchWalker_ || held || wasHeld || settled || otherSpent) {
        other.Resume();
        // A held site leaves the other walk's pause running until its probe time.
        if (!held) other.EndPause();
    }
    // While the harvest runs the progress is brought up to date once a second;
    // a step that applies after a stop does it itself.
    if (!running_) ShowProgress();
}

void HarvestSession::CompleteWhenDone() {
    // Both walks must be idle, the search must have ended for the keyword and every listed row
    // must be visited.
    if (!running_ || searchWalker_.Busy() || detailWalker_.Busy()) return;
    if (!searchHarvester_.EndedFor(keyword_) || !detailHarvester_.VisitedAll(workList_)) return;
    // An active queue that advances moves on to its next keyword instead of ending.
    if (queue_.Active() && queue_.Advance()) {
        FollowQueue();
        journal_.StepApplied();
        ShowProgress();
        return;
    }
    StopWalks();
    SetCompleted(true);
    ShowProgress();
    Q_EMIT HarvestEnded();
}

void HarvestSession::ShowProgress() {
    HarvestProgress progress;
    progress.ended = completed_;
    progress.stopped = stopped_;
    progress.searchEnded = searchHarvester_.EndedFor(keyword_);
    progress.visited = detailHarvester_.VisitedRows();
    progress.total = workList_.RowCount();
    // The pace of a site that answers nothing now tells nothing.
    if (running_ && SiteAnswers()) progress.perMinute = pace_.PerMinute();
    if (running_) {
        if (const auto silence = Silence())
            progress.silentSeconds = static_cast<int>(silence->count());
    }
    progress.failedPages = searchHarvester_.FailedPages();
    progress.failedCompanies = detailHarvester_.FailedCompanies();
    progress.duplicates = detailHarvester_.Duplicates();
    progress.unreadable = detailHarvester_.Unreadable();
    if (running_ && site_.Down()) {
        // Rounded up and never negative: 2.3 s left shows 3, and a probe time already past shows
        // 0.
        const auto left = std::chrono::ceil<std::chrono::seconds>(site_.NextProbe() - clock_.Now());
        progress.siteDown = SiteDownWait{site_.DownBecause(),
                                         static_cast<int>(std::max<long long>(left.count(), 0))};
    }
    if (running_) {
        progress.waitingPages = searchHarvester_.Waiting().Retrying();
        progress.waitingCompanies = detailHarvester_.Waiting().Retrying();
        const auto page = searchHarvester_.Waiting().LastFailure();
        const auto company = detailHarvester_.Waiting().LastFailure();
        // The later failure by ask number is shown; a tie goes to the company.
        const auto last = !company || (page && page->asked > company->asked) ? page : company;
        if (last) progress.waitingWhy = last->why;
    }
    Text text = ProgressText(progress);
    if (queue_.Active() && completed_) {
        text = DecimalText(queue_.Size()) + Gbk(u"个关键词") + text;
    } else if (queue_.Active()) {
        // Position is 0-based, so the second of five keywords shows "2/5".
        text = Gbk(u"关键词 ") + DecimalText(queue_.Position() + 1) + "/" +
               DecimalText(queue_.Size()) + (text.empty() ? Text() : Gbk(u"；") + text);
    }
    // The status is set only when the text changed.
    if (text != status_.StatusText(StatusPart::Progress))
        status_.SetStatusText(StatusPart::Progress, text);
}

}  // namespace lodexa
