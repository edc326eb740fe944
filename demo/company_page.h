#pragma once
// A company's page in the directory: its contact block in the markup the
// harvester's company-page pattern reads, and everything a real page has
// around it.

#include <span>
#include <string>

#include "demo/company.h"

namespace lodexa::demo {

std::string RenderCompanyPage(const Company& company, std::span<const Company* const> sameTrade);

}  // namespace lodexa::demo
