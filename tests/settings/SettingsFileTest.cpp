/*
 * Checks how SettingsFile reads a JSON object of named sections and what its getters return when a
 * value cannot be used. Each test writes its input to the temp folder through WriteFile, passes
 * the path to Read, then queries the result. One test covers a file that loads, the other covers
 * three inputs that do not.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Read opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(SettingsFileTest, ReadsTextsAndFlagsOfASection) {
    const settings::SettingsFile file = settings::SettingsFile::Read(
        WriteFile("settings_ok.json",
                  R"({"host": {"store_answer": "fail", "music_enabled": false}, "fonts": 3})"));
    ASSERT_TRUE(file.loaded());
    // The fallback differs from the stored value here and in the next check, so returning it by
    // mistake would fail.
    EXPECT_EQ(file.text("host", "store_answer", "success"), "fail");
    EXPECT_FALSE(file.flag("host", "music_enabled", true));
    // A value of the wrong kind, a missing key and a section that is no object fall back.
    EXPECT_EQ(file.text("host", "music_enabled", "x"), "x");
    EXPECT_TRUE(file.flag("host", "store_answer", true));
    EXPECT_EQ(file.text("host", "absent", "y"), "y");
    EXPECT_TRUE(file.section("fonts").isNull());
    EXPECT_TRUE(file.section("absent").isNull());
}

TEST(SettingsFileTest, AnUnreadableFileIsEmptyAndSaysWhy) {
    struct Case {
        const char* what;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"missing", ::testing::TempDir() + "settings_missing.json", "cannot read settings"},
        {"not JSON", WriteFile("settings_junk.json", "{\"server\": "), "settings do not parse"},
        {"not an object", WriteFile("settings_array.json", "[1, 2]"), "settings do not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const settings::SettingsFile file = settings::SettingsFile::Read(c.path, &error);
        EXPECT_FALSE(file.loaded());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(file.text("server", "sign_key", "fallback"), "fallback");
    }
}

}  // namespace
