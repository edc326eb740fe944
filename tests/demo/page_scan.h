#pragma once
// Reads pages the way the harvesters' two patterns do: "." never crosses a
// line feed, "[\s]*?" bridges white space, a group is as short as the rest of
// the pattern allows.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lodexa::testing {

struct Listing {
    std::string address;
    std::string title;
};

// Every match of the search-result pattern, in page order.
std::vector<Listing> ScanListings(std::string_view page);

// The eight groups of the first match of the company-page pattern.
std::optional<std::array<std::string, 8>> ScanCompanyBlock(std::string_view page);

}  // namespace lodexa::testing
