// The lobby in desktop windows of other shapes, laid out as the launch sets the design size:
// its five tabs stay apart and on screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/TestDriver.h"
#include "scenes/GameMainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"

namespace {

class DesktopLaunch : public GameApp {
public:
    eng::TargetPlatform getTargetPlatform() const override { return eng::TargetPlatform::Linux; }

protected:
    void runFirstScene() override {}
};

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

using GameMainSceneWindowShapeTest = GameMainSceneFixture;

TEST_F(GameMainSceneWindowShapeTest, TheTabsStayApartAndOnScreenInEveryWindowShape) {
    const int sizes[][2] = {{854, 480}, {800, 600}, {1440, 900}, {1260, 540}, {1024, 768}};
    for (const auto& size : sizes) {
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

}  // namespace
