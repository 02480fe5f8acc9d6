// A real window drawn only where the picture changes: what the X server shows after frames
// drawn in part (a pulsing star, a count changing its text, a node removed) equals a full
// redraw of the same scene.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameLoop.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/RepeatForever.h"
#include "engine/ScaleTo.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/View.h"
#include "tests/app/window/XWindowProbe.h"
#include "tests/app/window/XvfbDisplay.h"

using namespace eng;

namespace {

// A full redraw of the running scene as 0xRRGGBB, row by row.
std::vector<unsigned long> FullRedraw(int& width, int& height) {
    Director* director = Director::getInstance();
    director->drawScene();
    SDL_Renderer* sdl = director->getView()->getRenderer()->sdl();
    SDL_GetRendererOutputSize(sdl, &width, &height);
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    SDL_RenderSetClipRect(sdl, nullptr);
    // The pitch is width * 4 because a pixel is one 32-bit value. A failed read returns an empty
    // vector, which the test checks for.
    if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) != 0)
        return {};
    std::vector<unsigned long> rgb(argb.size());
    // Drops the alpha byte, since the probe's pixels carry 24 bits of colour: 0xFF102030 becomes
    // 0x102030.
    for (size_t i = 0; i < argb.size(); ++i) rgb[i] = argb[i] & 0xFFFFFF;
    return rgb;
}

}  // namespace

TEST(PartialRedrawWindow, TheWindowShowsWhatAFullRedrawDraws) {
    if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window test";
    // Declared outside the block below, so the X server outlives the window, the probe and
    // SDL_Quit.
    XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(1280, 800));
    const char* previousDisplay = std::getenv("DISPLAY");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer serves just to tell whether DISPLAY was set.
    std::string restore = previousDisplay ? previousDisplay : "";
    // Must come before the window is made, as SDL takes the display from the environment when its
    // video starts.
    setenv("DISPLAY", xvfb.name().c_str(), 1);
    {
        View* view = View::getInstance();
        view->setHeadless(false);
        view->setWindowTitle("Partial");
        ASSERT_TRUE(view->setFrameSize(854, 480));
        view->setDesignResolutionSize(854, 480, ResolutionPolicy::NoBorder);
        Director* director = Director::getInstance();
        director->setView(view);
        director->setManualClock(true);
        director->setDrawMode(DrawMode::OnChange);
        FileUtils::getInstance()->setResourceDirectory("Data");

        Scene* scene = Scene::create();
        Sprite* bg = Sprite::create("BG.png");
        bg->setPosition(427, 240);
        scene->addChild(bg);
        Sprite* star = Sprite::create("Mission_Star.png");
        star->setPosition(200, 300);
        // One cycle lasts 0.2 + 0.3 + 0.2 + 0.3 = 1.0 s, half at rest and half changing size, so
        // the sampled frames can meet the star growing, shrinking or still.
        star->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.3f, 1.1f),
                             DelayTime::create(0.2f), ScaleTo::create(0.3f, 1.0f))));
        scene->addChild(star);
        Label* count = Label::create("x0", "GillSans-Bold", 22);
        count->setPosition(600, 100);
        scene->addChild(count);
        Sprite* coin = Sprite::create("Coins.png");
        coin->setPosition(700, 380);
        scene->addChild(coin);
        director->runWithScene(scene);

        XWindowProbe probe(xvfb.name());
        ASSERT_TRUE(probe.connected());
        // Up to 100 tries 20 ms apart, about 2 s, with events pumped in between so that SDL keeps
        // handling the window while it appears.
        for (int i = 0; i < 100 && !probe.find("Partial"); ++i) {
            FrameLoop::pumpEvents(nullptr);
            SDL_Delay(20);
        }
        ASSERT_TRUE(probe.find("Partial"));
        unsigned partialBefore = director->getPartialFrames();
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // The texts run x0, x37, x74, x111 up to x259. Round 0 sets the text already there,
            // and round 3 makes the label longer, so its drawn area changes as well as its glyphs.
            count->setString("x" + std::to_string(round * 37));
            // Removed before the frames of round 4, so those frames have to restore the background
            // where the coin was.
            if (round == 4) coin->removeFromParent();
            // From 3 frames in round 0 to 10 in round 7, so the comparisons fall at uneven steps
            // through the star's cycle.
            for (int frame = 0; frame < 3 + round; ++frame) {
                FrameLoop::pumpEvents(nullptr);
                director->mainLoop();
            }
            int shownW = 0, shownH = 0, fullW = 0, fullH = 0;
            // Read from the X server before FullRedraw draws again; the other order would no
            // longer test the partly drawn frames. No mainLoop call lies between the two pictures.
            std::vector<unsigned long> shown = probe.picture(shownW, shownH);
            std::vector<unsigned long> full = FullRedraw(fullW, fullH);
            ASSERT_EQ(shownW, fullW);
            ASSERT_EQ(shownH, fullH);
            ASSERT_FALSE(full.empty());
            size_t differences = 0;
            for (size_t i = 0; i < full.size(); ++i) differences += shown[i] != full[i];
            EXPECT_EQ(differences, 0u);
        }
        // Equal pictures would prove nothing if no frame had been drawn in part, so the counter
        // must have grown.
        EXPECT_GT(director->getPartialFrames(), partialBefore);
        Director::destroyInstance();
        View::destroyInstance();
    }
    SDL_Quit();
    if (previousDisplay)
        setenv("DISPLAY", restore.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
