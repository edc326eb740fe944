#include "journal/harvest_journal.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

#include "journal/journal_packing.h"
#include "journal/journal_writer.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "platform/log.h"
#include "platform/private_folder.h"
#include "platform/system_reason.h"

namespace lodexa {
namespace {

int UnexportedOf(const JournalContents& contents) {
    return static_cast<int>(contents.companies.size()) - contents.state.exportedCompanies;
}

// The ending of a damaged journal's name once moved aside.
std::string DamagedTag() {
    return "damaged-" +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
}

// The restore question's line for rows of the journal that could not be read.
Text LostRowsLine(int lostRows) {
    if (lostRows == 0) return Text();
    return Gbk(u"采集记录中有 ") + DecimalText(lostRows) + Gbk(u" 行已丢失，无法恢复。\r\n");
}

// "关键词“医用口罩”等3个": the harvest's keyword, or its queue's first and how many.
Text KeywordsOf(const JournalState& state) {
    if (state.keywordQueue.size() > 1) {
        return Gbk(u"关键词“") + state.keywordQueue.front() + Gbk(u"”等") +
               DecimalText(static_cast<long long>(state.keywordQueue.size())) + Gbk(u"个");
    }
    return Gbk(u"关键词“") + state.keyword.value_or(Text()) + Gbk(u"”");
}

// "，2页、17家未能下载": what the harvest gave up on; empty when nothing.
Text FailuresOf(const JournalState& state) {
    const auto pages = static_cast<long long>(state.failedPages.size());
    const auto companies =
        std::count_if(state.failedRows.begin(), state.failedRows.end(),
                      [](const NotTakenRow& row) { return row.reason != kReasonNoCompany; });
    if (pages + companies == 0) return {};
    Text failed = Gbk(u"，");
    if (pages > 0) failed += DecimalText(pages) + Gbk(u"页");
    if (pages > 0 && companies > 0) failed += Gbk(u"、");
    if (companies > 0) failed += DecimalText(static_cast<long long>(companies)) + Gbk(u"家");
    return failed + Gbk(u"未能下载");
}

}  // namespace

bool ConfirmDiscard(UserDialogs& dialogs, int unexported) {
    return dialogs.ShowMessage({.text = Gbk(u"名录中还有 ") + DecimalText(unexported) +
                                        Gbk(u" 家公司尚未导出，确定清空吗？"),
                                .title = Gbk(u"询问"),
                                .icon = MessageIcon::Question,
                                .buttons = MessageButtons::YesNo,
                                .defaultAnswer = MessageAnswer::No}) == MessageAnswer::Yes;
}

HarvestJournal::HarvestJournal(Harvest harvest, std::filesystem::path path, UserDialogs& dialogs,
                               std::function<void(const Text&)> showNote)
    : harvest_(harvest),
      path_(std::move(path)),
      dialogs_(dialogs),
      showNote_(std::move(showNote)) {}

HarvestJournal::~HarvestJournal() = default;

std::optional<RestoredHarvest> HarvestJournal::Open() {
    if (path_.empty()) return std::nullopt;
    if (!MakePrivateFolder(path_.parent_path())) {
        ShowUnwritable(std::make_error_code(std::errc::permission_denied));
        return std::nullopt;
    }
    std::error_code missing;
    owned_ = true;
    // Nothing to offer: the journal is made by the first step that keeps
    // something, not at the start.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, missing))) {
        StartWriting(nullptr);
        return std::nullopt;
    }
    std::error_code error;
    std::unique_ptr<JournalStore> store = JournalStore::Open(path_, error);
    std::optional<JournalContents> contents;
    if (store) contents = store->Read(error);
    if (error) {
        store.reset();
        // Another copy's journal is that copy's to keep.
        if (error == JournalFault::InUse) {
            owned_ = false;
            ShowUnwritable(error);
            return std::nullopt;
        }
        if (!SetAside(error)) {
            owned_ = false;
            return std::nullopt;
        }
    }

    const bool rowsLost = contents && contents->lostRows > 0;
    std::optional<RestoredHarvest> restored;
    if (contents && UnexportedOf(*contents) > 0 && WantsItBack(*contents)) {
        Restore(*contents);
        LogNote(LogRoom::Journal, "restored " + std::to_string(harvest_.companyList.RowCount()) +
                                      " companies from " + path_.string());
        restored = RestoredHarvest{contents->state.keyword, contents->state.completed};
        contents.reset();
    }
    StartWriting(std::move(store));
    // Declined, or nothing in it that an export has not saved: emptied by the
    // writer, without holding the start for the disk. Rows moved up over lost
    // ones are written again whole, under their new numbers.
    if ((contents && !(contents->workRows.empty() && contents->companies.empty())) ||
        (restored && rowsLost)) {
        LogNote(LogRoom::Journal, (restored ? "rewritten " : "emptied ") + path_.string());
        journaledWorkRows_ = 0;
        journaledCompanies_ = 0;
        Record(true);
    }
    return restored;
}

// Nothing unexported is given up on one word: "否" is asked again. The
// question tells the harvest as it was: finished or not, its keywords, what
// it holds and what it gave up on.
bool HarvestJournal::WantsItBack(const JournalContents& contents) {
    const int unexported = UnexportedOf(contents);
    const Text question =
        (contents.state.completed ? Gbk(u"上次采集已完成：\r\n") : Gbk(u"上次采集尚未完成：\r\n")) +
        KeywordsOf(contents.state) + Gbk(u"，已采集 ") +
        DecimalText(static_cast<long long>(contents.companies.size())) + Gbk(u" 家公司，其中 ") +
        DecimalText(unexported) + Gbk(u" 家尚未导出") + FailuresOf(contents.state) +
        Gbk(u"。\r\n") + LostRowsLine(contents.lostRows) + Gbk(u"是否恢复？");
    if (dialogs_.ShowMessage({question, Gbk(u"询问"), MessageIcon::Question,
                              MessageButtons::YesNo}) == MessageAnswer::Yes) {
        return true;
    }
    return !ConfirmDiscard(dialogs_, unexported);
}

bool HarvestJournal::SetAside(std::error_code error) {
    std::error_code moveError;
    const std::filesystem::path aside = MoveJournalAside(path_, DamagedTag(), moveError);
    if (moveError) {
        ShowUnwritable(moveError);
        return false;
    }
    LogNote(LogRoom::Journal,
            path_.string() + " moved to " + aside.string() + ": " + ChineseReason(error));
    dialogs_.ShowMessage({Gbk(u"上次的采集记录无法读取（") + GbkFromUtf8(ChineseReason(error)) +
                              Gbk(u"），已移到：\r\n") + GbkFromUtf8(aside.string()) +
                              Gbk(u"\r\n本次从空白开始。"),
                          Gbk(u"采集记录"), MessageIcon::Stop, MessageButtons::Ok});
    return true;
}

void HarvestJournal::Restore(JournalContents& contents) {
    const JournalState& state = contents.state;
    journaledWorkRows_ = static_cast<int>(contents.workRows.size());
    journaledCompanies_ = static_cast<int>(contents.companies.size());
    harvest_.workList.AppendRows(std::move(contents.workRows));
    harvest_.companyList.AppendRows(std::move(contents.companies));
    harvest_.status.SetStatusText(StatusPart::WorkCount, state.workCountText);
    harvest_.status.SetStatusText(StatusPart::CompanyCount, state.companyCountText);
    harvest_.search.Resume({.keyword = state.keyword,
                            .pageCounter = state.pageCounter,
                            .ended = state.searchEnded,
                            .keywordFirstRow = state.keywordFirstRow,
                            .failedPages = state.failedPages,
                            .earlierFailedPages = state.earlierFailedPages,
                            .waitingPages = state.waitingPages},
                           harvest_.workList);
    harvest_.detail.Resume({.cursor = state.cursor,
                            .visitedRow = state.visitedRow,
                            .notTaken = state.failedRows,
                            .waitingRows = state.waitingRows,
                            .duplicates = state.duplicates,
                            .unreadable = state.unreadable},
                           harvest_.workList);
    harvest_.queue.Set(state.keywordQueue, state.queuePosition);
    exported_ = state.exportedCompanies;
    completed_ = state.completed;
}

void HarvestJournal::StartWriting(std::unique_ptr<JournalStore> store) {
    writer_ =
        std::make_unique<JournalWriter>(std::move(store), path_, [this](std::error_code error) {
            // The writer goes once its own call has returned.
            if (error == JournalFault::Damaged && !replacedDamaged_) {
                QTimer::singleShot(0, &afterFailure_, [this] { ReplaceDamaged(); });
            } else {
                ShowUnwritable(error);
            }
        });
}

// A journal found damaged by a write is moved aside as it is, and a new one
// takes the whole harvest of the window, so that the steps after it are kept
// again. A second damaged journal in one run is only told as unwritable.
void HarvestJournal::ReplaceDamaged() {
    replacedDamaged_ = true;
    writer_.reset();
    std::error_code error;
    const std::filesystem::path aside = MoveJournalAside(path_, DamagedTag(), error);
    if (error) {
        ShowUnwritable(error);
        return;
    }
    LogNote(LogRoom::Journal, path_.string() + " failed a write as damaged, moved to " +
                                  aside.string() + "; a new journal takes the harvest");
    if (showNote_) {
        showNote_(Gbk(u"采集记录已损坏，已移到 ") + GbkFromUtf8(aside.string()) +
                  Gbk(u"，窗口中的采集已记入新的采集记录"));
    }
    StartWriting(nullptr);
    journaledWorkRows_ = 0;
    journaledCompanies_ = 0;
    Record(true);
}

void HarvestJournal::StepApplied() {
    Record(false);
}

void HarvestJournal::Completed(bool completed) {
    completed_ = completed;
    Record(false);
}

void HarvestJournal::Cleared() {
    ++clears_;
    deletes_.clear();
    completed_ = false;
    exported_ = 0;
    journaledWorkRows_ = 0;
    journaledCompanies_ = 0;
    // A journal that stopped being written still holds what was cleared.
    if (writer_ && writer_->Failed()) {
        writer_.reset();
        RemoveJournal(path_);
        owned_ = false;
    }
    Record(true);
}

void HarvestJournal::CompaniesDeleted(const std::vector<int>& rows) {
    exported_ -=
        static_cast<int>(std::lower_bound(rows.begin(), rows.end(), exported_) - rows.begin());
    deletes_.push_back(rows);
    journaledCompanies_ = 0;
    Record(false, true);
}

HarvestJournal::ListEdition HarvestJournal::Edition() const {
    return {clears_, static_cast<int>(deletes_.size())};
}

// The companies deleted since the export began that it had saved are no
// longer among the list's first.
void HarvestJournal::Exported(ListEdition edition, int companies) {
    if (edition.clears != clears_) return;
    for (auto deleted = deletes_.begin() + edition.deletes; deleted != deletes_.end(); ++deleted) {
        companies -= static_cast<int>(
            std::lower_bound(deleted->begin(), deleted->end(), companies) - deleted->begin());
    }
    exported_ = std::max(exported_, std::min(companies, harvest_.companyList.RowCount()));
    Record(false);
}

int HarvestJournal::UnexportedCompanies() const {
    return std::max(0, harvest_.companyList.RowCount() - exported_);
}

void HarvestJournal::Close() {
    const bool keep = UnexportedCompanies() > 0;
    writer_.reset();
    if (owned_) {
        LogNote(LogRoom::Journal, keep ? "kept with " + std::to_string(UnexportedCompanies()) +
                                             " companies not exported"
                                       : "removed: every company was exported");
        if (!keep) RemoveJournal(path_);
    }
    owned_ = false;
}

bool HarvestJournal::AllWritten() const {
    return writer_ && writer_->AllWritten();
}

// Only what the step appended is copied: the lists only grow between two
// clears, but for a delete, after which the company list is copied whole.
void HarvestJournal::Record(bool emptyFirst, bool emptyCompaniesFirst) {
    if (!writer_) return;
    const StepChange change{.emptyFirst = emptyFirst,
                            .emptyCompaniesFirst = emptyCompaniesFirst,
                            .workList = harvest_.workList,
                            .firstWorkRow = journaledWorkRows_,
                            .companyList = harvest_.companyList,
                            .firstCompany = journaledCompanies_,
                            .search = harvest_.search.Position(harvest_.workList),
                            .companyWalk = harvest_.detail.Position(harvest_.workList),
                            .completed = completed_,
                            .exportedCompanies = exported_,
                            .status = harvest_.status,
                            .queue = harvest_.queue};
    writer_->Submit([&change](std::string& bytes) { PackChange(change, bytes); });
    journaledWorkRows_ = harvest_.workList.RowCount();
    journaledCompanies_ = harvest_.companyList.RowCount();
}

void HarvestJournal::ShowUnwritable(std::error_code error) {
    LogNote(LogRoom::Journal, path_.string() + " cannot be written: " + error.message());
    if (showNote_) {
        showNote_(Gbk(u"采集记录无法写入（") + GbkFromUtf8(ChineseReason(error)) +
                  Gbk(u"），本次采集只在窗口中，请及时导出"));
    }
}

}  // namespace lodexa
