#include "engine/TextLayout.h"

#include <gtest/gtest.h>

namespace {

// Every code point is 10 pixels wide, so widths can be read off the text.
int tenPerCodePoint(const std::string& text) {
    return static_cast<int>(eng::TextLayout::codePointCount(text)) * 10;
}

std::vector<std::string> texts(const std::vector<eng::TextLayout::Line>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.text);
    return out;
}

TEST(TextLayout, BreaksAtNewlinesAndAtTheWrappingWidth) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 100, {}},
        {"one line", 0, {"one line"}},
        {"a\nb\n\nc", 0, {"a", "b", "", "c"}},
        {"hello big world", 100, {"hello big", "world"}},
        {"hello big world", 60, {"hello", "big", "world"}},
        // Chinese breaks between any two characters.
        {"你当前体力值不够十点", 40, {"你当前体", "力值不够", "十点"}},
        // A Latin word stays whole, even next to Chinese.
        {"请输入abc信息", 40, {"请输入", "abc", "信息"}},
        // A word wider than the width keeps a line of its own.
        {"a supercalifragilistic b", 50, {"a", "supercalifragilistic", "b"}},
        {"总得分：10\n过关数：2", 60, {"总得分：10", "过关数：2"}},
        // Closing punctuation never starts a line: it goes down with the character before.
        {"好的。再见", 20, {"好", "的。", "再见"}},
        {"one, two", 40, {"one,", "two"}},
        // A number keeps its unit: the break moves before the number.
        {"提升3点游戏积分", 30, {"提升", "3点游", "戏积分"}},
        {"提升30点游戏积分", 40, {"提升", "30点游", "戏积分"}},
        {"还剩１０秒", 40, {"还剩", "１０秒"}},
        // A last line of one character (and its full stop) takes one more from the line
        // before, unless that line would be left empty.
        {"一二三四五六七八九十命。", 50, {"一二三四五", "六七八九", "十命。"}},
        {"一二三\n四五六七八", 40, {"一二三", "四五六", "七八"}},
        {"好的。", 20, {"好", "的。"}},
        {"ab cd 命。", 20, {"ab", "cd", "命。"}},
    };
    for (const auto& c : cases) {
        auto lines = eng::TextLayout::breakLines(c.text, c.width, tenPerCodePoint);
        EXPECT_EQ(texts(lines), c.lines) << c.text << " @" << c.width;
        for (const auto& line : lines) EXPECT_EQ(line.width, tenPerCodePoint(line.text));
    }
}

TEST(TextLayout, WidestLineCanExceedTheWidthOnlyForALongWord) {
    auto lines = eng::TextLayout::breakLines("a supercalifragilistic b", 50, tenPerCodePoint);
    EXPECT_EQ(eng::TextLayout::widest(lines), 200);
    EXPECT_EQ(eng::TextLayout::widest({}), 0);
}

TEST(TextLayout, CountsCodePointsNotBytesAndKeepsStrayBytes) {
    EXPECT_EQ(eng::TextLayout::codePointCount("输入好友名称"), 6u);
    EXPECT_EQ(eng::TextLayout::codePointCount("ab😀"), 3u);
    // A truncated sequence and a lone continuation byte each count as one piece.
    std::string broken = std::string("a") + "\xE4\xBD" + "b" + "\x80";
    auto pieces = eng::TextLayout::codePoints(broken);
    EXPECT_EQ(pieces.size(), 5u);
    std::string joined;
    for (const auto& p : pieces) joined += p;
    EXPECT_EQ(joined, broken);
}

}  // namespace
