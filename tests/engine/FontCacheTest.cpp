#include "engine/FontCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/SettingsStrings.h"

namespace {

TEST(SettingsStrings, ReadsAFlatObjectOfTextsAndRefusesAnythingElse) {
    const std::string good =
        R"({"server": {"base_url": "http://127.0.0.1:8081"},
            "fonts" : { "GillSans-Bold": "/fonts/a.ttc", "Esc\"aped": "\u4e2d\\n" }})";
    std::map<std::string, std::string> fonts;
    ASSERT_TRUE(eng::SettingsStrings::readObject(good, "fonts", fonts));
    EXPECT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts["GillSans-Bold"], "/fonts/a.ttc");
    EXPECT_EQ(fonts["Esc\"aped"], "中\\n");

    const char* bad[] = {
        R"({"fonts": {"a": 1}})", R"({"fonts": {"a": "b",}})", R"({"fonts": {"a": "unterminated})",
        R"({"fonts": ["a"]})",    R"({"other": {}})",          "",
    };
    for (const char* json : bad) {
        std::map<std::string, std::string> out{{"kept", "yes"}};
        EXPECT_FALSE(eng::SettingsStrings::readObject(json, "fonts", out)) << json;
        EXPECT_EQ(out.size(), 1u) << json;
    }
}

TEST(FontCache, GameFontMapsThroughTheSettingsAndUnknownNamesFallBack) {
    // A resource root of our own whose settings map the game font to another real file.
    char pattern[] = "/tmp/tesvo_fonts_XXXXXX";
    std::string root = ::mkdtemp(pattern);
    ::mkdir((root + "/Data").c_str(), 0755);
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ofstream(root + "/Data/settings.json")
        << R"({"fonts": {"GillSans-Bold": ")" << dejavu << R"("}})";
    eng::FileUtils::destroyInstance();
    eng::FileUtils::getInstance()->setResourceRoot(root);
    eng::FontCache::destroyInstance();
    eng::FontCache* fonts = eng::FontCache::getInstance();

    EXPECT_EQ(fonts->fontFileFor("GillSans-Bold"), dejavu);
    EXPECT_EQ(fonts->fontFileFor("Arial"), eng::FontCache::kDefaultFontFile);
    TTF_Font* game = fonts->getFont("GillSans-Bold", 20);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game, fonts->getFont("GillSans-Bold", 20));
    TTF_Font* fallback = fonts->getFont("Arial", 20);
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(fallback, game);

    fonts->setFontFile("Broken", "/nonexistent/font.ttf");
    EXPECT_EQ(fonts->getFont("Broken", 20), fallback);

    eng::FontCache::destroyInstance();
    eng::FileUtils::destroyInstance();
    std::system(("rm -rf " + root).c_str());
}

}  // namespace
