#pragma once
// The demo directory's data: its companies and its keyword search.

#include <string>
#include <string_view>
#include <vector>

#include "demo/company.h"

namespace lodexa::demo {

inline constexpr int kListingsPerPage = 20;

class Directory {
public:
    explicit Directory(int companyCount);

    const std::vector<Company>& Companies() const { return companies_; }

    // The company with this id, or nullptr.
    const Company* Find(long long id) const;

    // Ids of the companies a keyword finds, in listing order. The keyword is
    // split at spaces; a company is found when every word occurs in its name,
    // trade or one of its products, ASCII letters in any case. A keyword
    // without words finds every company. Companies listed twice appear twice.
    std::vector<int> Search(std::string_view keyword) const;

    // Up to `count` other companies of the same trade, those after it first.
    std::vector<const Company*> SameTrade(const Company& company, std::size_t count) const;

private:
    std::vector<Company> companies_;
    std::vector<std::string> searchTexts_;  // per company, lower-cased
};

}  // namespace lodexa::demo
