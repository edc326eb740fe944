// Writes the fuzz targets' first inputs into the folder named on the command
// line, one folder a target: pages of the demo directory as the site serves
// them, the same pages in GBK, and a journal of a harvest of them.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "demo/company_page.h"
#include "demo/directory.h"
#include "demo/search_page.h"
#include "platform/codepage.h"
#include "platform/journal_store.h"

namespace {

namespace fs = std::filesystem;
using lodexa::demo::Company;

void Write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> ResultPages(const lodexa::demo::Directory& directory) {
    std::vector<std::string> pages;
    const std::vector<int> ids = directory.Search("");
    // A full page, a last page of a few listings, and a page past the end.
    for (const std::size_t listings : {std::size_t{20}, std::size_t{3}, std::size_t{0}}) {
        lodexa::demo::SearchPageContent content;
        content.host = "127.0.0.1:8357";
        content.keyword = "医疗器械";
        content.page = static_cast<long long>(pages.size()) + 1;
        content.total = ids.size();
        for (std::size_t i = 0; i < listings; ++i)
            content.listings.push_back(directory.Find(ids[i]));
        pages.push_back(lodexa::demo::RenderSearchPage(content));
    }
    return pages;
}

std::vector<std::string> CompanyPages(const lodexa::demo::Directory& directory) {
    std::vector<std::string> pages;
    // The rough edges lie on different ids: an empty field, a carriage
    // return in a value, a short title.
    for (const int id : {1, 5, 12, 37}) {
        const Company& company = *directory.Find(id);
        pages.push_back(lodexa::demo::RenderCompanyPage(company, directory.SameTrade(company, 3)));
    }
    return pages;
}

void WriteJournal(const fs::path& file, const lodexa::demo::Directory& directory) {
    fs::create_directories(file.parent_path());
    lodexa::RemoveJournal(file);
    std::error_code error;
    auto store = lodexa::JournalStore::Open(file, error);
    if (!store) return;
    lodexa::JournalChange change;
    for (int id = 1; id <= 5; ++id) {
        const Company& company = *directory.Find(id);
        change.workRows.push_back(
            {lodexa::GbkFromUtf8(company.title),
             "http://127.0.0.1:8357/company/" + std::to_string(id) + ".html"});
        change.companies.push_back({lodexa::GbkFromUtf8(company.name),
                                    lodexa::GbkFromUtf8(company.contact), company.telephone,
                                    company.mobile, company.fax, company.email,
                                    lodexa::GbkFromUtf8(company.address)});
    }
    change.state.keyword = lodexa::GbkFromUtf8("医疗器械");
    change.state.pageCounter = 1;
    change.state.cursor = 4;
    change.state.visitedRow = 4;
    store->Write(change);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path out = argv[1];
    const lodexa::demo::Directory directory(200);
    int n = 0;
    for (const std::string& page : ResultPages(directory)) {
        const std::string name = "demo-" + std::to_string(++n);
        Write(out / "result_page_fuzz" / name, page);
        Write(out / "regex_fuzz" / name, page + '\0');
        Write(out / "codepage_fuzz" / name, page);
    }
    for (const std::string& page : CompanyPages(directory)) {
        const std::string name = "demo-" + std::to_string(++n);
        Write(out / "company_page_fuzz" / name, page);
        Write(out / "regex_fuzz" / name, page + '\1');
        Write(out / "codepage_fuzz" / (name + "-gbk"), lodexa::GbkFromUtf8(page));
    }
    WriteJournal(out / "journal_fuzz" / "demo-journal", directory);
    return 0;
}
