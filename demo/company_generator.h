#pragma once
// Makes the demo directory's companies: the same ones on every run and every
// machine, and the first N of a larger set are the set of N.

#include <vector>

#include "demo/company.h"

namespace lodexa::demo {

// Companies 1 to `count`, in order (element k holds company k + 1).
std::vector<Company> GenerateCompanies(int count);

}  // namespace lodexa::demo
