// The title screen: the six choices behind the arrows, the pages that cover it, help
// turning, the music, and the exit the host confirms.

#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge/GlobalFlags.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/RecordingSoundBackend.h"
#include "engine/SoundPlayer.h"
#include "engine/TestText.h"
#include "net/AccountCalls.h"
#include "scenes/MainScene.h"
#include "tests/scenes/SceneFixture.h"

namespace {

// Plays the title screen by tapping fixed points of the window, then reads the caption, the number
// of children and the state of the main menu. The two arrows change the menu index and the big
// button acts on it: some choices lay a page over the title and disable the menu beneath, others
// only send a request to the host. SetUp signs a player in and starts the host before the scene
// runs, so that the exit tests have a session to end and a host to confirm it.
class MainSceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SignInPlayer(UniqueLogin("title"));
        StartHost(host::HostConfig{});
        driver->runScene(MainScene::scene());
        driver->step();
        title = RunningLayer<MainScene>();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null title.
        ASSERT_NE(title, nullptr);
        eng::Size win = eng::Director::getInstance()->getWinSize();
        // The points repeat the scene's layout and must move with it. In an 800 by 480 window the
        // big button is at (400, 120) and the arrows are at x 200 and 600.
        bigButton = eng::Vec2(win.width * 0.5f, win.height * 0.25f);
        leftArrow = eng::Vec2(win.width * 0.5f - 200, win.height * 0.25f);
        rightArrow = eng::Vec2(win.width * 0.5f + 200, win.height * 0.25f);
        backButton = eng::Vec2(80, 40);
        nextButton = eng::Vec2(win.width - 80, 40);
    }
    std::string Caption() const {
        return eng::TestText::labelText(
            eng::TestDriver::findFrom(title, {MainScene::kTagMainMenu, MainScene::kTagBigButton}));
    }
    void Tap(const eng::Vec2& point) {
        driver->tap(point);
        driver->step();
    }
    // Moves the big button to choice `index` with the right arrow.
    void ChooseWithRightArrow(int index) {
        while (title->getMenuIndex() != index) Tap(rightArrow);
    }
    bool MainMenuEnabled() const {
        auto* menu = dynamic_cast<eng::Menu*>(title->getChildByTag(MainScene::kTagMainMenu));
        return menu && menu->isEnabled();
    }
    std::string HelpTitle() const {
        // The help page is not looked up by a tag of its own: every child is searched for a
        // background that holds a help title. An empty result means that no help page is open.
        for (eng::Node* child : title->getChildren()) {
            eng::Node* label = eng::TestDriver::findFrom(
                child, {MainScene::kTagPageBackground, MainScene::kTagHelpTitle});
            if (label) return eng::TestText::labelText(label);
        }
        return "";
    }

    MainScene* title = nullptr;
    eng::Vec2 bigButton, leftArrow, rightArrow, backButton, nextButton;
};

TEST_F(MainSceneTest, ArrowsCycleThroughTheSixCaptions) {
    EXPECT_EQ(Caption(), "开始游戏");
    for (int i = 1; i <= 6; ++i) {
        Tap(rightArrow);
        // The sixth press wraps round: 6 % 6 is 0, the first caption again.
        EXPECT_EQ(Caption(), MainScene::Caption(i % 6));
    }
    EXPECT_EQ(Caption(), "开始游戏");
    // From index 0 the left arrow wraps the other way, to index 5.
    Tap(leftArrow);
    EXPECT_EQ(Caption(), "退  出");
}

TEST_F(MainSceneTest, PagesCoverTheTitleUntilTheirBackButton) {
    // These are the choices that open a page; 3 and 5 are covered by the next test, and 0 starts
    // the game.
    for (int choice : {1, 2, 4}) {
        SCOPED_TRACE(MainScene::Caption(choice));
        ChooseWithRightArrow(choice);
        size_t before = title->getChildrenCount();
        Tap(bigButton);
        EXPECT_EQ(title->getChildrenCount(), before + 1);
        EXPECT_FALSE(MainMenuEnabled());
        // The arrows under the page do nothing.
        Tap(rightArrow);
        EXPECT_EQ(title->getMenuIndex(), choice);
        // For the help choice this also closes the page, since the first help page has none before
        // it.
        Tap(backButton);
        EXPECT_EQ(title->getChildrenCount(), before);
        EXPECT_TRUE(MainMenuEnabled());
    }
}

TEST_F(MainSceneTest, MoreGamesAndExitOpenNoPage) {
    ChooseWithRightArrow(3);
    size_t before = title->getChildrenCount();
    Tap(bigButton);
    EXPECT_EQ(title->getChildrenCount(), before);
    EXPECT_TRUE(MainMenuEnabled());
    std::vector<std::string> requests = desktopHost->requests();
    ASSERT_FALSE(requests.empty());
    // Only the newest request is looked at, so nothing else may be sent to the host between the
    // tap and this line.
    EXPECT_NE(requests.back().find("ShowMoreGame"), std::string::npos);

    ChooseWithRightArrow(5);
    Tap(bigButton);
    EXPECT_TRUE(isExitGame);  // the host confirmed
    EXPECT_EQ(title->getChildrenCount(), before);
}

TEST_F(MainSceneTest, HelpPagesTurnAndCloseAtBothEnds) {
    ChooseWithRightArrow(2);
    Tap(bigButton);
    EXPECT_EQ(HelpTitle(), "游戏介绍");
    Tap(nextButton);
    EXPECT_EQ(HelpTitle(), "基本操作");
    Tap(nextButton);
    EXPECT_EQ(HelpTitle(), "奖励规则");
    Tap(nextButton);  // past the last page: closed
    EXPECT_EQ(HelpTitle(), "");
    EXPECT_TRUE(MainMenuEnabled());

    Tap(bigButton);  // reopened at the first page
    EXPECT_EQ(HelpTitle(), "游戏介绍");
    Tap(backButton);  // before the first page: closed
    EXPECT_EQ(HelpTitle(), "");
    EXPECT_TRUE(MainMenuEnabled());
}

TEST_F(MainSceneTest, TitleMusicStartsOnceAcrossScenes) {
    // SetUp has already run a title scene, so this is the second one. The count must stay at 1,
    // which means that the music goes on playing and is not started anew.
    driver->runScene(MainScene::scene());
    driver->step(2);
    auto* recording = eng::SoundPlayer::getInstance()->recording();
    ASSERT_NE(recording, nullptr);
    int starts = 0;
    for (const std::string& path : recording->musicStarted()) {
        // Only part of the path is compared, so the directory the sound is loaded from does not
        // matter.
        if (path.find("MainMenu.mp3") != std::string::npos) ++starts;
    }
    EXPECT_EQ(starts, 1);
}

TEST_F(MainSceneTest, ConfirmedExitSignsOutInTheNextFrameWhateverIsOpen) {
    ChooseWithRightArrow(2);
    Tap(bigButton);  // a page is open
    char value[1024];
    // Shows that GetValue works while signed in, so its failure at the end can be put down to the
    // sign-out.
    ASSERT_TRUE(GetValue(value));  // signed in
    // Sets the flag directly, in place of a host's confirmation, while the help page still covers
    // the title.
    isExitGame = true;
    driver->step();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    EXPECT_FALSE(GetValue(value));  // the session is over
}

TEST_F(MainSceneTest, BackKeyAsksTheHostToConfirmTheExit) {
    driver->pressBack();
    EXPECT_TRUE(isExitGame);
    // The key press alone leaves the app running; the frame after the confirmation ends it.
    driver->step();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

}  // namespace

namespace {

// Pictures of the title screen and each of its pages, for a person to look at; written only
// when TESVO_SCREENS_DIR names a directory.
TEST_F(MainSceneTest, PicturesOfEveryPage) {
    const char* dir = std::getenv("TESVO_SCREENS_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "TESVO_SCREENS_DIR not set";
    const std::string prefix = std::string(dir) + "/title_";
    EXPECT_TRUE(driver->saveScreenshot(prefix + "screen.png"));
    ChooseWithRightArrow(1);
    Tap(bigButton);
    EXPECT_TRUE(driver->saveScreenshot(prefix + "introduction.png"));
    // The page has to be closed before the arrows can be used again.
    Tap(backButton);
    ChooseWithRightArrow(2);
    Tap(bigButton);
    // Each round saves a page and then turns it. The tap after the last page closes the help,
    // which frees the arrows for the choice that follows.
    for (int page = 0; page < MainScene::kHelpPageCount; ++page) {
        EXPECT_TRUE(driver->saveScreenshot(prefix + "help" + std::to_string(page) + ".png"));
        Tap(nextButton);
    }
    ChooseWithRightArrow(4);
    Tap(bigButton);
    EXPECT_TRUE(driver->saveScreenshot(prefix + "about.png"));
}

}  // namespace
