#pragma once
// Names each instance of a parameterised test after its case's `what` ("junk throughout"
// becomes junk_throughout), so that ctest lists every case and a failure says which it was.
//   INSTANTIATE_TEST_SUITE_P(Files, DamagedRecordsTest, ::testing::ValuesIn(kCases), CaseName());

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        const std::string what(info.param.what);
        std::string name;
        for (char c : what) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name.empty() ? std::to_string(info.index) : name;
    }
};
