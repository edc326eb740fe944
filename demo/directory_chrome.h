#pragma once
// What every page of the demo directory carries around its content: head and
// style sheet, top bar, search box, trade navigation and footer.

#include <string>
#include <string_view>

namespace lodexa::demo {

inline constexpr std::string_view kDirectoryName = "Lodexa 演示名录";

// From the doctype to the opening of the page's main area.
void AppendDirectoryHead(std::string& page, std::string_view title, std::string_view keyword);

// Every trade with a search link for each of its products.
void AppendTradeNavigation(std::string& page);

// Closes the main area, adds the footer and ends the page.
void AppendDirectoryFoot(std::string& page);

}  // namespace lodexa::demo
