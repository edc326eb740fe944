/*
 * Holds the generated companies and searches them. The constructor lower-cases each company's
 * name, trade and products into one search text, and Search matches every keyword word as a
 * substring of it, placing second listings a fixed distance after the first. Find and SameTrade
 * rely on company k + 1 sitting at index k.
 */
#include "demo/directory.h"

#include <deque>
#include <utility>

#include "demo/ascii_case.h"
#include "demo/company_generator.h"
#include "demo/rough_edges.h"

namespace lodexa::demo {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits at spaces, tabs and line breaks, and runs of them make no empty words, so a blank keyword
// gives no words and Search then finds every company.
std::vector<std::string> KeywordWords(std::string_view keyword) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < keyword.size()) {
        while (at < keyword.size() && IsSpace(keyword[at]))
            ++at;
        std::size_t end = at;
        while (end < keyword.size() && !IsSpace(keyword[end]))
            ++end;
        if (end > at) words.push_back(Utf8AsciiLower(keyword.substr(at, end - at)));
        at = end;
    }
    return words;
}

// Fields are joined by a line break, which no word holds, so a word never
// matches across two fields.
std::string SearchText(const Company& company) {
    std::string text = company.name + "\n" + company.industry;
    for (const std::string& product : company.products)
        text += "\n" + product;
    return Utf8AsciiLower(text);
}

}  // namespace

Directory::Directory(int companyCount) : companies_(GenerateCompanies(companyCount)) {
    searchTexts_.reserve(companies_.size());
    for (const Company& company : companies_)
        searchTexts_.push_back(SearchText(company));
}

const Company* Directory::Find(long long id) const {
    if (id < 1 || id > static_cast<long long>(companies_.size())) return nullptr;
    return &companies_[static_cast<std::size_t>(id - 1)];
}

std::vector<int> Directory::Search(std::string_view keyword) const {
    const std::vector<std::string> words = KeywordWords(keyword);
    std::vector<int> ids;
    // Second listings wait here until their place comes up.
    std::deque<std::pair<std::size_t, int>> repeats;
    // Targets only grow, each being a listing's index plus kRepeatDistance, so the deque stays in
    // order and only its front needs checking.
    auto placeRepeats = [&] {
        while (!repeats.empty() && repeats.front().first <= ids.size()) {
            ids.push_back(repeats.front().second);
            repeats.pop_front();
        }
    };
    for (std::size_t i = 0; i < companies_.size(); ++i) {
        bool found = true;
        for (const std::string& word : words) {
            if (searchTexts_[i].find(word) == std::string::npos) {
                found = false;
                break;
            }
        }
        if (!found) continue;
        placeRepeats();
        const int id = companies_[i].id;
        ids.push_back(id);
        // A first listing at index 4 is repeated at index 4 + kRepeatDistance; repeats still
        // waiting when the scan ends are appended last.
        if (IsListedTwice(id)) repeats.emplace_back(ids.size() - 1 + kRepeatDistance, id);
    }
    for (const auto& repeat : repeats)
        ids.push_back(repeat.second);
    return ids;
}

std::vector<const Company*> Directory::SameTrade(const Company& company, std::size_t count) const {
    std::vector<const Company*> out;
    const std::size_t size = companies_.size();
    // Index id is the company just after this one; size - 1 steps wrap round without reaching its
    // own index id - 1, and the last company starts from index 0.
    const auto start = static_cast<std::size_t>(company.id);
    for (std::size_t step = 0; step + 1 < size && out.size() < count; ++step) {
        const Company& other = companies_[(start + step) % size];
        if (other.industry == company.industry) out.push_back(&other);
    }
    return out;
}

}  // namespace lodexa::demo
