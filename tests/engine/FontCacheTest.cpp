/*
 * Checks which font file a font name leads to and that opened fonts are shared. Each test writes a
 * settings.json into a temporary resource root, points FileUtils there and only then asks for a
 * fresh FontCache, so the cache works from those settings. Both singletons are destroyed at the
 * end, before the directory is deleted.
 */
#include "engine/FontCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "engine/FileUtils.h"

namespace {

TEST(FontCache, GameFontMapsThroughTheSettingsAndUnknownNamesFallBack) {
    // A resource root of our own whose settings map the game font to another real file.
    char pattern[] = "/tmp/tesvo_fonts_XXXXXX";
    std::string root = ::mkdtemp(pattern);
    ::mkdir((root + "/Data").c_str(), 0755);
    // This font has to be installed on the machine, because getFont below really opens it.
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
    // The same name and size give the same pointer, so the font is opened once and shared.
    EXPECT_EQ(game, fonts->getFont("GillSans-Bold", 20));
    TTF_Font* fallback = fonts->getFont("Arial", 20);
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(fallback, game);

    fonts->setFontFile("Broken", "/nonexistent/font.ttf");
    // A mapped file that cannot be opened ends at the same shared font as the unmapped name
    // "Arial" at that size, not at null.
    EXPECT_EQ(fonts->getFont("Broken", 20), fallback);

    eng::FontCache::destroyInstance();
    eng::FileUtils::destroyInstance();
    std::system(("rm -rf " + root).c_str());
}

TEST(FontCache, UnreadableSettingsLeaveTheDefaultFont) {
    // Three ways to be wrong: not JSON at all, a list where an object of names is expected, and a
    // number in place of a file name.
    const char* settings[] = {"{not json", R"({"fonts": ["a"]})",
                              R"({"fonts": {"GillSans-Bold": 7}})"};
    for (const char* text : settings) {
        char pattern[] = "/tmp/tesvo_fonts_XXXXXX";
        std::string root = ::mkdtemp(pattern);
        ::mkdir((root + "/Data").c_str(), 0755);
        std::ofstream(root + "/Data/settings.json") << text;
        // Renewed in each round, or the cache would keep what it made of the previous text.
        eng::FileUtils::destroyInstance();
        eng::FileUtils::getInstance()->setResourceRoot(root);
        eng::FontCache::destroyInstance();
        EXPECT_EQ(eng::FontCache::getInstance()->fontFileFor("GillSans-Bold"),
                  eng::FontCache::kDefaultFontFile)
            << text;
        EXPECT_NE(eng::FontCache::getInstance()->getFont("GillSans-Bold", 12), nullptr) << text;
        eng::FontCache::destroyInstance();
        eng::FileUtils::destroyInstance();
        std::system(("rm -rf " + root).c_str());
    }
}

}  // namespace
