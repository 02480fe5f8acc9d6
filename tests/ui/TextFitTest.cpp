#include "ui/TextFit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "engine/Label.h"

namespace {

const char* const kFont = "GillSans-Bold";

using TextFitTest = UiFixture;

eng::Label* Text(const char* text) {
    return eng::Label::create(text, kFont, 26);
}

// Width of a text on one line, unscaled.
float NaturalWidth(const char* text) {
    return Text(text)->getContentSize().width;
}

TEST_F(TextFitTest, ShrinkToFitScalesDownOnlyWhatIsTooBig) {
    const float width = NaturalWidth("get along with");
    struct Case {
        float slotWidth, slotHeight;
        float scale;
    } cases[] = {
        {width * 2, 0, 1},     // fits: never grows
        {width / 2, 0, 0.5f},  // too wide
        {width * 2, 1000, 1},  // a free height changes nothing
        {0, 0, 1},             // no slot at all
    };
    for (const Case& c : cases) {
        eng::Label* label = Text("get along with");
        ShrinkToFit(label, c.slotWidth, c.slotHeight);
        EXPECT_NEAR(label->getScale(), c.scale, 1e-3) << c.slotWidth;
    }
    eng::Label* label = Text("get along with");
    const float height = label->getContentSize().height;
    ShrinkToFit(label, width * 2, height / 4);
    EXPECT_NEAR(label->getScale(), 0.25f, 1e-3) << "the tighter side wins";
}

TEST_F(TextFitTest, FitInLinesKeepsNearlyFittingTextOnOneLineAndBalancesLongerText) {
    const char* const kLong = "意外发现好事的运气";
    const float slot = NaturalWidth(kLong) / 1.6f;
    struct Case {
        const char* text;
        float slotWidth;
        int lines;
    } cases[] = {
        {"书", slot, 1},
        {"与……相处", NaturalWidth("与……相处") * 0.9f, 1},  // a little long: smaller, whole
        {kLong, slot, 2},
        {kLong, slot / 3, 2},  // far too long: still two lines, shrunk further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Label* label = Text(c.text);
        EXPECT_EQ(FitInLines(label, c.slotWidth, 0, 2), c.lines);
        EXPECT_EQ(label->getLineCount(), c.lines);
        EXPECT_LE(label->getContentSize().width * label->getScale(), c.slotWidth + 0.5f);
    }
    // Two lines of about equal length, narrower than the slot, not a full line and an orphan.
    eng::Label* label = Text(kLong);
    FitInLines(label, slot, 0, 2);
    EXPECT_FLOAT_EQ(label->getScale(), 1);
    EXPECT_LT(label->getContentSize().width, slot * 0.95f);
}

}  // namespace
