// CaseName: names each case of a parameterised test after the case's own `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qttest {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& testCase) const {
        return testCase.param.name;
    }
};

} // namespace qttest
