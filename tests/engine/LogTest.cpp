#include "engine/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, FormatsLinesAndCaptureRestoresThePreviousSink) {
    std::vector<std::string> outer;
    eng::LogSink before = eng::SetLogSink([&](const std::string& l) { outer.push_back(l); });
    {
        eng::LogCapture capture;
        eng::Log("user id %s, try %d\n", "u42", 3);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0], "user id u42, try 3");
    }
    eng::Log("after");
    eng::SetLogSink(before);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

}  // namespace
