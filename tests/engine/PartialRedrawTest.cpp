// A frame in which only a part changed redraws only that part: the picture it leaves must be
// the one a full redraw of the same scene gives, pixel for pixel, whatever changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/RepeatForever.h"
#include "engine/RotateBy.h"
#include "engine/ScaleTo.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/TestDriver.h"
#include "engine/View.h"

using namespace eng;

namespace {

// Nodes the cases change. The background is left out because no case touches it.
struct Screen {
    Scene* scene;
    Sprite* star;
    Sprite* coin;
    Label* count;
    ScrollView* list;
    Sprite* listed;
};

// Gives partial redraws something to get wrong: a background under everything, a star that keeps
// changing by itself, a coin and a text side by side, and a sprite cut by a list's clip.
Screen BuildScreen() {
    Screen s{};
    s.scene = Scene::create();
    Sprite* bg = Sprite::create("BG.png");
    // The middle of the 854 × 480 design.
    bg->setPosition(427, 240);
    s.scene->addChild(bg);
    s.star = Sprite::create("Mission_Star.png");
    s.star->setPosition(200, 300);
    s.scene->addChild(s.star);
    // The lobby's pulse: grow, rest, shrink, rest, for ever.
    s.star->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.3f, 1.1f),
                         DelayTime::create(0.2f), ScaleTo::create(0.3f, 1.0f))));
    s.coin = Sprite::create("Coins.png");
    s.coin->setPosition(600, 120);
    s.scene->addChild(s.coin);
    s.count = Label::create("x12", "GillSans-Bold", 22);
    s.count->setPosition(660, 120);
    s.scene->addChild(s.count);
    s.list = ScrollView::create(Size(200, 120));
    s.list->setPosition(40, 40);
    s.scene->addChild(s.list);
    s.listed = Sprite::create("Heart_Red.png");
    // The list is 200 wide and the sprite's centre is at 190, only 10 short of the right edge.
    s.listed->setPosition(190, 60);  // half of it outside the list's clip
    s.list->getContainer()->addChild(s.listed);
    return s;
}

}  // namespace

// Runs each change in two window shapes and compares the picture with a full redraw after every
// frame, not just at the end, so a leftover is caught in the frame that makes it.
TEST(PartialRedraw, EveryKindOfChangeLeavesThePictureOfAFullRedraw) {
    FileUtils::getInstance()->setResourceDirectory("Data");
    struct Case {
        const char* change;
        std::function<void(Screen&)> apply;
    };
    // Each function gets the screen as an argument, because a new one is built for every run;
    // unlike a shared screen, no case sees what another did.
    const Case cases[] = {
        {"nothing but the pulse", [](Screen&) {}},
        {"a label's text", [](Screen& s) { s.count->setString("x1250"); }},
        {"a node removed", [](Screen& s) { s.coin->removeFromParent(); }},
        {"a node hidden and a text changed far from it",
         [](Screen& s) {
             s.coin->setVisible(false);
             s.count->setString("x9");
         }},
        {"a panel opening over part of the screen",
         [](Screen& s) {
             LayerColor* panel = LayerColor::create(Color4B(20, 40, 90, 200), 300, 200);
             panel->setPosition(300, 150);
             // Starts at a fifth of its size and grows for 0.3 seconds, so the changed area
             // differs from frame to frame. The title is the panel's child and grows with it.
             panel->setScale(0.2f);
             panel->runAction(ScaleTo::create(0.3f, 1.0f));
             s.scene->addChild(panel, 5);
             Label* title = Label::create("单词本", "GillSans-Bold", 24);
             title->setPosition(150, 170);
             panel->addChild(title);
         }},
        {"a whole-screen shade fading in",
         [](Screen& s) {
             LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 0), 854, 480);
             s.scene->addChild(shade, 10);
             shade->schedule(
                 [shade](float) {
                     // Climbs 40, 80, 120, 160 and then stays there, so the shade first changes
                     // the whole screen and later lies still over a star that goes on pulsing.
                     shade->setOpacity(uint8_t(std::min(160, shade->getOpacity() + 40)));
                 },
                 0, "fade");
         }},
        {"a node turning inside a clipped list",
         [](Screen& s) { s.listed->runAction(RepeatForever::create(RotateBy::create(1, 90))); }},
        {"a list scrolled", [](Screen& s) { s.list->setContentOffset(Vec2(-15, 4)); }},
        {"a node moved under another",
         [](Screen& s) {
             // Five units from the star's place in both directions, so the two overlap; the higher
             // z-order then puts the star on top. Old place, new place and the changed order all
             // have to be redrawn.
             s.coin->setPosition(205, 295);
             s.star->setZOrder(3);
         }},
    };
    // At 854 × 420 the height decides: 420 / 480 = 0.875, so the picture is 747.25 pixels wide
    // with bars at the sides.
    for (bool scaled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.change) + (scaled ? ", in a window of another shape" : ""));
            // A driver for each run, so that window size, draw mode and scene start afresh.
            TestDriver driver(854, 480);
            // A window of another shape scales the picture, so boxes cut through scaled
            // copies.
            if (scaled) View::getInstance()->frameResized(854, 420);
            Director* director = Director::getInstance();
            director->setDrawMode(DrawMode::OnChange);
            Screen s = BuildScreen();
            driver.runScene(s.scene);
            // Lets the first frames pass, so that the change meets a picture already on screen.
            driver.step(3);
            c.apply(s);
            unsigned partialBefore = director->getPartialFrames();
            for (int frame = 0; frame < 30; ++frame) {
                driver.step();
                Vec2 at;
                // Also fills in the first differing pixel, which the failure message prints.
                size_t differences = TestDriver::differencesFromFullRedraw(&at);
                // An ASSERT, because each partial frame is drawn over the one before: after one
                // wrong frame the later ones would only repeat the error.
                ASSERT_EQ(differences, 0u)
                    << "frame " << frame << ", first at " << at.x << "," << at.y;
            }
            // The pulse alone keeps changing a small part. Scaled, every box cuts the
            // background, which the software renderer draws in full.
            if (!scaled) {
                // A lower bound and not an exact count, since the pulse rests twice in each round
                // and some cases change the whole screen.
                EXPECT_GT(director->getPartialFrames(), partialBefore);
            }
        }
    }
}

TEST(PartialRedraw, OnlyTheChangedPartIsDrawnAgain) {
    FileUtils::getInstance()->setResourceDirectory("Data");
    TestDriver driver(854, 480);
    Director* director = Director::getInstance();
    director->setDrawMode(DrawMode::OnChange);
    Screen s = BuildScreen();
    // The pulse would add changes of its own and spoil the exact counts below.
    s.star->stopAllActions();
    driver.runScene(s.scene);
    driver.step(2);
    // Both counters run on from earlier frames, so the checks compare with these values.
    unsigned drawn = director->getDrawnFrames(), partial = director->getPartialFrames();
    s.count->setString("x13");
    driver.step();
    // A partial frame also counts as a drawn one, so both counters go up by one.
    EXPECT_EQ(director->getDrawnFrames(), drawn + 1);
    EXPECT_EQ(director->getPartialFrames(), partial + 1);
    // A change over most of the screen is drawn in full.
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 100), 854, 480);
    // The shade covers all of the design. The drawn count reaches + 2 while the partial count
    // stays at + 1, which shows that this frame was a full one.
    s.scene->addChild(shade);
    driver.step();
    EXPECT_EQ(director->getDrawnFrames(), drawn + 2);
    EXPECT_EQ(director->getPartialFrames(), partial + 1);
}
