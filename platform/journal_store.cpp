#include "platform/journal_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace lodexa {
namespace {

// The layout of the file. A journal of version 1, 2 or 3 is brought up to
// this one when it is opened; a journal of any other version is not read.
constexpr int kJournalVersion = 4;

// A table of rows numbered from 0, one blob column per column of the record.
template <typename Columns>
std::string RowTable(std::string_view name, const Columns& columns) {
    std::string sql = "CREATE TABLE " + std::string(name) + "(\n    row INTEGER PRIMARY KEY";
    for (const auto& column : columns)
        sql += ",\n    " + std::string(column.journalName) + " BLOB NOT NULL";
    return sql + ");\n";
}

// "SELECT row, a, b FROM name ORDER BY row"
template <typename Columns>
std::string SelectRows(std::string_view name, const Columns& columns) {
    std::string sql = "SELECT row";
    for (const auto& column : columns)
        sql += ", " + std::string(column.journalName);
    return sql + " FROM " + std::string(name) + " ORDER BY row";
}

// "INSERT INTO name VALUES (?1, ?2, ...)"
template <typename Columns>
std::string InsertRow(std::string_view name, const Columns& columns) {
    std::string sql = "INSERT INTO " + std::string(name) + " VALUES (?1";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += ", ?" + std::to_string(i + 2);
    return sql + ")";
}

const std::string& Schema() {
    static const std::string schema =
        RowTable("work_rows", kListingColumns) + RowTable("companies", kCompanyColumns) + R"(
CREATE TABLE harvest(
    id INTEGER PRIMARY KEY CHECK (id = 1),
    keyword BLOB,
    page_counter INTEGER NOT NULL,
    search_ended INTEGER NOT NULL,
    keyword_first_row INTEGER NOT NULL,
    cursor INTEGER NOT NULL,
    visited_row INTEGER NOT NULL,
    exported_companies INTEGER NOT NULL,
    work_count_text BLOB NOT NULL,
    company_count_text BLOB NOT NULL,
    failed_pages BLOB NOT NULL DEFAULT x'',
    failed_rows BLOB NOT NULL DEFAULT x'',
    duplicates INTEGER NOT NULL DEFAULT 0,
    unreadable INTEGER NOT NULL DEFAULT 0,
    completed INTEGER NOT NULL DEFAULT 0,
    keyword_queue BLOB NOT NULL DEFAULT x'',
    queue_position INTEGER NOT NULL DEFAULT 0,
    waiting_pages BLOB NOT NULL DEFAULT x'',
    waiting_rows BLOB NOT NULL DEFAULT x'',
    earlier_failed_pages BLOB NOT NULL DEFAULT x'');
INSERT INTO harvest (id, keyword, page_counter, search_ended, keyword_first_row, cursor,
                     visited_row, exported_companies, work_count_text, company_count_text)
    VALUES (1, NULL, 0, 0, 0, -1, -1, 0, x'', x'');
PRAGMA user_version = 4;
)";
    return schema;
}

// Version 1 kept the rows of the last result page, not where the keyword's
// rows start, and knew nothing of failures and counts: its last page's rows
// stand in for the keyword's, and nothing has failed.
constexpr const char* kFromVersion1 = R"(
ALTER TABLE harvest RENAME COLUMN last_page_rows TO keyword_first_row;
UPDATE harvest SET keyword_first_row = (SELECT count(*) FROM work_rows) - keyword_first_row;
ALTER TABLE harvest ADD COLUMN failed_pages BLOB NOT NULL DEFAULT x'';
ALTER TABLE harvest ADD COLUMN failed_rows BLOB NOT NULL DEFAULT x'';
ALTER TABLE harvest ADD COLUMN duplicates INTEGER NOT NULL DEFAULT 0;
ALTER TABLE harvest ADD COLUMN unreadable INTEGER NOT NULL DEFAULT 0;
ALTER TABLE harvest ADD COLUMN completed INTEGER NOT NULL DEFAULT 0;
PRAGMA user_version = 2;
)";

// Version 2 knew no keyword queue: a single keyword.
constexpr const char* kFromVersion2 = R"(
ALTER TABLE harvest ADD COLUMN keyword_queue BLOB NOT NULL DEFAULT x'';
ALTER TABLE harvest ADD COLUMN queue_position INTEGER NOT NULL DEFAULT 0;
PRAGMA user_version = 3;
)";

// Version 3 tried a failing page again in place: nothing waited. It kept no
// listing's keyword, and forgot the pages given up on with a keyword once the
// queue went on to the next.
constexpr const char* kFromVersion3 = R"(
ALTER TABLE work_rows ADD COLUMN keyword BLOB NOT NULL DEFAULT x'';
ALTER TABLE harvest ADD COLUMN waiting_pages BLOB NOT NULL DEFAULT x'';
ALTER TABLE harvest ADD COLUMN waiting_rows BLOB NOT NULL DEFAULT x'';
ALTER TABLE harvest ADD COLUMN earlier_failed_pages BLOB NOT NULL DEFAULT x'';
PRAGMA user_version = 4;
)";

constexpr const char* kUpdateState =
    "UPDATE harvest SET keyword = ?1, page_counter = ?2, search_ended = ?3, "
    "keyword_first_row = ?4, cursor = ?5, visited_row = ?6, exported_companies = ?7, "
    "work_count_text = ?8, company_count_text = ?9, failed_pages = ?10, failed_rows = ?11, "
    "duplicates = ?12, unreadable = ?13, completed = ?14, keyword_queue = ?15, "
    "queue_position = ?16, waiting_pages = ?17, waiting_rows = ?18, earlier_failed_pages = ?19 "
    "WHERE id = 1";
constexpr const char* kSelectState =
    "SELECT keyword, page_counter, search_ended, keyword_first_row, cursor, visited_row, "
    "exported_companies, work_count_text, company_count_text, failed_pages, failed_rows, "
    "duplicates, unreadable, completed, keyword_queue, queue_position, waiting_pages, "
    "waiting_rows, earlier_failed_pages FROM harvest WHERE id = 1";

// Keywords kept as one text, a line each: a keyword is one line of what the
// user typed and holds no line break.
std::string QueueText(const std::vector<Text>& keywords) {
    std::string text;
    for (const Text& keyword : keywords) {
        if (!text.empty()) text += '\n';
        text += keyword;
    }
    return text;
}

std::vector<Text> QueueOf(std::string_view text) {
    std::vector<Text> keywords;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        keywords.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return keywords;
}

// Numbers kept as one text, separated by spaces.
template <typename Number>
std::string NumbersText(const std::vector<Number>& numbers) {
    std::string text;
    for (const Number number : numbers) {
        if (!text.empty()) text += ' ';
        text += std::to_string(number);
    }
    return text;
}

// The numbers of `text`, each from `least` to `most`; none when any is not.
std::optional<std::vector<std::int64_t>> NumbersOf(std::string_view text, std::int64_t least,
                                                   std::int64_t most) {
    std::vector<std::int64_t> numbers;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::int64_t number = 0;
        const auto [next, error] = std::from_chars(text.data() + at, text.data() + end, number);
        if (error != std::errc() || next != text.data() + end || number < least || number > most)
            return std::nullopt;
        numbers.push_back(number);
        at = end + 1;
    }
    return numbers;
}

// Pages of earlier keywords kept as one text, a line each: the page's number,
// a space and its keyword (a keyword is one line of what the user typed).
std::string KeywordPagesText(const std::vector<KeywordPage>& pages) {
    std::string text;
    for (const KeywordPage& page : pages) {
        if (!text.empty()) text += '\n';
        text += std::to_string(page.page) + ' ' + page.keyword;
    }
    return text;
}

// The pages of `text`; none when a line is not a page number and a keyword.
std::optional<std::vector<KeywordPage>> KeywordPagesOf(std::string_view text) {
    std::vector<KeywordPage> pages;
    for (const Text& line : QueueOf(text)) {
        const std::size_t space = line.find(' ');
        if (space == Text::npos) return std::nullopt;
        const auto page = NumbersOf(std::string_view(line).substr(0, space), INT32_MIN, INT32_MAX);
        if (!page || page->size() != 1) return std::nullopt;
        pages.push_back({line.substr(space + 1), static_cast<std::int32_t>(page->front())});
    }
    return pages;
}

// Rows not taken kept as one text, "row:reason" separated by spaces; a
// journal of an earlier version kept the rows alone, "row", for no reason.
std::string NotTakenText(const std::vector<NotTakenRow>& rows) {
    std::string text;
    for (const NotTakenRow& row : rows) {
        if (!text.empty()) text += ' ';
        text += std::to_string(row.row) + ':' + std::to_string(row.reason);
    }
    return text;
}

// The rows of `text`, each from 0 to `lastRow`; none when any is not.
std::optional<std::vector<NotTakenRow>> NotTakenOf(std::string_view text, std::int64_t lastRow) {
    std::vector<NotTakenRow> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view item = text.substr(at, end - at);
        const std::size_t colon = std::min(item.find(':'), item.size());
        const auto row = NumbersOf(item.substr(0, colon), 0, lastRow);
        const auto reason = colon < item.size()
                                ? NumbersOf(item.substr(colon + 1), INT32_MIN, INT32_MAX)
                                : std::make_optional(std::vector<std::int64_t>{kReasonUnknown});
        if (!row || row->size() != 1 || !reason || reason->size() != 1) return std::nullopt;
        rows.push_back({static_cast<int>(row->front()), static_cast<int>(reason->front())});
        at = end + 1;
    }
    return rows;
}

// Waiting pages kept as one text, "page:tries" separated by spaces.
std::string WaitingText(const std::vector<WaitingPage>& pages) {
    std::string text;
    for (const WaitingPage& page : pages) {
        if (!text.empty()) text += ' ';
        text += std::to_string(page.page) + ':' + std::to_string(page.tries);
    }
    return text;
}

// The waiting pages of `text`, each numbered from `least` to `most`; none
// when any is not, or is not a page with its tries.
std::optional<std::vector<WaitingPage>> WaitingOf(std::string_view text, std::int64_t least,
                                                  std::int64_t most) {
    constexpr int kMostTries = 1000;
    std::vector<WaitingPage> pages;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::size_t colon = text.find(':', at);
        if (colon >= end) return std::nullopt;
        const auto page = NumbersOf(text.substr(at, colon - at), least, most);
        const auto tries = NumbersOf(text.substr(colon + 1, end - colon - 1), 0, kMostTries);
        if (!page || page->size() != 1 || !tries || tries->size() != 1) return std::nullopt;
        pages.push_back(
            {static_cast<std::int32_t>(page->front()), static_cast<int>(tries->front())});
        at = end + 1;
    }
    return pages;
}

class JournalCategoryImpl : public std::error_category {
public:
    const char* name() const noexcept override { return "harvest journal"; }
    // The user reads these, next to the journal's path.
    std::string message(int value) const override {
        switch (static_cast<JournalFault>(value)) {
            case JournalFault::Damaged:
                return "文件已损坏";
            case JournalFault::OtherVersion:
                return "文件属于另一版本的程序";
            case JournalFault::InUse:
                return "文件正由另一个运行中的程序使用";
        }
        return "未知原因";
    }
};

// The reason for the failure `code` of `db`: the system's own when the
// system refused, else what it means for the journal.
std::error_code ErrorOf(sqlite3* db, int code) {
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return JournalFault::InUse;
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
            if (db != nullptr && sqlite3_system_errno(db) != 0) {
                return {sqlite3_system_errno(db), std::generic_category()};
            }
            if ((code & 0xFF) == SQLITE_FULL) {
                return std::make_error_code(std::errc::no_space_on_device);
            }
            return std::make_error_code(std::errc::io_error);
        default:
            return JournalFault::Damaged;
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        code_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return code_ == SQLITE_OK; }
    int PrepareCode() const { return code_; }

    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    // An empty text is an empty value, not a missing one.
    void Bind(int index, std::string_view bytes) {
        sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(),
                          static_cast<int>(bytes.size()), SQLITE_STATIC);
    }
    void BindNull(int index) { sqlite3_bind_null(statement_, index); }

    // SQLITE_ROW, SQLITE_DONE or a failure.
    int Step() { return sqlite3_step(statement_); }
    // Runs a statement that returns no rows and readies it for the next run.
    int Run() {
        const int code = Step();
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }
    void Reset() { sqlite3_reset(statement_); }

    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
    Text Bytes(int column) const {
        const void* bytes = sqlite3_column_blob(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return bytes == nullptr ? Text() : Text(static_cast<const char*>(bytes), size);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    int code_ = SQLITE_OK;
};

enum PreparedStatement {
    kBegin,
    kCommit,
    kRollback,
    kEmptyWorkRows,
    kEmptyCompanies,
    kInsertWorkRow,
    kInsertCompany,
    kUpdateStateStatement,
};

bool InRange(std::int64_t value, std::int64_t least, std::int64_t most) {
    return value >= least && value <= most;
}

// A journal missing more rows than this is not offered.
constexpr std::int64_t kMostLostRows = 100000;

// Where row `number` stands once the rows `lost` (ascending) are left out; a
// lost row's place goes to the row after it.
std::int64_t MovedUp(std::int64_t number, const std::vector<std::int64_t>& lost) {
    return number - (std::lower_bound(lost.begin(), lost.end(), number) - lost.begin());
}

// The same for a row a walk has done: a lost one gives way to the row before
// it, so that the walk still takes the row after it.
std::int64_t DoneMovedUp(std::int64_t number, const std::vector<std::int64_t>& lost) {
    return MovedUp(number, lost) - (std::binary_search(lost.begin(), lost.end(), number) ? 1 : 0);
}

}  // namespace

const std::error_category& JournalCategory() {
    static const JournalCategoryImpl category;
    return category;
}

std::error_code make_error_code(JournalFault fault) {
    return {static_cast<int>(fault), JournalCategory()};
}

struct JournalStore::Database {
    explicit Database(sqlite3* connection) : db(connection) {}
    ~Database() {
        statements.clear();
        // The last connection to close folds the log into the file and removes it.
        sqlite3_close_v2(db);
    }

    // Runs `sql`, which returns no rows.
    int Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    Statement& Prepared(int which, const char* sql) {
        if (statements.size() <= static_cast<std::size_t>(which))
            statements.resize(static_cast<std::size_t>(which) + 1);
        auto& statement = statements[static_cast<std::size_t>(which)];
        if (!statement) statement = std::make_unique<Statement>(db, sql);
        return *statement;
    }

    // Sets up the connection; a new, empty file gets the tables.
    int Prepare(std::error_code& error);
    // Closing will leave the file and its log as they are, for whoever
    // looks into a journal that was refused.
    void LeaveAsItIs() { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

    sqlite3* db;
    std::vector<std::unique_ptr<Statement>> statements;
};

// The file is read before anything is written to it, so that a file that is
// no journal of this version stays as it is. The log goes beside the file,
// synced at checkpoints only, and the file is held by this connection alone.
int JournalStore::Database::Prepare(std::error_code& error) {
    auto fail = [&](int code, std::error_code reason) {
        error = reason;
        LeaveAsItIs();
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    int code = Execute("PRAGMA locking_mode = EXCLUSIVE");
    if (code != SQLITE_OK) return fail(code, ErrorOf(db, code));
    Statement version(db,
                      "SELECT (SELECT user_version FROM pragma_user_version), "
                      "(SELECT count(*) FROM sqlite_schema)");
    code = version.Prepared() ? version.Step() : version.PrepareCode();
    if (code != SQLITE_ROW) return fail(code, ErrorOf(db, code));
    const std::int64_t userVersion = version.Integer(0);
    const std::int64_t tables = version.Integer(1);
    version.Reset();
    // Another program's database, or another version's journal.
    if (userVersion == 0 && tables != 0) return fail(SQLITE_OK, JournalFault::Damaged);
    if (userVersion < 0 || userVersion > kJournalVersion)
        return fail(SQLITE_OK, JournalFault::OtherVersion);
    // SQLite may read a damaged file and only fail a later write: every page
    // is checked before the journal is trusted.
    if (tables != 0) {
        Statement check(db, "PRAGMA quick_check(1)");
        code = check.Prepared() ? check.Step() : check.PrepareCode();
        if (code != SQLITE_ROW) return fail(code, ErrorOf(db, code));
        if (check.Bytes(0) != "ok") return fail(SQLITE_OK, JournalFault::Damaged);
    }

    Statement mode(db, "PRAGMA journal_mode = WAL");
    code = mode.Prepared() ? mode.Step() : mode.PrepareCode();
    if (code == SQLITE_ROW) code = mode.Bytes(0) == "wal" ? SQLITE_OK : SQLITE_NOTADB;
    mode.Reset();
    if (code == SQLITE_OK) code = Execute("PRAGMA synchronous = NORMAL");
    if (code == SQLITE_OK && userVersion != kJournalVersion) {
        code = Execute("BEGIN");
        if (code == SQLITE_OK && userVersion == 0) code = Execute(Schema().c_str());
        if (code == SQLITE_OK && userVersion == 1) code = Execute(kFromVersion1);
        if (code == SQLITE_OK && userVersion >= 1 && userVersion <= 2)
            code = Execute(kFromVersion2);
        if (code == SQLITE_OK && userVersion >= 1) code = Execute(kFromVersion3);
        if (code == SQLITE_OK) code = Execute("COMMIT");
        if (code != SQLITE_OK) Execute("ROLLBACK");
    }
    return code == SQLITE_OK ? code : fail(code, ErrorOf(db, code));
}

JournalStore::JournalStore(std::unique_ptr<Database> database) : database_(std::move(database)) {}

JournalStore::~JournalStore() = default;

std::unique_ptr<JournalStore> JournalStore::Open(const std::filesystem::path& path,
                                                 std::error_code& error) {
    error.clear();
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
        // Created by us first, so that only the user may read it; SQLite would
        // let everybody.
        CreateNewFile(path, 0600, error);
        if (error) return nullptr;
    }
    sqlite3* db = nullptr;
    // SQLite takes its file names in UTF-8 on every system.
    const std::u8string utf8 = path.u8string();
    const std::string name(utf8.begin(), utf8.end());
    const int code = sqlite3_open_v2(
        name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
        nullptr);
    auto database = std::make_unique<Database>(db);
    if (code != SQLITE_OK) {
        error = ErrorOf(db, code);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    if (database->Prepare(error) != SQLITE_OK) return nullptr;
    return std::unique_ptr<JournalStore>(new JournalStore(std::move(database)));
}

std::optional<JournalContents> JournalStore::Read(std::error_code& error) {
    error.clear();
    sqlite3* db = database_->db;
    JournalContents contents;
    auto fail = [&](int code) {
        error = code == SQLITE_OK ? make_error_code(JournalFault::Damaged) : ErrorOf(db, code);
        database_->Execute("ROLLBACK");
        database_->LeaveAsItIs();
        return std::nullopt;
    };
    int code = database_->Execute("BEGIN");
    if (code != SQLITE_OK) return fail(code);

    Statement state(db, kSelectState);
    if (!state.Prepared()) return fail(state.PrepareCode());
    code = state.Step();
    if (code != SQLITE_ROW) return fail(code == SQLITE_DONE ? SQLITE_OK : code);
    JournalState& s = contents.state;
    if (!state.IsNull(0)) s.keyword = state.Bytes(0);
    const std::int64_t page = state.Integer(1);
    const std::int64_t ended = state.Integer(2);
    std::int64_t keywordFirstRow = state.Integer(3);
    std::int64_t cursor = state.Integer(4);
    std::int64_t visited = state.Integer(5);
    std::int64_t exported = state.Integer(6);
    s.workCountText = state.Bytes(7);
    s.companyCountText = state.Bytes(8);
    const Text failedPagesText = state.Bytes(9);
    const Text failedRowsText = state.Bytes(10);
    const std::int64_t duplicates = state.Integer(11);
    const std::int64_t unreadable = state.Integer(12);
    const std::int64_t completed = state.Integer(13);
    std::vector<Text> queue = QueueOf(state.Bytes(14));
    const std::int64_t queuePosition = state.Integer(15);
    const Text waitingPagesText = state.Bytes(16);
    const Text waitingRowsText = state.Bytes(17);
    const Text earlierFailedText = state.Bytes(18);

    // Rows are numbered from 0; the numbers of those missing go to `lost`.
    auto readRows = [&](const char* sql, int columns, JournalRows& rows,
                        std::vector<std::int64_t>& lost) {
        Statement select(db, sql);
        if (!select.Prepared()) return select.PrepareCode();
        int step = SQLITE_OK;
        std::int64_t expected = 0;
        while ((step = select.Step()) == SQLITE_ROW) {
            const std::int64_t number = select.Integer(0);
            if (number < expected) return SQLITE_OK;
            if (number - expected > kMostLostRows - static_cast<std::int64_t>(lost.size()))
                return SQLITE_OK;
            for (; expected < number; ++expected)
                lost.push_back(expected);
            ++expected;
            auto& row = rows.emplace_back();
            row.reserve(static_cast<std::size_t>(columns));
            for (int column = 1; column <= columns; ++column)
                row.push_back(select.Bytes(column));
        }
        return step == SQLITE_DONE ? SQLITE_DONE : step;
    };
    static const std::string selectWorkRows = SelectRows("work_rows", kListingColumns);
    static const std::string selectCompanies = SelectRows("companies", kCompanyColumns);
    std::vector<std::int64_t> lostWorkRows;
    std::vector<std::int64_t> lostCompanies;
    code = readRows(selectWorkRows.c_str(), kJournalWorkColumns, contents.workRows, lostWorkRows);
    if (code != SQLITE_DONE) return fail(code);
    code = readRows(selectCompanies.c_str(), kJournalCompanyColumns, contents.companies,
                    lostCompanies);
    if (code != SQLITE_DONE) return fail(code);
    database_->Execute("COMMIT");
    contents.lostRows = static_cast<int>(lostWorkRows.size() + lostCompanies.size());

    // The state is checked against the rows as they were numbered, then
    // follows the rows that moved up.
    const auto workRows = static_cast<std::int64_t>(contents.workRows.size() + lostWorkRows.size());
    const auto companies =
        static_cast<std::int64_t>(contents.companies.size() + lostCompanies.size());
    const auto failedPages = NumbersOf(failedPagesText, INT32_MIN, INT32_MAX);
    auto failedRows = NotTakenOf(failedRowsText, workRows - 1);
    const auto waitingPages = WaitingOf(waitingPagesText, INT32_MIN, INT32_MAX);
    auto earlierFailed = KeywordPagesOf(earlierFailedText);
    auto waitingRows = WaitingOf(waitingRowsText, 0, workRows - 1);
    if (!InRange(page, INT32_MIN, INT32_MAX) || !InRange(ended, 0, 1) ||
        !InRange(keywordFirstRow, 0, workRows) || !InRange(cursor, -1, workRows - 1) ||
        !InRange(visited, -1, workRows - 1) || !InRange(exported, 0, companies) || !failedPages ||
        !failedRows || !waitingPages || !waitingRows || !earlierFailed ||
        !InRange(duplicates, 0, INT32_MAX) || !InRange(unreadable, 0, INT32_MAX) ||
        !InRange(completed, 0, 1) ||
        !InRange(queuePosition, 0, std::max<std::int64_t>(0, std::ssize(queue) - 1))) {
        return fail(SQLITE_OK);
    }
    keywordFirstRow = MovedUp(keywordFirstRow, lostWorkRows);
    cursor = DoneMovedUp(cursor, lostWorkRows);
    visited = DoneMovedUp(visited, lostWorkRows);
    exported = MovedUp(exported, lostCompanies);
    // A failed row that was lost is not taken again.
    std::erase_if(*failedRows, [&](const NotTakenRow& row) {
        return std::binary_search(lostWorkRows.begin(), lostWorkRows.end(), row.row);
    });
    for (NotTakenRow& row : *failedRows)
        row.row = static_cast<int>(MovedUp(row.row, lostWorkRows));
    std::erase_if(*waitingRows, [&](const WaitingPage& row) {
        return std::binary_search(lostWorkRows.begin(), lostWorkRows.end(), row.page);
    });
    for (WaitingPage& row : *waitingRows)
        row.page = static_cast<std::int32_t>(MovedUp(row.page, lostWorkRows));
    s.pageCounter = static_cast<std::int32_t>(page);
    s.searchEnded = ended == 1;
    s.keywordFirstRow = static_cast<int>(keywordFirstRow);
    s.failedPages.assign(failedPages->begin(), failedPages->end());
    s.failedRows = std::move(*failedRows);
    s.waitingPages = *waitingPages;
    s.earlierFailedPages = std::move(*earlierFailed);
    s.waitingRows = std::move(*waitingRows);
    s.duplicates = static_cast<int>(duplicates);
    s.unreadable = static_cast<int>(unreadable);
    s.completed = completed == 1;
    s.keywordQueue = std::move(queue);
    s.queuePosition = static_cast<int>(queuePosition);
    s.cursor = static_cast<int>(cursor);
    s.visitedRow = static_cast<int>(visited);
    s.exportedCompanies = static_cast<int>(exported);
    return contents;
}

std::error_code JournalStore::Write(const JournalChange& change) {
    Database& d = *database_;
    auto run = [&](int which, const char* sql) {
        Statement& statement = d.Prepared(which, sql);
        return statement.Prepared() ? statement.Run() : statement.PrepareCode();
    };
    auto insertRows = [&](int which, const char* sql, int first, const JournalRows& rows,
                          int columns) {
        Statement& insert = d.Prepared(which, sql);
        if (!insert.Prepared()) return insert.PrepareCode();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            insert.Bind(1, static_cast<std::int64_t>(first) + static_cast<std::int64_t>(i));
            for (int column = 0; column < columns; ++column) {
                const auto at = static_cast<std::size_t>(column);
                insert.Bind(column + 2, at < rows[i].size() ? std::string_view(rows[i][at])
                                                            : std::string_view());
            }
            if (const int code = insert.Run(); code != SQLITE_OK) return code;
        }
        return SQLITE_OK;
    };
    auto updateState = [&] {
        Statement& update = d.Prepared(kUpdateStateStatement, kUpdateState);
        if (!update.Prepared()) return update.PrepareCode();
        const JournalState& s = change.state;
        if (s.keyword) {
            update.Bind(1, *s.keyword);
        } else {
            update.BindNull(1);
        }
        update.Bind(2, std::int64_t{s.pageCounter});
        update.Bind(3, std::int64_t{s.searchEnded ? 1 : 0});
        update.Bind(4, std::int64_t{s.keywordFirstRow});
        update.Bind(5, std::int64_t{s.cursor});
        update.Bind(6, std::int64_t{s.visitedRow});
        update.Bind(7, std::int64_t{s.exportedCompanies});
        update.Bind(8, s.workCountText);
        update.Bind(9, s.companyCountText);
        const std::string failedPages = NumbersText(s.failedPages);
        const std::string failedRows = NotTakenText(s.failedRows);
        update.Bind(10, failedPages);
        update.Bind(11, failedRows);
        update.Bind(12, std::int64_t{s.duplicates});
        update.Bind(13, std::int64_t{s.unreadable});
        update.Bind(14, std::int64_t{s.completed ? 1 : 0});
        const std::string queue = QueueText(s.keywordQueue);
        update.Bind(15, queue);
        update.Bind(16, std::int64_t{s.queuePosition});
        const std::string waitingPages = WaitingText(s.waitingPages);
        const std::string waitingRows = WaitingText(s.waitingRows);
        update.Bind(17, waitingPages);
        update.Bind(18, waitingRows);
        const std::string earlierFailed = KeywordPagesText(s.earlierFailedPages);
        update.Bind(19, earlierFailed);
        return update.Run();
    };

    int code = run(kBegin, "BEGIN");
    if (code == SQLITE_OK && change.emptyFirst) code = run(kEmptyWorkRows, "DELETE FROM work_rows");
    if (code == SQLITE_OK && (change.emptyFirst || change.emptyCompaniesFirst))
        code = run(kEmptyCompanies, "DELETE FROM companies");
    static const std::string insertWorkRow = InsertRow("work_rows", kListingColumns);
    static const std::string insertCompany = InsertRow("companies", kCompanyColumns);
    if (code == SQLITE_OK) {
        code = insertRows(kInsertWorkRow, insertWorkRow.c_str(), change.firstWorkRow,
                          change.workRows, kJournalWorkColumns);
    }
    if (code == SQLITE_OK) {
        code = insertRows(kInsertCompany, insertCompany.c_str(), change.firstCompany,
                          change.companies, kJournalCompanyColumns);
    }
    if (code == SQLITE_OK) code = updateState();
    if (code == SQLITE_OK) code = run(kCommit, "COMMIT");
    if (code == SQLITE_OK) return {};
    const std::error_code error = ErrorOf(d.db, code);
    if (!sqlite3_get_autocommit(d.db)) run(kRollback, "ROLLBACK");
    // Whoever looks into it finds it as the write found it.
    if (error == JournalFault::Damaged) d.LeaveAsItIs();
    return error;
}

std::error_code JournalStore::Sync() {
    const int code = sqlite3_wal_checkpoint_v2(database_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                               nullptr, nullptr);
    return code == SQLITE_OK ? std::error_code() : ErrorOf(database_->db, code);
}

void RemoveJournal(const std::filesystem::path& path) {
    for (const char* ending : {"", "-wal", "-shm"})
        RemoveFile(path.string() + ending);
    SyncFolder(path.parent_path());
}

std::filesystem::path MoveJournalAside(const std::filesystem::path& path, const std::string& tag,
                                       std::error_code& error) {
    std::string aside = path.string() + "." + tag;
    std::error_code ignored;
    for (int n = 2;
         std::filesystem::exists(std::filesystem::symlink_status(aside, ignored)) ||
         std::filesystem::exists(std::filesystem::symlink_status(aside + "-wal", ignored));
         ++n) {
        aside = path.string() + "." + tag + "-" + std::to_string(n);
    }
    error = RenameFile(path, aside);
    if (error) return {};
    // The log goes with the file it belongs to; the index beside it is rebuilt
    // from the log by whoever opens the file.
    RenameFile(path.string() + "-wal", aside + "-wal");
    RemoveFile(path.string() + "-shm");
    SyncFolder(path.parent_path());
    return aside;
}

}  // namespace lodexa
