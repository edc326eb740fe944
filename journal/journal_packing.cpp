/*
 * Turns a StepChange into bytes and reads them back as a JournalChange. Each number is written as
 * a native int64, and each text as its byte count followed by its bytes. PackChange adds up the
 * exact size first, grows the buffer once, and then lets Packer copy every field through a raw
 * cursor. UnpackChange reads the fields in the same order and moves the view past each one, so
 * repeated calls take successive changes. The packing order, the size sums and the unpacking order
 * must all change together.
 */
#include "journal/journal_packing.h"

#include <cstdint>
#include <cstring>

namespace lodexa {
namespace {

// Writes into room made beforehand: one resize per change, then plain copies.
class Packer {
public:
    // `at` must point at room already made for everything written: no write checks the end, so the
    // caller's size sum has to match exactly.
    explicit Packer(char* at) : at_(at) {}

    // Copied with memcpy because after a text the cursor has no particular alignment; the bytes
    // are in host order, which only this process reads back.
    void Number(std::int64_t number) {
        std::memcpy(at_, &number, sizeof number);
        at_ += sizeof number;
    }
    void Bytes(std::string_view text) {
        Number(static_cast<std::int64_t>(text.size()));
        // An empty keyword has no bytes to copy, and may have no storage.
        if (text.empty()) return;
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    // A count comes first, then each text with its own length, which is what TextsSize adds up.
    void Texts(const std::vector<Text>& texts) {
        Number(static_cast<std::int64_t>(texts.size()));
        for (const Text& text : texts)
            Bytes(text);
    }
    // Each element is widened to int64 whatever its type; UnpackNumbers narrows it back to the
    // type the reader asks for.
    template <typename Value>
    void Numbers(const std::vector<Value>& numbers) {
        Number(static_cast<std::int64_t>(numbers.size()));
        for (const Value number : numbers)
            Number(number);
    }
    void KeywordPages(const std::vector<KeywordPage>& pages) {
        Number(static_cast<std::int64_t>(pages.size()));
        for (const KeywordPage& page : pages) {
            Number(page.page);
            Bytes(page.keyword);
        }
    }
    void NotTaken(const std::vector<NotTakenRow>& rows) {
        Number(static_cast<std::int64_t>(rows.size()));
        for (const NotTakenRow& row : rows) {
            Number(row.row);
            Number(row.reason);
        }
    }
    void Waiting(const std::vector<WaitingPage>& pages) {
        Number(static_cast<std::int64_t>(pages.size()));
        for (const WaitingPage& page : pages) {
            Number(page.page);
            Number(page.tries);
        }
    }
    // Writes the index of the first row, the number of rows from there, the column count, then
    // every cell row by row. For 5 rows, `first` 3 and 4 columns, that is 3, 2, 4 and then 8
    // texts. When `first` equals the row count, only the three numbers go out.
    void Rows(const ReportList& list, int first) {
        Number(first);
        Number(list.RowCount() - first);
        Number(list.ColumnCount());
        for (int row = first; row < list.RowCount(); ++row) {
            for (int column = 0; column < list.ColumnCount(); ++column)
                Bytes(list.GetCellText(row, column));
        }
    }

private:
    char* at_;
};

constexpr std::size_t kNumber = sizeof(std::int64_t);

// Mirrors Rows byte for byte: three leading numbers plus a length and the bytes for each cell. The
// example above takes 24 + 8×8 = 88 bytes before the cell texts.
std::size_t RowsSize(const ReportList& list, int first) {
    std::size_t size = 3 * kNumber;
    for (int row = first; row < list.RowCount(); ++row) {
        for (int column = 0; column < list.ColumnCount(); ++column)
            size += kNumber + list.GetCellText(row, column).size();
    }
    return size;
}

std::size_t TextsSize(const std::vector<Text>& texts) {
    std::size_t size = kNumber;
    for (const Text& text : texts)
        size += kNumber + text.size();
    return size;
}

// Two numbers per page, the page and the keyword's length, plus the keyword's bytes.
std::size_t KeywordPagesSize(const std::vector<KeywordPage>& pages) {
    std::size_t size = kNumber;
    for (const KeywordPage& page : pages)
        size += 2 * kNumber + page.keyword.size();
    return size;
}

// An absent keyword packs as an empty text; the separate has-keyword flag tells it apart from an
// empty one.
std::string_view Keyword(const StepChange& change) {
    return change.search.keyword ? std::string_view(*change.search.keyword) : std::string_view();
}

// Takes the next 8 bytes and moves the view past them, so the view must still hold a whole change
// as PackChange wrote it.
std::int64_t UnpackNumber(std::string_view& bytes) {
    std::int64_t number = 0;
    std::memcpy(&number, bytes.data(), sizeof number);
    bytes.remove_prefix(sizeof number);
    return number;
}

int UnpackInt(std::string_view& bytes) {
    return static_cast<int>(UnpackNumber(bytes));
}

template <typename Value>
std::vector<Value> UnpackNumbers(std::string_view& bytes) {
    // The count is read first and sizes the vector, then each element is read in order.
    std::vector<Value> numbers(static_cast<std::size_t>(UnpackNumber(bytes)));
    for (Value& number : numbers)
        number = static_cast<Value>(UnpackNumber(bytes));
    return numbers;
}

std::vector<NotTakenRow> UnpackNotTaken(std::string_view& bytes) {
    std::vector<NotTakenRow> rows(static_cast<std::size_t>(UnpackNumber(bytes)));
    for (NotTakenRow& row : rows) {
        row.row = UnpackInt(bytes);
        row.reason = UnpackInt(bytes);
    }
    return rows;
}

std::vector<WaitingPage> UnpackWaiting(std::string_view& bytes) {
    std::vector<WaitingPage> pages(static_cast<std::size_t>(UnpackNumber(bytes)));
    for (WaitingPage& page : pages) {
        page.page = static_cast<std::int32_t>(UnpackNumber(bytes));
        page.tries = UnpackInt(bytes);
    }
    return pages;
}

Text UnpackText(std::string_view& bytes) {
    const auto size = static_cast<std::size_t>(UnpackNumber(bytes));
    Text text(bytes.substr(0, size));
    bytes.remove_prefix(size);
    return text;
}

std::vector<KeywordPage> UnpackKeywordPages(std::string_view& bytes) {
    std::vector<KeywordPage> pages(static_cast<std::size_t>(UnpackNumber(bytes)));
    for (KeywordPage& page : pages) {
        page.page = static_cast<std::int32_t>(UnpackNumber(bytes));
        page.keyword = UnpackText(bytes);
    }
    return pages;
}

std::vector<Text> UnpackTexts(std::string_view& bytes) {
    std::vector<Text> texts(static_cast<std::size_t>(UnpackNumber(bytes)));
    for (Text& text : texts)
        text = UnpackText(bytes);
    return texts;
}

// Returns the first row's index.
int UnpackRows(std::string_view& bytes, JournalRows& rows) {
    // The three leading numbers are in the order Rows wrote them.
    const int first = UnpackInt(bytes);
    const int count = UnpackInt(bytes);
    const int columns = UnpackInt(bytes);
    rows.resize(static_cast<std::size_t>(count));
    for (auto& row : rows) {
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column)
            row.push_back(UnpackText(bytes));
    }
    return first;
}

}  // namespace

void PackChange(const StepChange& change, std::string& bytes) {
    const std::string_view workCount = change.status.StatusText(StatusPart::WorkCount);
    const std::string_view companyCount = change.status.StatusText(StatusPart::CompanyCount);
    // The fixed 19 numbers are: two empty flags, the keyword flag and its length, the page
    // counter, the ended flag, the keyword's first row, three counts (failed pages, search waiting
    // pages, not-taken rows), cursor, visited row, the waiting-rows count, duplicates, unreadable,
    // completed, the exported count and the two status-text lengths. Each failed page adds one
    // number; each not-taken row and each waiting page or row adds two. The final kNumber is the
    // queue position.
    const std::size_t size =
        RowsSize(change.workList, change.firstWorkRow) +
        RowsSize(change.companyList, change.firstCompany) +
        KeywordPagesSize(change.search.earlierFailedPages) +
        (19 + change.search.failedPages.size() +
         2 * (change.companyWalk.notTaken.size() + change.search.waitingPages.size() +
              change.companyWalk.waitingRows.size())) *
            kNumber +
        Keyword(change).size() + workCount.size() + companyCount.size() +
        TextsSize(change.queue.Keywords()) + kNumber;
    // The change is appended after any changes still waiting in the buffer, so one buffer can hold
    // a batch that is unpacked in turn.
    const std::size_t at = bytes.size();
    bytes.resize(at + size);
    Packer pack(bytes.data() + at);
    // Every field from here on must keep the order in which UnpackChange reads it.
    pack.Number(change.emptyFirst);
    pack.Number(change.emptyCompaniesFirst);
    pack.Rows(change.workList, change.firstWorkRow);
    pack.Rows(change.companyList, change.firstCompany);
    pack.Number(change.search.keyword.has_value());
    pack.Bytes(Keyword(change));
    pack.Number(change.search.pageCounter);
    pack.Number(change.search.ended);
    pack.Number(change.search.keywordFirstRow);
    pack.Numbers(change.search.failedPages);
    pack.KeywordPages(change.search.earlierFailedPages);
    pack.Waiting(change.search.waitingPages);
    pack.Number(change.companyWalk.cursor);
    pack.Number(change.companyWalk.visitedRow);
    pack.NotTaken(change.companyWalk.notTaken);
    pack.Waiting(change.companyWalk.waitingRows);
    pack.Number(change.companyWalk.duplicates);
    pack.Number(change.companyWalk.unreadable);
    pack.Number(change.completed);
    pack.Number(change.exportedCompanies);
    pack.Bytes(workCount);
    pack.Bytes(companyCount);
    pack.Texts(change.queue.Keywords());
    pack.Number(change.queue.Position());
}

// Takes one change off the front of `bytes`; the writer calls it until the view is empty.
JournalChange UnpackChange(std::string_view& bytes) {
    JournalChange change;
    change.emptyFirst = UnpackNumber(bytes) != 0;
    change.emptyCompaniesFirst = UnpackNumber(bytes) != 0;
    change.firstWorkRow = UnpackRows(bytes, change.workRows);
    change.firstCompany = UnpackRows(bytes, change.companies);
    JournalState& state = change.state;
    // The keyword's bytes are always there, even when empty, so they are read before the flag
    // decides whether to keep them.
    const bool hasKeyword = UnpackNumber(bytes) != 0;
    Text keyword = UnpackText(bytes);
    if (hasKeyword) state.keyword = std::move(keyword);
    state.pageCounter = static_cast<std::int32_t>(UnpackNumber(bytes));
    state.searchEnded = UnpackNumber(bytes) != 0;
    state.keywordFirstRow = UnpackInt(bytes);
    state.failedPages = UnpackNumbers<std::int32_t>(bytes);
    state.earlierFailedPages = UnpackKeywordPages(bytes);
    state.waitingPages = UnpackWaiting(bytes);
    state.cursor = UnpackInt(bytes);
    state.visitedRow = UnpackInt(bytes);
    state.failedRows = UnpackNotTaken(bytes);
    state.waitingRows = UnpackWaiting(bytes);
    state.duplicates = UnpackInt(bytes);
    state.unreadable = UnpackInt(bytes);
    state.completed = UnpackNumber(bytes) != 0;
    state.exportedCompanies = UnpackInt(bytes);
    state.workCountText = UnpackText(bytes);
    state.companyCountText = UnpackText(bytes);
    state.keywordQueue = UnpackTexts(bytes);
    state.queuePosition = UnpackInt(bytes);
    return change;
}

}  // namespace lodexa
