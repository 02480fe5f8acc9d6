/*
 * Checks the option defaults, which depend on the environment, and the parser that changes them
 * from an argument list. ScopedEnv sets the variables for the length of a scope, so the tests
 * don't depend on the user's own settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Options.h"
#include "tests/support/ScopedEnv.h"

TEST(Options, DefaultsAndEveryOption) {
    const ScopedEnv home("HOME", "/home/x");
    {
        // The inner block ends this override before the second one on the same variable begins.
        const ScopedEnv dataHome("XDG_DATA_HOME", "/tmp/xdg");
        Options o = DefaultOptions();
        EXPECT_EQ(o.dataDir, "/tmp/xdg/tesvorika/");
        EXPECT_FALSE(o.user.empty());
        EXPECT_EQ(o.width, 854);
        EXPECT_EQ(o.height, 480);
        EXPECT_FALSE(o.verbose);
        std::string error;
        ASSERT_TRUE(ParseOptions({"--headless", "--server", "http://127.0.0.1:9", "--data-dir",
                                  "/tmp/d", "--user", "amy", "--autoplay", "--frames", "40",
                                  "--screens", "s", "--size", "1280x720", "--verbose"},
                                 o, error))
            << error;
        EXPECT_TRUE(o.headless);
        EXPECT_TRUE(o.autoplay);
        EXPECT_EQ(o.serverUrl, "http://127.0.0.1:9");
        // The data directory gains a closing slash, while the screens directory below stays as
        // given.
        EXPECT_EQ(o.dataDir, "/tmp/d/");
        EXPECT_EQ(o.user, "amy");
        EXPECT_EQ(o.frames, 40u);
        EXPECT_EQ(o.screensDir, "s");
        EXPECT_EQ(o.width, 1280);
        EXPECT_EQ(o.height, 720);
        EXPECT_TRUE(o.verbose);
    }
    const ScopedEnv noDataHome("XDG_DATA_HOME", nullptr);
    // Without XDG_DATA_HOME the path is built from HOME.
    EXPECT_EQ(DefaultOptions().dataDir, "/home/x/.local/share/tesvorika/");
}

TEST(Options, MalformedArgumentsAreRefusedWithAReason) {
    // Covers missing values, a negative number, trailing letters, a size without a height, a zero
    // width, a size that is no number, and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},        {"--frames", "-3"}, {"--frames", "12x"}, {"--size", "800"},
        {"--size", "0x480"}, {"--size", "axb"},  {"--colour"},        {"--user"},
    };
    for (const auto& args : bad) {
        Options o = DefaultOptions();
        std::string error;
        EXPECT_FALSE(ParseOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
