#pragma once
// Names table cases after their `name` field, so a failing row says which it is.

#include <gtest/gtest.h>

#include <string>

namespace lodexa::testing {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        return std::string(row.param.name);
    }
};

}  // namespace lodexa::testing
