#pragma once
// The harvest journal's file: an SQLite database in WAL mode that holds the
// rows of both lists, the walks' positions and the status texts. Each write is
// one transaction, so the file always holds the harvest as it was after some
// whole step; a killed process loses nothing it committed, a power cut at most
// what was committed since the last Sync.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>
#include <vector>

#include "core/company.h"
#include "core/keyword_page.h"
#include "core/not_taken_row.h"
#include "core/text.h"
#include "core/waiting_page.h"

namespace lodexa {

// Rows of GBK cells, in list order.
using JournalRows = std::vector<std::vector<Text>>;

// What the journal holds besides the rows.
struct JournalState {
    // The keyword whose result pages the search walk asked for; none before
    // the first.
    std::optional<Text> keyword;
    // The last result page whose answer was taken.
    std::int32_t pageCounter = 0;
    bool searchEnded = false;
    // The first work row of the keyword's listings.
    int keywordFirstRow = 0;
    // The keyword's result pages given up on and those of the keywords
    // searched before it, the work rows whose company
    // could not be taken and why, and those waiting for a later try with the
    // tries they failed.
    std::vector<std::int32_t> failedPages;
    std::vector<KeywordPage> earlierFailedPages;
    std::vector<NotTakenRow> failedRows;
    std::vector<WaitingPage> waitingPages;
    std::vector<WaitingPage> waitingRows;
    // The work list's selection and the row the company walk visited last.
    int cursor = -1;
    int visitedRow = -1;
    // Companies left out as listed already, and company pages that held none
    // kept only as a number by an earlier version.
    int duplicates = 0;
    int unreadable = 0;
    // Both walks had ended their work.
    bool completed = false;
    // The keywords harvested one after another and the one it stood at.
    std::vector<Text> keywordQueue;
    int queuePosition = 0;
    // Companies, from the first, that an export has saved.
    int exportedCompanies = 0;
    // Status parts 0 and 1.
    Text workCountText;
    Text companyCountText;

    bool operator==(const JournalState&) const = default;
};

// What one step changed: rows appended to each list (after both were emptied,
// when `emptyFirst`, or the companies alone, when `emptyCompaniesFirst`) and
// the state after it.
struct JournalChange {
    bool emptyFirst = false;
    bool emptyCompaniesFirst = false;
    int firstWorkRow = 0;
    JournalRows workRows;
    int firstCompany = 0;
    JournalRows companies;
    JournalState state;
};

struct JournalContents {
    JournalRows workRows;   // a listing's cells each
    JournalRows companies;  // a company's cells each
    JournalState state;
    // Rows missing between those read, left out: the rows after them moved
    // up, and the state's work rows with them.
    int lostRows = 0;
};

inline constexpr int kJournalWorkColumns = static_cast<int>(kListingColumns.size());
inline constexpr int kJournalCompanyColumns = static_cast<int>(kCompanyColumns.size());

// Why a journal cannot be used, beside the system's own reasons.
enum class JournalFault {
    Damaged = 1,   // not a journal, or one that contradicts itself
    OtherVersion,  // a journal of another version of the program
    InUse,         // another copy of the program holds it
};
const std::error_category& JournalCategory();
std::error_code make_error_code(JournalFault fault);

class JournalStore {
public:
    // Opens the journal at `path`, or creates an empty one (mode 0600) when
    // nothing is there; none, and `error`, when it cannot. A file that SQLite
    // itself finds damaged is refused as damaged.
    static std::unique_ptr<JournalStore> Open(const std::filesystem::path& path,
                                              std::error_code& error);
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // Everything the journal holds; none, and `error`, when any of it cannot
    // be read or does not fit together. Rows missing between others are
    // counted and left out.
    std::optional<JournalContents> Read(std::error_code& error);
    // Applies `change` in one transaction; after a failure the journal holds
    // what it held before. A journal found damaged is left as it is at the close.
    std::error_code Write(const JournalChange& change);
    // Returns once everything written is on the disk.
    std::error_code Sync();

private:
    struct Database;
    explicit JournalStore(std::unique_ptr<Database> database);

    std::unique_ptr<Database> database_;
};

// Removes a closed journal at `path` and the files beside it that belong to it.
void RemoveJournal(const std::filesystem::path& path);

// Renames a closed journal at `path`, with its write-ahead log, to an unused
// name beside it that ends in `tag`; returns the new name.
std::filesystem::path MoveJournalAside(const std::filesystem::path& path, const std::string& tag,
                                       std::error_code& error);

}  // namespace lodexa

template <>
struct std::is_error_code_enum<lodexa::JournalFault> : std::true_type {};
