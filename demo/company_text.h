#pragma once
// Prose about a company that its listing and its page share.

#include <string>
#include <string_view>

#include "demo/company.h"

namespace lodexa::demo {

// The products joined by `separator`.
std::string ProductList(const Company& company, std::string_view separator);

// Two sentences of self-description, as companies write them.
std::string CompanyIntro(const Company& company);

// Years of membership shown beside the name, 1 to 12.
int MemberYears(const Company& company);

}  // namespace lodexa::demo
