// The lobby's frame: the mission map and starting a mission, tabs, the avatar choice, the
// music switch, stamina recovery, the periodic chat check, and leaving.

#include <gtest/gtest.h>

#include "bridge/GlobalFlags.h"
#include "data/MsgData.h"
#include "data/PlayerInfo.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TestText.h"
#include "engine/TextureCache.h"
#include "net/AccountCalls.h"
#include "scenes/GameMainScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "ui/AlertLayer.h"
#include "ui/Sound.h"

namespace {

// Each test sets up the player's record, opens the lobby, taps its menu items and compares the
// live record, the stored one and the nodes on screen. The fixture's OpenLobby builds the layer
// that `lobby` points to, and the helpers here start from that pointer at each call, so they
// follow the lobby opened last. Tests that walk through a table of cases open a new lobby per
// case, because the record is set before the opening. Frames pass only when the driver steps,
// which lets a test stop just before or just after a periodic check.
class GameMainSceneTest : public GameMainSceneFixture {
protected:
    eng::Node* Star(int mission) const {
        // Missions are counted from 0 here, so Star(2) is the third one. The result is null while
        // a mission is not open, and the map test relies on that.
        return eng::TestDriver::findFrom(
            lobby, {GameMainScene::kTagMap, GameMainScene::kTagFirstStar + mission});
    }
    std::string InfoLabel(int tag) const {
        return eng::TestText::labelText(eng::TestDriver::findFrom(
            lobby, {GameMainScene::kTagMainMenu, GameMainScene::kTagInfoBar, tag}));
    }
    // Which of the five panels exist, as their tags.
    std::vector<int> OpenPanels() const {
        // The tags come out in the order of the list below, not in drawing order. Comparing the
        // result with a vector of one tag therefore checks two things: that panel exists and no
        // other does.
        std::vector<int> open;
        for (int tag : {GameMainScene::kTagShop, GameMainScene::kTagMall, GameMainScene::kTagMap,
                        GameMainScene::kTagFriendPanel, GameMainScene::kTagTeamPanel}) {
            if (lobby->getChildByTag(tag)) open.push_back(tag);
        }
        return open;
    }
    std::string RunningLayerName() const {
        eng::Scene* scene = driver->runningScene();
        // Takes the scene's first child for its layer. With no scene, or a scene without children,
        // the name is empty and matches no expected layer.
        return scene && !scene->getChildren().empty()
                   ? scene->getChildren().front()->getDescription()
                   : "";
    }
};

TEST_F(GameMainSceneTest, TenStaminaStartTheChosenMissionAndNineShowTheNotice) {
    player->level = 3;
    // One short of the price of a mission, so the tap must leave the stamina at 9 and the lobby on
    // screen.
    player->stamina = 9;
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(Star(2));
    AlertLayer* notice = Dialog(GameMainScene::kAlertNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "你当前体力值不够10点，请等待恢复或到商城购买体力点。");
    EXPECT_EQ(notice->getZOrder(), 10);
    EXPECT_EQ(int{+player->stamina}, 9);
    EXPECT_EQ(RunningLayerName(), "GameMainScene");
    ASSERT_TRUE(Answer(GameMainScene::kAlertNotice, AlertLayer::kButtonOk));

    // The same lobby is still open, so the new amount has to be read at the tap and not remembered
    // from the opening.
    player->stamina = 10;
    Tap(Star(2));
    EXPECT_EQ(int{+player->stamina}, 0);
    // The price is stored as it is paid: 10 - 10 = 0 must be in the stored record too, not only in
    // the live one.
    EXPECT_EQ(int{+StoredRecord().stamina}, 0);
    EXPECT_EQ(PlayerInfo::share()->selectedLevel, 2);
    EXPECT_EQ(RunningLayerName(), "GameScene");
}

TEST_F(GameMainSceneTest, TheMapShowsAStarPerOpenMissionAndTheNewestPulses) {
    struct Case {
        int level;
        int stars;
        int pulsing;  // the mission index of the pulsing star, or -1
    };
    // Past the sixth mission every star is open and none is the newest.
    for (Case c : {Case{0, 0, -1}, Case{1, 1, 0}, Case{4, 4, 3}, Case{9, 6, -1}, Case{6, 6, 5}}) {
        SCOPED_TRACE(c.level);
        player->level = c.level;
        ASSERT_NE(OpenLobby(), nullptr);
        // A few frames pass first, so that the check below finds a pulse that is still running and
        // not merely one added at the opening.
        driver->step(10);
        // At level 4 the stars 0 to 3 exist and the last of them, 4 - 1 = 3, pulses. At level 9
        // all six exist, but 9 - 1 = 8 is no star, so none pulses.
        for (int i = 0; i < GameMainScene::kMissionCount; ++i) {
            eng::Node* star = Star(i);
            ASSERT_EQ(star != nullptr, i < c.stars) << "mission " << i + 1;
            if (!star) continue;
            EXPECT_EQ(star->numberOfRunningActions() > 0, i == c.pulsing) << "mission " << i + 1;
        }
    }
    // The pulse goes on beat after beat.
    eng::Node* newest = Star(5);
    // This still uses the lobby of the last case, level 6, whose newest star has index 5; that
    // case has to stay last in the list. A pulse that ended within these seconds would leave no
    // running action. The scale is compared at one moment of the beat, so the time must not fall
    // where the star is at its resting size.
    driver->stepSeconds(2.4);
    EXPECT_GT(newest->getScale(), 1.0f);
    EXPECT_GT(newest->numberOfRunningActions(), 0u);
}

TEST_F(GameMainSceneTest, ASelectedTabCannotBePressedAndOpensOnlyItsPanel) {
    ASSERT_NE(OpenLobby(), nullptr);
    const std::pair<int, int> tabs[] = {
        {12, GameMainScene::kTagFriendPanel}, {13, GameMainScene::kTagTeamPanel},
        {14, GameMainScene::kTagMall},        {15, GameMainScene::kTagShop},
        {11, GameMainScene::kTagMap},
    };
    EXPECT_EQ(OpenPanels(), std::vector<int>{GameMainScene::kTagMap});
    // The map has to come last: its panel is the one open at the start, and the tab of an open
    // panel cannot be pressed. By the last round the shop is selected and the map's tab is free
    // again.
    for (auto [tab, panel] : tabs) {
        SCOPED_TRACE(tab);
        Tap(MainMenuItem(tab));
        EXPECT_EQ(OpenPanels(), std::vector<int>{panel});
        // After each tap all the tabs are looked at, not just the pressed one, so a tab left
        // disabled or lit from the round before is noticed.
        for (int other = GameMainScene::kTagFirstTab; other <= GameMainScene::kTagLastTab;
             ++other) {
            auto* item = static_cast<eng::MenuItem*>(MainMenuItem(other));
            EXPECT_EQ(item->isEnabled(), other != tab) << other;
            EXPECT_EQ(item->getChildByTag(GameMainScene::kTagSwitchPicture)->isVisible(),
                      other == tab);
        }
    }
    // The depth of each panel is read right after its own tap, because the panel exists only while
    // its tab is selected.
    Tap(MainMenuItem(14));
    EXPECT_EQ(lobby->getChildByTag(GameMainScene::kTagMall)->getZOrder(), 0);
    Tap(MainMenuItem(15));
    EXPECT_EQ(lobby->getChildByTag(GameMainScene::kTagShop)->getZOrder(), 1);
}

TEST_F(GameMainSceneTest, TheHeadReleasesEveryTabTillTheChoiceAndTheChosenAvatarIsKept) {
    // Starts with the boy, 1, so that choosing the girl, 0, is a change that can be seen in both
    // records.
    player->avatar = 1;
    ASSERT_NE(OpenLobby(), nullptr);
    // Moves off the panel that opens by default. The tab lit after the choice must then be the
    // remembered one, 12, and not simply the map's.
    Tap(MainMenuItem(12));
    Tap(MainMenuItem(GameMainScene::kTagHead));
    for (int tab = GameMainScene::kTagFirstTab; tab <= GameMainScene::kTagLastTab; ++tab) {
        EXPECT_TRUE(static_cast<eng::MenuItem*>(MainMenuItem(tab))->isEnabled()) << tab;
    }
    AlertLayer* choice = Dialog(GameMainScene::kTagAvatarChoice);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->getZOrder(), 2);
    EXPECT_NE(lobby->getChildByTag(GameMainScene::kTagFriendPanel), nullptr);  // still open beneath

    ASSERT_TRUE(Answer(GameMainScene::kTagAvatarChoice, AlertLayer::kButtonOk));  // the girl
    EXPECT_EQ(int{+player->avatar}, 0);
    EXPECT_EQ(int{+StoredRecord().avatar}, 0);
    EXPECT_EQ(Dialog(GameMainScene::kTagAvatarChoice), nullptr);
    // The friend panel's tab lights again, and only it.
    for (int tab = GameMainScene::kTagFirstTab; tab <= GameMainScene::kTagLastTab; ++tab) {
        auto* item = static_cast<eng::MenuItem*>(MainMenuItem(tab));
        EXPECT_EQ(item->isEnabled(), tab != 12) << tab;
        EXPECT_EQ(item->getChildByTag(GameMainScene::kTagSwitchPicture)->isVisible(), tab == 12)
            << tab;
    }

    Tap(MainMenuItem(GameMainScene::kTagInfoBar));
    // The info bar opens the same choice as the head. Cancel is a second answer here and not a way
    // out: it stores 1.
    ASSERT_TRUE(Answer(GameMainScene::kTagAvatarChoice, AlertLayer::kButtonCancel));  // the boy
    EXPECT_EQ(int{+player->avatar}, 1);
    EXPECT_EQ(int{+StoredRecord().avatar}, 1);
}

// "x10000" touched its coin. Each count of the info bar, at the largest value it can reach,
// starts clear of its icon and ends before what follows it (the coin, the 词书 button).
TEST_F(GameMainSceneTest, TheInfoBarsCountsStayClearOfTheirIconsAtTheirLargestValues) {
    for (int coins : {10000, 99999}) {
        SCOPED_TRACE(coins);
        player->coins = coins;
        // Recovery stops at 50, but bought stamina may lie above that, so the label needs room for
        // three digits.
        player->stamina = 999;
        ASSERT_NE(OpenLobby(), nullptr);
        eng::Node* bar = MainMenuItem(GameMainScene::kTagInfoBar);
        ASSERT_NE(bar, nullptr);
        eng::TextureCache* pictures = eng::TextureCache::getInstance();
        const eng::Node *bolt = nullptr, *coin = nullptr;
        // The two icons are recognised by their picture. This works as long as addImage returns
        // the texture already cached under the name, since the textures are compared by address.
        for (eng::Node* child : bar->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (!sprite) continue;
            if (sprite->getTexture() == pictures->addImage("ActionCount.png")) bolt = sprite;
            if (sprite->getTexture() == pictures->addImage("Coins.png")) coin = sprite;
        }
        ASSERT_NE(bolt, nullptr);
        ASSERT_NE(coin, nullptr);
        const eng::Node* stamina = bar->getChildByTag(GameMainScene::kTagStaminaLabel);
        const eng::Node* count = bar->getChildByTag(GameMainScene::kTagCoinsLabel);
        const eng::Node* books = MainMenuItem(GameMainScene::kTagBookButton);
        ASSERT_NE(books, nullptr);
        // World boxes are needed because the labels and icons are children of the bar, while the
        // book button belongs to the main menu. The comparisons are strict, so boxes that merely
        // touch fail as well.
        EXPECT_GT(WorldBox(stamina).getMinX(), WorldBox(bolt).getMaxX());
        EXPECT_LT(WorldBox(stamina).getMaxX(), WorldBox(coin).getMinX());
        EXPECT_GT(WorldBox(count).getMinX(), WorldBox(coin).getMaxX());
        EXPECT_LT(WorldBox(count).getMaxX(), WorldBox(books).getMinX());
        lobby->UpdateInfo();  // the refresh keeps the fit
        EXPECT_LT(WorldBox(count).getMaxX(), WorldBox(books).getMinX());
    }
}

TEST_F(GameMainSceneTest, TheMusicSwitchTurnsBothVolumesOffAndOn) {
    SetMusVol(0.8f);
    SetSfxVol(1.0f);
    ASSERT_NE(OpenLobby(), nullptr);
    eng::Node* musicSwitch = MusicSwitch();
    ASSERT_NE(musicSwitch, nullptr);
    eng::Node* off = musicSwitch->getChildByTag(GameMainScene::kTagSwitchPicture);
    // The 0.8 set above reads back as 0.7, the ceiling for music.
    EXPECT_FLOAT_EQ(GetMusVol(), 0.7f);
    EXPECT_FALSE(off->isVisible());

    Tap(musicSwitch);
    EXPECT_FLOAT_EQ(GetMusVol(), 0.0f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.0f);
    EXPECT_TRUE(off->isVisible());

    Tap(musicSwitch);
    // Switching on sets fixed volumes and does not bring back the earlier ones: the effects were
    // at 1.0 before and return at 0.8.
    EXPECT_FLOAT_EQ(GetMusVol(), 0.7f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.8f);
    EXPECT_FALSE(off->isVisible());
}

TEST_F(GameMainSceneTest, TheMusicSwitchIsRememberedAtTheNextStart) {
    SetMusVol(0.8f);
    SetSfxVol(1.0f);
    ASSERT_NE(OpenLobby(), nullptr);
    eng::Node* musicSwitch = MusicSwitch();
    ASSERT_NE(musicSwitch, nullptr);
    // With the host's flag off, the login scene would silence the game by itself, and the zeros
    // below would say nothing about the player's choice.
    isMusicEnabled = true;

    Tap(musicSwitch);  // off
    // Creating the login scene stands for the next start, as this is where the volumes are set;
    // the scene need not run.
    LoginScene::create();
    EXPECT_FLOAT_EQ(GetMusVol(), 0.0f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.0f);

    Tap(musicSwitch);  // on again
    // Both volumes are cleared by hand, so the values checked below can come only from the new
    // login scene and not from the tap.
    SetMusVol(0);
    SetSfxVol(0);
    LoginScene::create();
    EXPECT_FLOAT_EQ(GetMusVol(), 0.7f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.8f);

    // The host's switch still silences the game whatever the player chose.
    isMusicEnabled = false;
    LoginScene::create();
    EXPECT_FLOAT_EQ(GetMusVol(), 0.0f);
    // The flag is global, so it is set back to on before the test ends.
    isMusicEnabled = true;
}

TEST_F(GameMainSceneTest, MinutesAwayAreCreditedWhenTheLobbyOpens) {
    struct Case {
        int stamina;
        int secondsAway;
        int staminaAfter;
        // Seconds by which staminaTime moves at the opening. It can move although no stamina is
        // added, as it does for a full player.
        int timeAdvance;
    };
    // In the second case 179 s hold two whole minutes, so 20 becomes 22 and the time moves on by
    // 120 s, which leaves 59 s towards the next point. In the first, ten minutes would make 55,
    // but the credit stops at 50 while the time still moves the full 600 s.
    const Case cases[] = {
        {45, 600, 50, 600},                     // capped
        {20, 179, 22, 120},                     // whole minutes only; the rest counts next time
        {50, 600, 50, 600},                     // full: the time still moves on
        {60, 120, 60, 120},                     // bought stamina above the cap is kept
        {30, 59, 30, 0},    {30, -300, 30, 0},  // a clock set back credits nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stamina << " after " << c.secondsAway << " s");
        player->stamina = c.stamina;
        // Counted back from the fixture's `now`, which the lobby takes as the present, so the
        // result does not hang on the real clock. A negative secondsAway puts the stored time in
        // the future.
        player->staminaTime = static_cast<int32_t>(now - c.secondsAway);
        int32_t before = player->staminaTime;
        ASSERT_NE(OpenLobby(), nullptr);
        EXPECT_EQ(int{+player->stamina}, c.staminaAfter);
        EXPECT_EQ(+player->staminaTime - before, c.timeAdvance);
        EXPECT_EQ(InfoLabel(GameMainScene::kTagStaminaLabel), "x" + std::to_string(c.staminaAfter));
    }
    // The first case once more, now for the stored record: the credit made at the opening has to
    // be saved, not just shown.
    player->stamina = 45;
    player->staminaTime = static_cast<int32_t>(now - 600);
    OpenLobby();
    EXPECT_EQ(int{+StoredRecord().stamina}, 50);
    EXPECT_EQ(int{+StoredRecord().staminaTime}, static_cast<int32_t>(now));
}

TEST_F(GameMainSceneTest, AMinuteIsCreditedPerCheckWhileTheLobbyIsShown) {
    player->stamina = 48;
    ASSERT_NE(OpenLobby(), nullptr);
    // Read after the opening, which may itself have moved the time on.
    int32_t start = player->staminaTime;
    driver->step(GameMainScene::kStaminaCheckFrames);
    EXPECT_EQ(int{+player->stamina}, 48);  // not a minute yet

    now += 3 * 60;  // a backlog of three minutes, worked off one check at a time
    // Unlike the opening, which credits all the minutes at once, a check works off one. From here
    // the stamina goes 49, 50, 50 and the time start + 60, + 120, + 180; the fourth check finds no
    // whole minute left and changes nothing.
    driver->step(GameMainScene::kStaminaCheckFrames);
    EXPECT_EQ(int{+player->stamina}, 49);
    EXPECT_EQ(int{+player->staminaTime}, start + 60);
    EXPECT_EQ(InfoLabel(GameMainScene::kTagStaminaLabel), "x49");
    EXPECT_EQ(int{+StoredRecord().stamina}, 49);
    driver->step(GameMainScene::kStaminaCheckFrames);
    EXPECT_EQ(int{+player->stamina}, 50);
    driver->step(GameMainScene::kStaminaCheckFrames);  // full: only the time moves on
    EXPECT_EQ(int{+player->stamina}, 50);
    EXPECT_EQ(int{+player->staminaTime}, start + 180);
    driver->step(GameMainScene::kStaminaCheckFrames);
    EXPECT_EQ(int{+player->staminaTime}, start + 180);
}

TEST_F(GameMainSceneTest, ChatIsCheckedEvery2401FramesAndTheCounterOutlivesTheLobby) {
    ASSERT_NE(OpenLobby(), nullptr);
    driver->step(100);
    std::string friendLogin = UniqueLogin("pal");
    SendChatFrom(friendLogin, "first");
    SendChatFrom(friendLogin, "second");
    driver->runScene(MainScene::scene());  // away and back: the counter goes on
    driver->step();
    // The counter is read through the class and not through a lobby, so it can be asked for while
    // the title is on screen.
    int counter = GameMainScene::FrameCounter();
    EXPECT_GE(counter, 100);
    // The layer belonged to the scene that was just left, so the pointer must not be used until
    // OpenLobby sets it again.
    lobby = nullptr;

    // The new lobby looks at once (and shows the first), then after the counter's turn.
    OpenLobby();
    EXPECT_GE(GameMainScene::FrameCounter(), counter);
    ASSERT_NE(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    EXPECT_EQ(lobby->getCurrentMessage()->text, "first");
    // Sets the counter just short of its turn, and the two frames that follow carry it across, so
    // a full round need not be stepped.
    GameMainScene::SetFrameCounter(GameMainScene::kMessageCheckFrames - 1);
    driver->step(2);
    // A box is open: the second waits for a later check.
    EXPECT_EQ(lobby->getCurrentMessage()->text, "first");
    ASSERT_TRUE(Answer(GameMainScene::kAlertChatMessage, AlertLayer::kButtonCancel));
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    // The turn that passed with the box open started the count afresh. Closing the box therefore
    // shows nothing yet: almost a whole round goes by without a message, and the two frames after
    // it complete the round.
    driver->step(GameMainScene::kMessageCheckFrames - 1);
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    driver->step(2);
    ASSERT_NE(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    EXPECT_EQ(lobby->getCurrentMessage()->text, "second");
}

TEST_F(GameMainSceneTest, TheExitButtonReturnsToTheTitle) {
    ASSERT_NE(OpenLobby(), nullptr);
    // The exit button is reached by its place and not by a tag, so it has to stay the first child
    // of the main menu.
    eng::Node* exitButton = lobby->mainMenu()->getChildren().front();
    Tap(exitButton);
    EXPECT_NE(RunningLayer<MainScene>(), nullptr);
}

TEST_F(GameMainSceneTest, TheConfirmedExitSignsOutAndEndsTheApp) {
    ASSERT_NE(OpenLobby(), nullptr);
    EXPECT_TRUE(driver->pressBack());
    // The desktop host confirms at once.
    EXPECT_TRUE(isExitGame);
    char value[1024];
    // Gives the lobby a frame to act on the exit flag before the director is asked whether it is
    // ending.
    driver->step();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    EXPECT_FALSE(GetValue(value));  // the session is over
}

}  // namespace
