// The lobby in desktop windows of other shapes, laid out as the launch sets the design size:
// its five tabs stay apart and on screen, and the 发音 switch overlaps nothing on any panel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TestDriver.h"
#include "scenes/GameMainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"

namespace {

// Runs the app's real launch code for several window sizes, with the platform fixed to Linux and
// the first scene left out, so that the design size is set as on the desktop while the test opens
// the lobby itself. For each size a new driver is made first, then the launch runs, then the lobby
// is laid out and its tabs are measured.
class DesktopLaunch : public GameApp {
public:
    eng::TargetPlatform getTargetPlatform() const override { return eng::TargetPlatform::Linux; }

protected:
    void runFirstScene() override {}
};

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    // Strict comparisons: boxes that merely touch, one ending at x=100 and the next starting
    // there, do not overlap.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

const int kWindowSizes[][2] = {{854, 480}, {800, 600}, {1440, 900}, {1260, 540}, {1024, 768}};

class GameMainSceneWindowShapeTest : public GameMainSceneFixture {
protected:
    // Every visible picture and text under `node` except the window-wide backgrounds and
    // what lies under `skip`.
    static void CollectBoxes(const eng::Node* node, const eng::Node* skip, float winWidth,
                             std::vector<eng::Rect>& boxes) {
        if (!node->isVisible() || node == skip) return;
        if (dynamic_cast<const eng::Sprite*>(node)) {
            const eng::Rect box = WorldBox(node);
            if (box.size.width < 0.95f * winWidth && box.size.width > 0 && box.size.height > 0)
                boxes.push_back(box);
        }
        for (const eng::Node* child : node->getChildren())
            CollectBoxes(child, skip, winWidth, boxes);
    }
};

TEST_F(GameMainSceneWindowShapeTest, TheTabsStayApartAndOnScreenInEveryWindowShape) {
    for (const auto& size : kWindowSizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        driver.reset();
        driver = std::make_unique<eng::TestDriver>(size[0], size[1]);
        DesktopLaunch launch;
        launch.applicationDidFinishLaunching();
        ASSERT_NE(OpenLobby(), nullptr);
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        eng::Rect tabs[5];
        for (int i = 0; i < 5; ++i) {
            eng::Node* tab = MainMenuItem(11 + i);
            ASSERT_NE(tab, nullptr);
            tabs[i] = WorldBox(tab);
            EXPECT_GE(tabs[i].getMinX(), 0) << "tab " << i;
            EXPECT_LE(tabs[i].getMaxX(), win.width) << "tab " << i;
            for (int j = 0; j < i; ++j) EXPECT_FALSE(Overlap(tabs[i], tabs[j])) << j << " " << i;
        }
        // The 词书 button keeps clear of everything else in the top bar: the switches, the
        // exit, the head, and the name, stamina and coin count on the info bar.
        eng::Node* books = MainMenuItem(GameMainScene::kTagBookButton);
        ASSERT_NE(books, nullptr);
        const eng::Rect booksBox = WorldBox(books);
        EXPECT_GE(booksBox.getMinX(), 0);
        EXPECT_LE(booksBox.getMaxX(), win.width);
        for (eng::Node* item : lobby->mainMenu()->getChildren()) {
            if (item == books) continue;
            EXPECT_FALSE(Overlap(booksBox, WorldBox(item))) << "main menu item " << item->getTag();
            for (eng::Node* part : item->getChildren())
                EXPECT_FALSE(Overlap(booksBox, WorldBox(part))) << "part of " << item->getTag();
        }
    }
}

TEST_F(GameMainSceneWindowShapeTest, TheSpeechSwitchOverlapsNothingOnAnyPanelInEveryWindowShape) {
    for (const auto& size : kWindowSizes) {
        driver.reset();
        driver = std::make_unique<eng::TestDriver>(size[0], size[1]);
        DesktopLaunch launch;
        launch.applicationDidFinishLaunching();
        ASSERT_NE(OpenLobby(), nullptr);
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        for (int tab = GameMainScene::kTagFirstTab; tab <= GameMainScene::kTagLastTab; ++tab) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " tab " +
                         std::to_string(tab));
            lobby->SetButtonOn(tab);
            driver->step();
            eng::Node* speech = MainMenuItem(GameMainScene::kTagSpeechSwitch);
            ASSERT_NE(speech, nullptr);
            const eng::Rect own = WorldBox(speech);
            EXPECT_GE(own.getMinX(), 0);
            EXPECT_LE(own.getMaxX(), win.width);
            EXPECT_LE(own.getMaxY(), win.height);
            std::vector<eng::Rect> others;
            CollectBoxes(driver->runningScene(), speech, win.width, others);
            ASSERT_GT(others.size(), 10u);  // the top bar, the tabs and the panel are seen
            for (const eng::Rect& other : others)
                EXPECT_FALSE(Overlap(own, other))
                    << "box at " << other.getMinX() << "," << other.getMinY() << " "
                    << other.size.width << "x" << other.size.height;
        }
    }
}

}  // namespace
