#pragma once
// The maker's own pages, which the program opens in the browser, and the pages
// the site answers for addresses it does not have and while it is down.

#include <string>

namespace lodexa::demo {

std::string RenderMakerHomePage();
std::string RenderBannerPage();
std::string RenderNotFoundPage();
std::string RenderServiceUnavailablePage();

}  // namespace lodexa::demo
