/*
 * Checks how the Director and View map a design area onto a window, when a new scene takes over,
 * and what ending does. Each TestDriver sets up the window size, and optionally the design size,
 * that the singletons then report. Scene changes are requests: runScene stores the scene and the
 * next step swaps it in.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "engine/View.h"

using namespace eng;

TEST(Director, NoBorderDesignSizeFollowsTheWindowShape) {
    struct Case {
        int w, h;
        float designW, designH;
        float scale;
    };
    const Case cases[] = {
        {800, 480, 800, 480, 1.0f},
        {1280, 720, 1280 * 480.0f / 720, 480, 1.5f},
        {854, 480, 854, 480, 1.0f},
    };
    for (const Case& c : cases) {
        // A new driver for each case derives the design from that window: the height stays 480 and
        // the scale is h / 480, so 720 gives 1.5 and a width of 1280 / 1.5 = 853.3.
        TestDriver driver(c.w, c.h);
        Size win = Director::getInstance()->getWinSize();
        EXPECT_NEAR(win.width, c.designW, 1e-3) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(win.height, c.designH);
        EXPECT_FLOAT_EQ(View::getInstance()->getScaleX(), c.scale);
        EXPECT_NEAR(Director::getInstance()->getVisibleSize().width, c.designW, 1e-3);
    }
}

TEST(Director, NoBorderCropsTheOverflowEvenly) {
    TestDriver driver(1024, 768, 854, 480);  // wider design than the frame's shape
    View* view = View::getInstance();
    // The larger of 1024 / 854 = 1.2 and 768 / 480 = 1.6 is taken, so the frame is filled and the
    // sides are cut.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.6f);
    Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(visible.height, 480);
    EXPECT_FLOAT_EQ(visible.width, 640);
    // 1024 / 1.6 = 640 of 854 units are visible; the 214 lost are split into 107 on each side.
    EXPECT_FLOAT_EQ(Director::getInstance()->getVisibleOrigin().x, 107);
    // The design centre is the frame centre; y is flipped.
    Vec2 px = view->designToPixel(Vec2(427, 240));
    EXPECT_FLOAT_EQ(px.x, 512);
    EXPECT_FLOAT_EQ(px.y, 384);
    Vec2 back = view->pixelToDesign(Vec2(512, 0));
    EXPECT_NEAR(back.y, 480, 1e-3);
}

TEST(Director, ReplaceSceneTakesEffectAtTheNextFrame) {
    TestDriver driver;
    Scene* first = Scene::create();
    Layer* layer = Layer::create();
    first->addChild(layer);
    driver.runScene(first);
    EXPECT_EQ(driver.runningScene(), nullptr);
    driver.step();
    EXPECT_EQ(driver.runningScene(), first);
    EXPECT_TRUE(layer->isRunning());

    // Keeps the layer alive past its scene, so that its state and count can still be read after
    // the swap.
    layer->retain();
    Scene* second = Scene::create();
    driver.runScene(second);
    EXPECT_EQ(driver.runningScene(), first);
    driver.step();
    EXPECT_EQ(driver.runningScene(), second);
    EXPECT_FALSE(layer->isRunning());
    EXPECT_EQ(layer->getReferenceCount(), 1u);  // the old scene is gone
    layer->release();
}

TEST(Director, EndAsksTheLoopToStopAndManualClockStepsExactly) {
    TestDriver driver;
    driver.runScene(Scene::create());
    driver.step(80);
    EXPECT_NEAR(driver.gameTime(), 2.0, 1e-9);
    EXPECT_FALSE(Director::getInstance()->isEnding());
    // This raises a flag for the loop to see; it does not stop anything by itself.
    Director::getInstance()->end();
    EXPECT_TRUE(Director::getInstance()->isEnding());
}
