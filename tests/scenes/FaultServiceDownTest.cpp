// The web service going away while the player is in the lobby or in a quiz game: the game
// goes on, every change is kept on the phone, a refused connection costs no waiting, and once
// the service is back the next save brings it up to date.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bridge/GlobalFlags.h"
#include "data/FriendList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/SaveData.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/TestText.h"
#include "net/AccountCalls.h"
#include "net/WebServiceConfig.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameScene.h"
#include "scenes/MainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "tests/scenes/QuizFixture.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/CaseName.h"
#include "ui/AlertLayer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Far below the web calls' 30 s connect time-out: what a refused connection may cost for a
// whole stretch of play with several calls in it.
constexpr double kRefusedStretchSeconds = 10;

double SecondsTaken(const std::function<void()>& play) {
    const Clock::time_point began = Clock::now();
    play();
    return std::chrono::duration<double>(Clock::now() - began).count();
}

// A service of the test's own that it can stop and start again on the same database. The
// player's session moves to it; after a restart it listens on a new port.
class StoppableService {
public:
    bool SignIn(const std::string& login) {
        // A test that starts over runs a fresh server; the one still up must not be orphaned.
        server_.Stop();
        if (!server_.Start()) return false;
        SetServerBaseURL(server_.baseURL());
        Register(login.c_str());
        return phpLogin(login.c_str()) == kSignInOk;
    }
    void GoDown() { server_.Stop(); }
    bool ComeBack() {
        server_.Stop();
        if (!server_.Start()) return false;
        SetServerBaseURL(server_.baseURL());
        return true;
    }
    // The statistics the service keeps for the signed-in player.
    std::string StoredMirror() const {
        char text[1024] = {};
        return GetValue(text) ? std::string(text) : std::string("<unreachable>");
    }

private:
    ServerProcess server_;
};

class FaultServiceDownLobbyTest : public GameMainSceneFixture {
protected:
    void SetUp() override {
        GameMainSceneFixture::SetUp();
        ASSERT_TRUE(service.SignIn(login));
    }
    eng::Node* MallItem(int index) const {
        return eng::TestDriver::findFrom(
            lobby, {GameMainScene::kTagMall, GameMainScene::kTagFirstMallItem + index});
    }
    StoppableService service;
};

TEST_F(FaultServiceDownLobbyTest, TheLobbyGoesOnAndKeepsEveryChangeUntilTheServiceIsBack) {
    const std::string friendLogin = UniqueLogin("buddy");
    MakeFriend(friendLogin);
    player->coins = 450;
    player->lifeItems = 1;
    player->avatar = 1;
    player->stamina = 30;
    EXPECT_TRUE(PlayerDBase::share()->Save());
    ASSERT_NE(OpenLobby(), nullptr);
    ASSERT_EQ(FriendList::share()->GetCount(), 1);

    service.GoDown();
    const double seconds = SecondsTaken([&] {
        // The life items (400 coins) from the mall.
        Tap(MainMenuItem(GameMainScene::kTagFirstTab + 3));
        Tap(MallItem(0));
        // The girl's head picture.
        Tap(MainMenuItem(GameMainScene::kTagHead));
        ASSERT_TRUE(Answer(GameMainScene::kTagAvatarChoice, AlertLayer::kButtonOk));
        // A minute of stamina recovery.
        now += 60;
        driver->step(GameMainScene::kStaminaCheckFrames);
        // A friend search cannot reach anyone.
        Tap(MainMenuItem(GameMainScene::kTagFirstTab + 1));
        ASSERT_NE(lobby->searchBox(), nullptr);
        lobby->searchBox()->setText(friendLogin);
        Tap(lobby->getChildByTag(GameMainScene::kTagFriendPanel)->getChildren()[2]);
        // The chat check comes round once.
        GameMainScene::SetFrameCounter(GameMainScene::kMessageCheckFrames);
        driver->step();
    });
    EXPECT_LT(seconds, kRefusedStretchSeconds);

    AlertLayer* notice = Dialog(GameMainScene::kAlertNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "没有此玩家，请重新搜索。");
    ASSERT_TRUE(Answer(GameMainScene::kAlertNotice, AlertLayer::kButtonOk));
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    // The friend the lobby knew is still listed.
    ASSERT_EQ(FriendList::share()->GetCount(), 1);
    EXPECT_EQ(FriendList::share()->GetFriendAt(0)->login, friendLogin);
    EXPECT_NE(FriendButton(GameMainScene::kTagFriendTable, 0), nullptr);

    const SaveData stored = StoredRecord();
    EXPECT_EQ(+stored.coins, 50);
    EXPECT_EQ(+stored.lifeItems, 3);
    EXPECT_EQ(+stored.avatar, 0);
    EXPECT_EQ(+stored.stamina, 31);
    EXPECT_EQ(eng::TestText::labelText(eng::TestDriver::findFrom(
                  lobby, {GameMainScene::kTagMainMenu, GameMainScene::kTagInfoBar,
                          GameMainScene::kTagCoinsLabel})),
              "x50");

    // Back again, the next save sends the statistics the service missed.
    ASSERT_TRUE(service.ComeBack());
    Tap(MainMenuItem(GameMainScene::kTagHead));
    ASSERT_TRUE(Answer(GameMainScene::kTagAvatarChoice, AlertLayer::kButtonOk));
    EXPECT_EQ(service.StoredMirror(), PlayerInfo::MirrorText(*player));
}

TEST_F(FaultServiceDownLobbyTest, AMissionStartsWhileTheServiceIsDown) {
    player->stamina = 25;
    ASSERT_NE(OpenLobby(), nullptr);
    service.GoDown();
    const double seconds = SecondsTaken([&] {
        Tap(eng::TestDriver::findFrom(lobby,
                                      {GameMainScene::kTagMap, GameMainScene::kTagFirstStar}));
        driver->step();
    });
    EXPECT_LT(seconds, kRefusedStretchSeconds);
    EXPECT_NE(RunningLayer<GameScene>(), nullptr);
    EXPECT_EQ(+StoredRecord().stamina, 15);
}

struct ExitFrom {
    const char* what;
    eng::Scene* (*scene)();
    // ctest lists a case by what it is.
    friend void PrintTo(const ExitFrom& c, std::ostream* out) { *out << c.what; }
};
const ExitFrom kExits[] = {{"title", &MainScene::scene}, {"lobby", &GameMainScene::scene}};

class FaultServiceDownExitTest : public FaultServiceDownLobbyTest,
                                 public ::testing::WithParamInterface<ExitFrom> {};

TEST_P(FaultServiceDownExitTest, TheConfirmedExitEndsTheGameAtOnceFromTheTitleAndTheLobby) {
    const ExitFrom& c = GetParam();
    driver->runScene(c.scene());
    driver->step();
    service.GoDown();
    isExitGame = true;
    const double seconds = SecondsTaken([&] { driver->step(); });
    EXPECT_LT(seconds, kRefusedStretchSeconds);
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}
INSTANTIATE_TEST_SUITE_P(Screens, FaultServiceDownExitTest, ::testing::ValuesIn(kExits),
                         CaseName());

class FaultServiceDownQuizTest : public QuizFixture {
protected:
    void SetUp() override {
        QuizFixture::SetUp();
        ASSERT_TRUE(service.SignIn(login));
    }
    // The player's record as the records file holds it now.
    SaveData StoredRecord() const { return StoredRecordOf(login); }
    eng::Node* ItemAt(int menuTag, const eng::Vec2& position) const {
        eng::Node* menu = quiz() ? quiz()->getChildByTag(menuTag) : nullptr;
        if (!menu) return nullptr;
        for (eng::Node* item : menu->getChildren())
            if (item->getPosition() == position) return item;
        return nullptr;
    }
    StoppableService service;
};

TEST_F(FaultServiceDownQuizTest, AGamePlayedWithoutTheServiceIsKeptAndReachesItLater) {
    // A friend chosen to cheer, whom the service cannot be asked about now.
    FriendList::share()->Insert("friend_of_" + login, "friend", 10, "2000-01-01 00:00:00", 1);
    profile().cheerFriend = 0;
    player->highScore = 0;
    player->lives = 1;
    service.GoDown();

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const double seconds = SecondsTaken([&] {
        StartQuiz();
        AnswerRight();
        AnswerWrong();
        // The end screen's next button leads to the ranking.
        Tap(Control("next"));
    });
    EXPECT_LT(seconds, kRefusedStretchSeconds);

    EXPECT_FALSE(quiz()->isCheering());
    EXPECT_EQ(quiz()->getScore(), 5) << "no cheering bonus without the service";
    const SaveData stored = StoredRecord();
    EXPECT_EQ(+stored.highScore, 5);
    EXPECT_EQ(+stored.lives, 0);
    // The result screen shows the game without a ranking.
    ASSERT_NE(quiz()->getChildByTag(GameScene::kTagResultMenu), nullptr);
    EXPECT_EQ(eng::TestText::allLabelTexts(
                  ItemAt(GameScene::kTagResultMenu, eng::Vec2(win.width / 2, win.height / 2 + 25))),
              (std::vector<std::string>{"超出50", login, "5"}));

    // On to the lobby, which runs without the service as well.
    Tap(Control("lobby"));
    driver->step();
    ASSERT_NE(RunningLayer<GameMainScene>(), nullptr);
    driver->step(GameMainScene::kStaminaCheckFrames);

    // The best score reaches the service with the next save once it answers again.
    ASSERT_TRUE(service.ComeBack());
    EXPECT_NE(service.StoredMirror(), PlayerInfo::MirrorText(*player));
    EXPECT_TRUE(PlayerDBase::share()->Save());
    EXPECT_TRUE(PlayerInfo::share()->Save(true));
    EXPECT_EQ(service.StoredMirror(), PlayerInfo::MirrorText(*player));
}

}  // namespace
