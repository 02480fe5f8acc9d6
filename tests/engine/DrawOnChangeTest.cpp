// A window draws only frames that differ from the last one drawn: what counts as a change,
// and that a still screen is not drawn again.

#include <gtest/gtest.h>

#include <functional>

#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TestDriver.h"
#include "engine/Texture2D.h"
#include "engine/View.h"

using namespace eng;

namespace {

// Handles to the nodes of one test scene, kept so that a case can change a single node.
struct Screen {
    Scene* scene;
    Sprite* sprite;
    Label* label;
    LayerColor* shade;
    RenderTexture* canvas;
};

// The shade is added first and covers the whole 854 × 480 design, so the other nodes are drawn
// over it.
Screen BuildScreen() {
    Screen s{};
    s.scene = Scene::create();
    s.shade = LayerColor::create(Color4B(0, 0, 80, 255), 854, 480);
    s.scene->addChild(s.shade);
    s.sprite = Sprite::create("Coins.png");
    s.sprite->setPosition(100, 100);
    s.scene->addChild(s.sprite);
    s.label = Label::create("12", "GillSans-Bold", 20);
    s.label->setPosition(300, 200);
    s.scene->addChild(s.label);
    s.canvas = RenderTexture::create(40, 40);
    s.canvas->setPosition(500, 300);
    // The canvas has to be in the scene, or drawing into it would change nothing on screen.
    s.scene->addChild(s.canvas);
    return s;
}

// Frames drawn while stepping `frames` frames.
unsigned DrawnDuring(TestDriver& driver, unsigned frames) {
    // The Director's counter keeps running, so only the difference tells how many of these frames
    // were drawn.
    unsigned before = Director::getInstance()->getDrawnFrames();
    driver.step(frames);
    return Director::getInstance()->getDrawnFrames() - before;
}

}  // namespace

TEST(DrawOnChange, AStillScreenIsDrawnOnceAndEachKindOfChangeDrawsAgain) {
    FileUtils::getInstance()->setResourceDirectory("Data");
    TestDriver driver(854, 480);
    // A test that wants still frames skipped has to ask for it: the mode after creating a driver
    // is EveryFrame, as a test below asserts.
    Director::getInstance()->setDrawMode(DrawMode::OnChange);
    Screen s = BuildScreen();
    driver.runScene(s.scene);
    // The first frame has nothing to be compared with, so it is drawn.
    EXPECT_EQ(DrawnDuring(driver, 1), 1u);
    // An action that changes nothing on screen (a countdown's delay) draws nothing either.
    s.sprite->runAction(DelayTime::create(1.0f));
    EXPECT_EQ(DrawnDuring(driver, 20), 0u);

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The cases run in this order on one screen and nothing is reset between them. Each must
    // differ from the state the previous one left, and a node is not used again once it is hidden
    // or removed: the text and opacity cases come before the label goes, the sprite's changes
    // before it is hidden.
    const Case cases[] = {
        {"a node moved", [&] { s.sprite->setPosition(101, 100); }},
        {"a node scaled", [&] { s.sprite->setScale(1.5f); }},
        {"a colour changed", [&] { s.shade->setColor(Color3B(0, 80, 0)); }},
        {"an opacity changed", [&] { s.label->setOpacity(128); }},
        {"a text changed", [&] { s.label->setString("13"); }},
        {"a text changed to one of the same size", [&] { s.label->setString("31"); }},
        {"a picture swapped",
         [&] { s.sprite->setTexture(Sprite::create("Heart_Red.png")->getTexture()); }},
        {"a picture mirrored", [&] { s.sprite->setFlipX(true); }},
        {"a part of a picture shown", [&] { s.sprite->setTextureRect(Rect(0, 0, 10, 10)); }},
        {"a node brought to the front", [&] { s.sprite->setZOrder(5); }},
        {"a node hidden", [&] { s.sprite->setVisible(false); }},
        {"a node removed", [&] { s.label->removeFromParent(); }},
        {"a node added", [&] { s.scene->addChild(Sprite::create("Cursor.png")); }},
        {"drawn into a render texture", [&] { s.canvas->clear(1, 0, 0, 1); }},
        {"textures reloaded", [] { Texture2D::releaseAllRendererTextures(); }},
        {"a redraw asked for", [] { Director::getInstance()->setNeedsRedraw(); }},
        {"the window resized",
         [] {
             // The resize and the request for a redraw together still cost one frame.
             View::getInstance()->frameResized(1000, 600);
             Director::getInstance()->setNeedsRedraw();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        // One frame for the change, then none: a change must be used up by the frame that shows
        // it, or the screen would be drawn for ever.
        EXPECT_EQ(DrawnDuring(driver, 1), 1u);
        EXPECT_EQ(DrawnDuring(driver, 5), 0u);
    }
}

// Window and design are both 854 × 480, so one design unit is one pixel and 0.2 is a fifth of a
// pixel.
TEST(DrawOnChange, AMoveThatLandsOnTheSamePixelsDrawsNothing) {
    FileUtils::getInstance()->setResourceDirectory("Data");
    TestDriver driver(854, 480);
    Director::getInstance()->setDrawMode(DrawMode::OnChange);
    Screen s = BuildScreen();
    driver.runScene(s.scene);
    // Draws the first frame here, so that it is not counted for the first case.
    driver.step();
    // The expected number of drawn frames is 0 or 1. Cases build on each other: the last one moves
    // the sprite by 0.2 while it is still turned by 10 degrees, and so has to draw where the first
    // did not.
    struct Case {
        const char* change;
        std::function<void()> apply;
        unsigned drawn;
    };
    // A copy's edges are rounded to whole pixels; a turned copy's corners are not.
    const Case cases[] = {
        {"moved a fifth of a pixel", [&] { s.sprite->setPosition(100.2f, 100); }, 0},
        {"moved on to the next whole pixel", [&] { s.sprite->setPosition(101, 100); }, 1},
        {"a text moved a fifth of a pixel", [&] { s.label->setPosition(300, 200.2f); }, 0},
        {"turned", [&] { s.sprite->setRotation(10); }, 1},
        {"turned and moved a fifth of a pixel", [&] { s.sprite->setPosition(101.2f, 100); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        EXPECT_EQ(DrawnDuring(driver, 1), c.drawn);
        Vec2 at;
        // Checked for skipped frames too: leaving a frame out is right only if a full redraw would
        // give the same pixels.
        EXPECT_EQ(TestDriver::differencesFromFullRedraw(&at), 0u)
            << "first at " << at.x << "," << at.y;
    }
}

TEST(DrawOnChange, EveryFrameModeDrawsEachFrame) {
    TestDriver driver(854, 480);
    // The tests above switch the shared Director to OnChange; that must not carry over to a new
    // driver.
    ASSERT_EQ(Director::getInstance()->getDrawMode(), DrawMode::EveryFrame);
    // An empty scene never changes, so all ten frames are drawn because of the mode alone.
    driver.runScene(Scene::create());
    EXPECT_EQ(DrawnDuring(driver, 10), 10u);
}

TEST(View, AResizedWindowKeepsTheDesignAndShowsItWhole) {
    TestDriver driver(854, 480);
    View* view = View::getInstance();
    // The smaller ratio decides: 800 / 854 is about 0.937 and 600 / 480 is 1.25, so the width is
    // filled and the height has room left.
    view->frameResized(800, 600);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(854, 480));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ShowAll);
    // Design y grows upwards and pixel y downwards, so the design's top edge has the smaller pixel
    // y.
    Vec2 lowerLeft = view->designToPixel(Vec2(0, 0)),
         upperRight = view->designToPixel(Vec2(854, 480));
    EXPECT_NEAR(lowerLeft.x, 0, 0.01);
    EXPECT_NEAR(upperRight.x, 800, 0.01);
    // 854 × 480 scaled to 800 × 449.6, centred: 75.2 px bars above and below.
    EXPECT_NEAR(upperRight.y, 75.2, 0.05);
    EXPECT_NEAR(lowerLeft.y, 524.8, 0.05);
    // A touch in the picture's middle is the design's middle.
    Vec2 middle = view->pixelToDesign(Vec2(400, 300));
    EXPECT_NEAR(middle.x, 427, 0.01);
    EXPECT_NEAR(middle.y, 240, 0.01);
}
