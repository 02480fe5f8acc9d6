// A service that answers nonsense to every call: an error page, JSON cut short, members of
// the wrong kind, nesting deeper than the parser takes. The lobby and the quiz treat each
// as a failed call: they go on, keep the player's changes on the phone, and show what they
// show when the service is unreachable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/HostNotifications.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/TableView.h"
#include "engine/TableViewDataSource.h"
#include "engine/TestText.h"
#include "net/WebServiceConfig.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MainScene.h"
#include "tests/net/ScriptedServer.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "tests/scenes/QuizFixture.h"
#include "tests/support/CaseName.h"
#include "ui/AlertLayer.h"

namespace {

// Each malformed reply is run through three stretches of play: signing in, using the lobby, and
// finishing a quiz game. A test takes one Nonsense as its parameter, loads its body and status
// into a ScriptedServer for the listed scripts, and points the game's base URL at that server
// before the scene opens. It then plays through the fixture's helpers and checks two things: the
// screen that results, and the player's values as they were stored. The script answers must be in
// place before the scene starts, because opening a scene can already make calls.
struct Nonsense {
    const char* what;
    std::string body;
    int status;
    // ctest lists a case by what it is.
    friend void PrintTo(const Nonsense& c, std::ostream* out) { *out << c.what; }
};

// The replies break at different depths. The first has a failing status and no JSON, the second
// ends in the middle of a key, the third parses but holds a string, a number or an array where
// another kind belongs, and the last is 20000 opening brackets. All but the first arrive with
// status 200, so the status alone does not give them away.
std::vector<Nonsense> NonsenseReplies() {
    return {
        {"an error page", "<html><body>502 Bad Gateway</body></html>", 502},
        {"JSON cut short", R"({"code":0,"friends":[{"frd_login":"a","frd_na)", 200},
        {"members of the wrong kind",
         R"({"code":"zero","friends":7,"wait_confirm":{"acc_login":[]},"rank":"none",)"
         R"("msg":null,"chat":[1,2],"value":{"x":1}})",
         200},
        {"nesting deeper than the parser takes", std::string(20000, '['), 200},
    };
}

// AnswerEverything scripts just these names, so a web call added to the game needs its script
// added here to be covered by these tests.
const char* const kScripts[] = {
    "login.php",          "logout.php",          "register.php",
    "avator_set.php",     "value_set.php",       "value_get.php",
    "friends.php",        "friends_confirm.php", "friends_add.php",
    "friends_action.php", "friends_cheerup.php", "chat_post.php",
    "chat.php",           "rank_set.php",        "rank.php",
};

// A later Answer for the same script has to win over this one: the login test relies on that to
// let its sign-in succeed.
void AnswerEverything(ScriptedServer& server, const Nonsense& reply) {
    for (const char* script : kScripts) server.Answer(script, reply.body, reply.status);
}

class FaultServiceRepliesLoginTest : public SceneFixture,
                                     public ::testing::WithParamInterface<Nonsense> {};

TEST_P(FaultServiceRepliesLoginTest, NonsenseAfterTheSignInLeavesTheLocalStatisticsStanding) {
    const Nonsense& reply = GetParam();
    ScriptedServer scripted;
    AnswerEverything(scripted, reply);
    // Replaces the nonsense for the sign-in alone. The calls after it still get the unreadable
    // reply, which puts the failure between the login and the fetch of the statistics.
    scripted.Answer("login.php", R"({"code":0})");
    SetServerBaseURL(scripted.baseURL());
    const std::string login = UniqueLogin("halfway");
    PlayerDBase::Create();
    SaveData* record = PlayerDBase::share()->InsertPlayer(login, "");
    record->coins = 77;
    record->highScore = 12;
    EXPECT_TRUE(PlayerDBase::share()->Save());
    // With the store destroyed, 77 and 12 can come back only from what Save wrote, not from a
    // record left in memory.
    PlayerDBase::Destroy();

    // Hands the login over through the host's entry point, with null for its first two arguments,
    // before the login scene runs.
    Java_com_quorlane_tesvorika_tesvorika_SetUserID(nullptr, nullptr, login.c_str());
    driver->runScene(LoginScene::scene());
    driver->step();
    // After 2.1 seconds of game time and one more frame the title screen must have replaced the
    // login scene.
    driver->stepSeconds(2.1);
    driver->step();
    ASSERT_NE(RunningLayer<MainScene>(), nullptr);
    // Unary plus gives the macro a temporary value instead of a reference to the record's field,
    // since gtest takes its operands by reference.
    EXPECT_EQ(+PlayerInfo::share()->saveData->coins, 77);
    EXPECT_EQ(+PlayerInfo::share()->saveData->highScore, 12);
    // The local values were offered to the service in place of the unreadable ones.
    EXPECT_EQ(scripted.requestsFor("value_set.php").size(), 1u);
}
INSTANTIATE_TEST_SUITE_P(Replies, FaultServiceRepliesLoginTest,
                         ::testing::ValuesIn(NonsenseReplies()), CaseName());

class FaultServiceRepliesLobbyTest : public GameMainSceneFixture,
                                     public ::testing::WithParamInterface<Nonsense> {};

TEST_P(FaultServiceRepliesLobbyTest, TheLobbyTakesNonsenseAsAFailedCall) {
    const Nonsense& reply = GetParam();
    ScriptedServer scripted;
    AnswerEverything(scripted, reply);
    SetServerBaseURL(scripted.baseURL());
    // Exactly the price of the first mall item, so a completed purchase leaves 0 coins.
    player->coins = 400;
    ASSERT_NE(OpenLobby(), nullptr);

    Tap(MainMenuItem(GameMainScene::kTagFirstTab + 3));
    Tap(eng::TestDriver::findFrom(lobby,
                                  {GameMainScene::kTagMall, GameMainScene::kTagFirstMallItem}));
    // StoredRecord reads the records file, so these two checks show that the purchase was saved
    // although the service understood none of it.
    EXPECT_EQ(+StoredRecord().coins, 0);
    EXPECT_EQ(+StoredRecord().lifeItems, 3);

    Tap(MainMenuItem(GameMainScene::kTagFirstTab + 1));
    ASSERT_NE(lobby->searchBox(), nullptr);
    lobby->searchBox()->setText("someone");
    // The search button is found by its place among the panel's children; adding a child before it
    // would make this tap hit something else.
    Tap(lobby->getChildByTag(GameMainScene::kTagFriendPanel)->getChildren()[2]);
    AlertLayer* notice = Dialog(GameMainScene::kAlertNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "没有此玩家，请重新搜索。");
    ASSERT_TRUE(Answer(GameMainScene::kAlertNotice, AlertLayer::kButtonOk));

    // Setting the counter to the check's frame number makes the next step run the message check
    // without stepping through the frames before it.
    GameMainScene::SetFrameCounter(GameMainScene::kMessageCheckFrames);
    driver->step();
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    EXPECT_EQ(Dialog(GameMainScene::kAlertFriendRequest), nullptr);
    EXPECT_NE(RunningLayer<GameMainScene>(), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Replies, FaultServiceRepliesLobbyTest,
                         ::testing::ValuesIn(NonsenseReplies()), CaseName());

class FaultServiceRepliesQuizTest : public QuizFixture,
                                    public ::testing::WithParamInterface<Nonsense> {
protected:
    // Compares positions exactly, so the caller must compute the same floating-point values as the
    // scene does. Null covers no running quiz, no such menu and no item at that spot.
    eng::Node* ItemAt(int menuTag, const eng::Vec2& position) const {
        eng::Node* menu = quiz() ? quiz()->getChildByTag(menuTag) : nullptr;
        if (!menu) return nullptr;
        for (eng::Node* item : menu->getChildren())
            if (item->getPosition() == position) return item;
        return nullptr;
    }
};

TEST_P(FaultServiceRepliesQuizTest, AGameEndsWithItsScoreKeptAndNoRanking) {
    const Nonsense& reply = GetParam();
    ScriptedServer scripted;
    AnswerEverything(scripted, reply);
    SetServerBaseURL(scripted.baseURL());
    // Starting from 0 makes the 5 points of one right answer a new best score, and a single life
    // lets the one wrong answer end the game.
    player->highScore = 0;
    player->lives = 1;

    StartQuiz();
    AnswerRight();
    AnswerWrong();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    Tap(Control("next"));
    ASSERT_NE(quiz()->getChildByTag(GameScene::kTagResultMenu), nullptr);
    // One past the last ranking row stands for having no place in the ranking.
    EXPECT_EQ(quiz()->getRankPlace(), GameScene::kRankRows + 1);
    EXPECT_EQ(eng::TestText::allLabelTexts(
                  ItemAt(GameScene::kTagResultMenu, eng::Vec2(win.width / 2, win.height / 2 + 25))),
              (std::vector<std::string>{"超出50", login, "5"}));
    // Reloads the store, so the best score below is read from what was saved and not from the
    // record the game was using.
    PlayerDBase::Destroy();
    PlayerDBase::Create();
    ASSERT_NE(PlayerDBase::share()->GetPlayerData(login), nullptr);
    EXPECT_EQ(+PlayerDBase::share()->GetPlayerData(login)->highScore, 5);
    // The profile's pointer was set for the store destroyed above, so it is cleared before
    // anything later can follow it.
    profile().saveData = nullptr;
}
INSTANTIATE_TEST_SUITE_P(Replies, FaultServiceRepliesQuizTest,
                         ::testing::ValuesIn(NonsenseReplies()), CaseName());

}  // namespace
