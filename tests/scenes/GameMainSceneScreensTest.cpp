// Pictures of the lobby's screens, one PNG each, into $TESVO_SCREENS_DIR when set (else
// /tmp/tesvo-lobby-screens), for a person to look at: the mission map, the friend panel with
// friends, the cheer panel, the mall, the coin shop, a purchase question, a chat message and
// the message input. The test checks that every picture was written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/EditBox.h"
#include "engine/MenuItem.h"
#include "engine/TestText.h"
#include "net/FriendCalls.h"
#include "scenes/GameMainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "ui/AlertLayer.h"

namespace {

class GameMainSceneScreensTest : public GameMainSceneFixture {
protected:
    void SetUp() override {
        GameMainSceneFixture::SetUp();
        const char* fromEnvironment = std::getenv("TESVO_SCREENS_DIR");
        screens =
            fromEnvironment && *fromEnvironment ? fromEnvironment : "/tmp/tesvo-lobby-screens";
        std::error_code ignored;
        std::filesystem::create_directories(screens, ignored);
    }
    void Shoot(const std::string& name) {
        driver->step(2);
        std::string path = screens + "/lobby_" + name + ".png";
        EXPECT_TRUE(driver->saveScreenshot(path)) << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    std::string screens;
};

TEST_F(GameMainSceneScreensTest, EveryLobbyScreenIsPictured) {
    std::string ann = UniqueLogin("Ann"), bo = UniqueLogin("Bo"), cy = UniqueLogin("Cy");
    MakeFriend(ann);
    MakeFriend(bo);
    MakeFriend(cy);
    std::tm today = GameMainScene::Today();
    std::string todayText = std::to_string(today.tm_year) + "-" + std::to_string(today.tm_mon) +
                            "-" + std::to_string(today.tm_mday) + " 00:00:00";
    FriendCheerUp(bo.c_str(), todayText.c_str());
    player->level = 4;
    player->stamina = 37;
    player->coins = 1250;
    ASSERT_NE(OpenLobby(), nullptr);
    Shoot("map");

    Tap(MainMenuItem(12));
    Shoot("friends");
    Tap(MainMenuItem(13));
    Tap(FriendButton(GameMainScene::kTagTeamTable, 0));
    ASSERT_TRUE(Answer(GameMainScene::kAlertNotice, AlertLayer::kButtonOk));
    Shoot("cheer");
    Tap(MainMenuItem(14));
    Shoot("mall");
    Tap(MainMenuItem(15));
    Shoot("shop");
    Tap(eng::TestDriver::findFrom(lobby,
                                  {GameMainScene::kTagShop, GameMainScene::kTagFirstPackage}));
    Shoot("purchase_question");
    ASSERT_TRUE(Answer(GameMainScene::kAlertBuyCoins, AlertLayer::kButtonCancel));

    Tap(MainMenuItem(12));
    SendChatFrom(ann, "明天一起来玩单词游戏吧！");
    lobby->CheckFdMsg();
    Shoot("chat_message");
    ASSERT_TRUE(Answer(GameMainScene::kAlertChatMessage, AlertLayer::kButtonOk));
    AlertLayer* input = Dialog(GameMainScene::kAlertMessageInput);
    ASSERT_NE(input, nullptr);
    eng::TestText::typeInto(input->getChildByTagAs<eng::EditBox>(AlertLayer::kTagEditBox),
                            "好的，晚上见");
    Shoot("message_input");
}

}  // namespace
