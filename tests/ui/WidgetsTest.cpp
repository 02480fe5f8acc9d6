/*
 * Checks the widget builders: buttons with a picture, a caption or both, the outline drawn around
 * a label, and the nine-slice box item. Most tests register a rectangle of known size, build the
 * widget and compare its sizes and scales with numbers worked out from that picture and the
 * measured text. Pressing is tested through a menu in the running scene, and the outline through a
 * label that records each time it is drawn.
 */
#include "ui/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/RenderTexture.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

const char* const kFont = "GillSans-Bold";
const eng::Color3B kBlue{48, 181, 238};

// Stands in for the object a button calls back. It counts the presses and keeps the last sender,
// so a test can tell one call from two and see which item made it.
struct PressTarget : eng::Ref {
    int presses = 0;
    eng::Ref* sender = nullptr;
    void onPress(eng::Ref* s) {
        ++presses;
        sender = s;
    }
};

class WidgetsTest : public UiFixture {
protected:
    // The frames are made from textures in the texture cache, so their cache is dropped before the
    // base class destroys that one. It also keeps frame names from leaking into the next test.
    void TearDown() override {
        eng::SpriteFrameCache::destroyInstance();
        UiFixture::TearDown();
    }
    // Puts the button in a menu at the origin, at the given point.
    void place(eng::MenuItem* button, const eng::Vec2& at) {
        button->setPosition(at);
        eng::Menu* menu = eng::Menu::create({button});
        menu->setPosition(0, 0);
        scene()->addChild(menu);
    }
    static eng::Label* caption(eng::Node* button) {
        // Gives null both when no child has the tag and when the child is not a label, so callers
        // assert on the result before using it.
        return dynamic_cast<eng::Label*>(button->getChildByTag(kButtonCaptionTag));
    }
};

TEST_F(WidgetsTest, ButtonNeedsAPictureOrACaption) {
    // Null and the empty string both count as missing, so all four pairs must give no button.
    const char* const nothing[] = {nullptr, ""};
    for (const char* image : nothing) {
        for (const char* text : nothing) {
            EXPECT_EQ(CreateButton(image, text, kFont, kBlue, nullptr, nullptr), nullptr);
        }
    }
}

TEST_F(WidgetsTest, CaptionOnlyButtonIsTheUnscaledLabelAndCallsItsTarget) {
    PressTarget target;
    eng::MenuItemLabel* button =
        CreateButton(nullptr, "开始", kFont, kBlue, &target, MENU_HANDLER(PressTarget::onPress));
    ASSERT_NE(button, nullptr);
    auto* label = dynamic_cast<eng::Label*>(button->getLabel());
    ASSERT_NE(label, nullptr);
    // Without a picture the button's own label is also the child found by the caption tag, so code
    // that looks captions up by tag works for both kinds of button.
    EXPECT_EQ(caption(button), label);
    EXPECT_EQ(label->getString(), "开始");
    EXPECT_EQ(label->getFontSize(), 36);
    EXPECT_EQ(label->getColor(), kBlue);
    EXPECT_EQ(label->getScaleX(), 1.0f);
    EXPECT_EQ(label->getScaleY(), 1.0f);

    // The button has to be in the running scene, with a frame stepped, before a tap is sent to it.
    place(button, {300, 200});
    driver().step();
    EXPECT_TRUE(driver().tapNode(button));
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(target.sender, button);
}

TEST_F(WidgetsTest, CaptionIsScaledToSitInsideThePicture) {
    // Both heights are measured at size 36, the size CreateButton uses, because the choice of
    // scale depends on the unscaled caption height.
    const float oneLine = eng::Label::create("开始", kFont, 36)->getContentSize().height;
    const float twoLines = eng::Label::create("开\n始", kFont, 36)->getContentSize().height;
    // These two keep the cases on their intended branches whatever the font's metrics: the
    // two-line caption must be higher than the 60-point picture, and the one-line caption lower
    // than the 100-point one.
    ASSERT_GT(twoLines, 60);
    ASSERT_LT(oneLine, 100);
    struct Case {
        const char* picture;
        int w, h;
        const char* text;
        float scale;  // uniform
    };
    // In the second case the caption is brought down to the picture height divided by 1.8. For a
    // two-line text 80 high that is 60 / 1.8 = 33.3, a scale of about 0.417. The pictures are 400
    // wide so that the width limit, 280 here, does not come into play.
    const Case cases[] = {
        {"btn_tall.png", 400, 128, "开始", 1.3f},                  // 128 high or more
        {"btn_low.png", 400, 60, "开\n始", 60 / 1.8f / twoLines},  // caption higher than picture
        {"btn_mid.png", 400, 100, "开始", 0.8f},                   // anything else
    };
    for (const Case& c : cases) {
        FakePicture(c.picture, c.w, c.h, eng::Color4B(60, 160, 60, 255));
        eng::MenuItemLabel* button =
            CreateButton(c.picture, c.text, kFont, kBlue, nullptr, nullptr);
        ASSERT_NE(button, nullptr);
        // The picture alone sets the button's size; the caption does not enlarge it.
        EXPECT_EQ(button->getContentSize(), eng::Size(c.w, c.h));
        eng::Label* label = caption(button);
        ASSERT_NE(label, nullptr) << c.picture;
        EXPECT_NEAR(label->getScaleX(), c.scale, 1e-5) << c.picture;
        EXPECT_NEAR(label->getScaleY(), c.scale, 1e-5) << c.picture;
        EXPECT_EQ(label->getPosition(), eng::Vec2(c.w * 0.5f, c.h * 0.5f));
        EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getZOrder(), 0);
    }
}

TEST_F(WidgetsTest, WideCaptionIsNarrowedToSevenTenthsOfThePicture) {
    FakePicture("btn_narrow.png", 100, 60, eng::Color4B(60, 160, 60, 255));
    eng::MenuItemLabel* button =
        CreateButton("btn_narrow.png", "WWWWWWWW", kFont, kBlue, nullptr, nullptr);
    eng::Label* label = caption(button);
    ASSERT_NE(label, nullptr);
    // The X scale replaces the uniform 0.8 rather than multiplying it.
    EXPECT_FLOAT_EQ(label->getScaleY(), 0.8f);
    // For a label 250 wide unscaled, the width at 0.8 is 200, so the X scale is 70 / 200 = 0.35
    // and the drawn width is 250 * 0.35 = 87.5.
    EXPECT_NEAR(label->getScaleX(), 70 / (label->getContentSize().width * 0.8f), 1e-5);
    // Measured against the width at 0.8, the caption ends up 70 / 0.8 wide: still inside.
    EXPECT_NEAR(label->boundingBox().size.width, 70 / 0.8f, 0.01);
}

TEST_F(WidgetsTest, ButtonShowsASpriteFrameWhenTheCacheHasOne) {
    FakePicture("sheet.png", 256, 256, eng::Color4B(200, 200, 0, 255));
    eng::SpriteFrameCache::getInstance()->addSpriteFrameFromTexture(
        eng::TextureCache::getInstance()->textureForKey("sheet.png"), eng::Rect(0, 0, 90, 40),
        "framed_button");
    eng::MenuItemLabel* button =
        CreateButton("framed_button", "好", kFont, kBlue, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    // The size of the frame, not the 256 by 256 of the whole sheet, shows that the name was looked
    // up among the frames.
    EXPECT_EQ(button->getContentSize(), eng::Size(90, 40));
    ASSERT_NE(caption(button), nullptr);
}

// Records the state in which each copy is drawn.
class CountingLabel : public eng::Label {
public:
    // Holds values taken at the time of drawing, since the same label is moved and recoloured
    // between draws and put back afterwards.
    struct Copy {
        eng::Vec2 position;
        eng::Color3B color;
        bool visible;
        eng::BlendFunc blend;
    };
    std::vector<Copy> copies;
    // Takes the state before passing the call on, so one entry stands for one drawn copy.
    void visit(eng::Renderer& renderer) override {
        copies.push_back({getPosition(), getColor(), isVisible(), getBlendFunc()});
        eng::Label::visit(renderer);
    }
};

TEST_F(WidgetsTest, StrokeDrawsTwelveCopiesAroundTheCentreAndLeavesTheLabelAlone) {
    struct Case {
        eng::Vec2 anchor;
    };
    // The anchors cover the middle, a corner and the middle of an edge, because the anchor enters
    // both the place of the copies and the final position of the outline.
    for (const Case& c : {Case{{0.5f, 0.5f}}, Case{{0, 0}}, Case{{1, 0.5f}}}) {
        // Label::create would give a plain label, so the recording subclass is built and
        // initialised by hand, then handed to the autorelease pool.
        auto* label = new CountingLabel();
        label->initWithString("描边文字", kFont, 30, eng::Size(), eng::TextHAlignment::LEFT,
                              eng::TextVAlignment::TOP);
        label->autorelease();
        label->setAnchorPoint(c.anchor);
        label->setPosition(300, 200);
        label->setColor(eng::Color3B(10, 20, 30));
        // A hidden label is the harder case: it has to be shown for the drawing and hidden again
        // afterwards.
        label->setVisible(false);
        const eng::Size text = label->getTextureSize();
        ASSERT_GT(text.width, 0);

        eng::RenderTexture* stroke = CreateStroke(label, 2, eng::Color3B(0, 0, 0));
        ASSERT_NE(stroke, nullptr);
        // The stroke width of 2 is added on both sides, 4 in all, and the sum is cut to whole
        // points: a text 80.6 wide gives 84.
        EXPECT_EQ(stroke->getContentSize(),
                  eng::Size(static_cast<int>(text.width + 4), static_cast<int>(text.height + 4)));

        ASSERT_EQ(label->copies.size(), 12u);
        // This is where the anchor point falls inside the texture, shifted by the stroke width. A
        // text of 100 by 40 with anchor (1, 0.5) gives (102, 22).
        const eng::Vec2 centre(text.width * c.anchor.x + 2, text.height * c.anchor.y + 2);
        for (size_t i = 0; i < label->copies.size(); ++i) {
            // The copies run clockwise from the top in steps of 30 degrees: copy 0 is offset by
            // (0, 2), copy 3 by (2, 0).
            const double angle = static_cast<double>(30 * i) * M_PI / 180;
            const CountingLabel::Copy& copy = label->copies[i];
            EXPECT_NEAR(copy.position.x, centre.x + 2 * std::sin(angle), 1e-4) << i;
            EXPECT_NEAR(copy.position.y, centre.y + 2 * std::cos(angle), 1e-4) << i;
            EXPECT_EQ(copy.color, eng::Color3B(0, 0, 0));
            EXPECT_TRUE(copy.visible);
            EXPECT_EQ(copy.blend, (eng::BlendFunc{eng::GL_SRC_ALPHA, eng::GL_ONE}));
        }

        // Position, colour, visibility and blend mode were all changed for the drawing, so each is
        // checked for its old value.
        EXPECT_EQ(label->getPosition(), eng::Vec2(300, 200));
        EXPECT_EQ(label->getColor(), eng::Color3B(10, 20, 30));
        EXPECT_FALSE(label->isVisible());
        EXPECT_EQ(label->getBlendFunc(), eng::kBlendNormal);
        // The outline's centre lies on the label's centre when both share a parent.
        const eng::Vec2 offset(text.width * (c.anchor.x - 0.5f), text.height * (c.anchor.y - 0.5f));
        // For a text of 100 by 40 with anchor (0, 0) the offset is (-50, -20), which puts the
        // outline at (350, 220), the middle of the text.
        EXPECT_NEAR(stroke->getPositionX(), 300 - offset.x, 1e-4);
        EXPECT_NEAR(stroke->getPositionY(), 200 - offset.y, 1e-4);
    }
}

TEST_F(WidgetsTest, NineSliceBoxItemTakesThePreferredSize) {
    FakePicture("box9.png", 30, 30, eng::Color4B(90, 90, 90, 255));
    // The frame covers the whole picture, so both ways of naming it must report the same original
    // size.
    eng::SpriteFrameCache::getInstance()->addSpriteFrameFromTexture(
        eng::TextureCache::getInstance()->textureForKey("box9.png"), eng::Rect(0, 0, 30, 30),
        "box9_frame");
    struct Case {
        const char* name;
        bool fromFrame;
    };
    for (const Case& c : {Case{"box9.png", false}, Case{"box9_frame", true}}) {
        eng::MenuItemSprite* item = Create9Box(c.name, 200, 80, c.fromFrame);
        ASSERT_NE(item, nullptr);
        auto* box = dynamic_cast<eng::Scale9Sprite*>(item->getNormalImage());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getPreferredSize(), eng::Size(200, 80));
        // Stretching to 200 by 80 leaves the original size as it was.
        EXPECT_EQ(box->getOriginalSize(), eng::Size(30, 30)) << c.name;
        EXPECT_EQ(item->getTarget(), nullptr);
    }
}

}  // namespace
