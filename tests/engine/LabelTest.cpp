/*
 * Checks how labels turn strings into textures: measured size, wrapping, alignment and tolerance
 * of broken input. The tests create a label, read its size and texture back, and scan the rendered
 * pixels with inkColumns where the size alone cannot show the result. No scene or driver takes
 * part, so the fixture itself drains the autorelease pool after each test, and label pointers must
 * not be kept beyond the test body.
 */
#include "engine/Label.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/AutoreleasePool.h"
#include "engine/Texture2D.h"

namespace {

const char* const kFont = "GillSans-Bold";

// Columns of the rendered text that hold at least one visible pixel: [first, last].
std::pair<int, int> inkColumns(const eng::Label* label) {
    // A label without a texture gives {-1, -1}, the same answer as a picture in which no pixel is
    // opaque enough.
    SDL_Surface* pixels = label->getTexture() ? label->getTexture()->surface() : nullptr;
    std::pair<int, int> range{-1, -1};
    if (!pixels) return range;
    SDL_LockSurface(pixels);
    for (int x = 0; x < pixels->w; ++x) {
        for (int y = 0; y < pixels->h; ++y) {
            // The pitch counts bytes while the pointer steps over 4-byte pixels, hence the
            // division. This holds only for 32-bit surfaces.
            Uint32 value = static_cast<Uint32*>(pixels->pixels)[y * pixels->pitch / 4 + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(value, pixels->format, &r, &g, &b, &a);
            // Faint antialiased edges do not count as ink. One solid pixel settles the column, so
            // the scan moves on to the next x.
            if (a > 128) {
                if (range.first < 0) range.first = x;
                range.second = x;
                break;
            }
        }
    }
    SDL_UnlockSurface(pixels);
    return range;
}

class LabelTest : public ::testing::Test {
protected:
    void TearDown() override { eng::AutoreleasePool::getInstance()->drain(); }
};

TEST_F(LabelTest, ContentSizeIsTheRenderedTextAndGrowsWithIt) {
    eng::Label* label = eng::Label::create("ab", kFont, 20);
    ASSERT_NE(label, nullptr);
    eng::Size small = label->getContentSize();
    EXPECT_GT(small.width, 0);
    EXPECT_GT(small.height, 0);
    EXPECT_EQ(label->getTextureSize(), small);

    label->setString("abcdefgh");
    // The text is four times as long, but only more than double is asked for, since glyph widths
    // differ.
    EXPECT_GT(label->getContentSize().width, small.width * 2);
    EXPECT_EQ(label->getContentSize().height, small.height);

    // An empty string drops the texture altogether, so users of getTexture() have to expect null.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), eng::Size());
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTest, ChineseTextRendersVisibleGlyphs) {
    eng::Label* label = eng::Label::create("第1关 新手引导", kFont, 36);
    ASSERT_NE(label->getTexture(), nullptr);
    auto ink = inkColumns(label);
    // Column -1 would mean no ink at all. The second check wants ink across more than half the
    // label, so a single stray mark does not pass.
    EXPECT_GE(ink.first, 0);
    EXPECT_GT(ink.second - ink.first, label->getContentSize().width / 2);
}

TEST_F(LabelTest, MalformedUtf8FromOutsideStillRenders) {
    // Names and messages come from the web service and may hold broken sequences.
    const std::string broken[] = {"\xff\xfe abc", "\xe4\xbd", std::string("a\0b", 3), "\xc0\x80"};
    // The inputs are bytes that cannot occur in UTF-8, a three-byte sequence cut after two, a NUL
    // inside the text (kept by the explicit length 3) and an overlong form of NUL.
    for (const std::string& text : broken) {
        eng::Label* label =
            eng::Label::create(text, kFont, 20, eng::Size(50, 0), eng::TextHAlignment::LEFT);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), text);
    }
}

TEST_F(LabelTest, WrapsAtTheDimensionWidthAndKeepsThatWidth) {
    const std::string text = "你当前体力值不够10点，请等待恢复或到商城购买体力点。";
    // Without dimensions the text stays on one line, which gives the yardstick for the wrapped
    // height.
    float oneLine = eng::Label::create(text, kFont, 20)->getContentSize().height;
    eng::Label* wrapped =
        eng::Label::create(text, kFont, 20, eng::Size(200, 0), eng::TextHAlignment::LEFT);
    EXPECT_EQ(wrapped->getContentSize().width, 200);
    EXPECT_GE(wrapped->getContentSize().height, oneLine * 2);

    // A fixed box keeps its height whatever the text.
    eng::Label* boxed =
        eng::Label::create("短", kFont, 20, eng::Size(200, 100), eng::TextHAlignment::CENTER,
                           eng::TextVAlignment::CENTER);
    EXPECT_EQ(boxed->getContentSize(), eng::Size(200, 100));

    // One word that cannot be broken makes the label wider than the box, so callers can see
    // the overflow and scale the label down.
    eng::Label* overflow = eng::Label::create("Supercalifragilisticexpialidocious", kFont, 20,
                                              eng::Size(100, 0), eng::TextHAlignment::LEFT);
    EXPECT_GT(overflow->getContentSize().width, 100);
}

TEST_F(LabelTest, HorizontalAlignmentPlacesTheLineInTheBox) {
    struct Case {
        eng::TextHAlignment alignment;
        int minFirst, maxFirst;
    } cases[] = {
        {eng::TextHAlignment::LEFT, 0, 10},
        {eng::TextHAlignment::CENTER, 70, 110},
        {eng::TextHAlignment::RIGHT, 150, 200},
    };
    for (const auto& c : cases) {
        eng::Label* label = eng::Label::create("中文", kFont, 20, eng::Size(200, 0), c.alignment);
        auto ink = inkColumns(label);
        // Two characters at size 20 take roughly 40 of the 200 columns, so ink should start near
        // 0, 80 or 160. A label without ink reports -1 and fails this lower bound.
        EXPECT_GE(ink.first, c.minFirst) << static_cast<int>(c.alignment);
        EXPECT_LE(ink.first, c.maxFirst) << static_cast<int>(c.alignment);
    }
}

}  // namespace
