#pragma once
// A result page of the directory's keyword search.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "demo/company.h"

namespace lodexa::demo {

struct SearchPageContent {
    std::string_view host;  // as the request named the site; the listings link there
    std::string_view keyword;
    long long page = 1;
    std::size_t total = 0;                 // listings of the keyword on all pages
    std::vector<const Company*> listings;  // of this page; none past the last page
};

std::string RenderSearchPage(const SearchPageContent& content);

}  // namespace lodexa::demo
