/*
 * Checks where log lines go: to the installed sink, to a LogCapture, or to stderr by console
 * level. Sink and level are shared by the whole process, so each test puts back what it changed.
 */
#include "engine/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, FormatsLinesAndCaptureRestoresThePreviousSink) {
    std::vector<std::string> outer;
    // The lambda refers to the local vector, so the previous sink must return before that vector
    // goes away.
    eng::LogSink before = eng::SetLogSink([&](const std::string& l) { outer.push_back(l); });
    {
        eng::LogCapture capture;
        eng::Log("user id %s, try %d\n", "u42", 3);
        ASSERT_EQ(capture.lines().size(), 1u);
        // The newline that ended the format string is not part of the line.
        EXPECT_EQ(capture.lines()[0], "user id u42, try 3");
    }
    eng::Log("after");
    eng::SetLogSink(before);
    // The captured line was not passed on to the outer sink.
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

TEST(Log, TheConsoleShowsWarningsUnlessAskedForTheChatter) {
    ASSERT_EQ(eng::GetConsoleLogLevel(), eng::LogLevel::Warning);
    testing::internal::CaptureStderr();
    eng::LogDebug("begin Call");
    eng::Log("target=linux");
    eng::LogWarning("picture not found: %s", "a.png");
    eng::LogError("cannot open a screen");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "picture not found: a.png\ncannot open a screen\n");

    eng::SetConsoleLogLevel(eng::LogLevel::Debug);
    testing::internal::CaptureStderr();
    eng::LogDebug("begin Call");
    eng::Log("target=linux");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "begin Call\ntarget=linux\n");
    eng::SetConsoleLogLevel(eng::LogLevel::Warning);

    // A capture gets every level.
    eng::LogCapture capture;
    eng::LogDebug("begin Call");
    EXPECT_TRUE(capture.contains("begin Call"));
}

}  // namespace
