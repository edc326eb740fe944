#pragma once
// The maker's own pages, which the program opens in the browser, and the page
// the site answers for addresses it does not have.

#include <string>

namespace lodexa::demo {

std::string RenderMakerHomePage();
std::string RenderBannerPage();
std::string RenderNotFoundPage();

}  // namespace lodexa::demo
