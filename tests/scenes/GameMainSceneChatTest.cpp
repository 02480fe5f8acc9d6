// The lobby's chat as the game sends and fetches it, against a service that lets only
// friends and the two sides of a waiting friend request write (as deployed), behind a front
// that can lose a reply on its way back.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TableView.h"
#include "engine/TableViewCell.h"
#include "engine/TestText.h"
#include "net/AccountCalls.h"
#include "net/FriendCalls.h"
#include "net/WebServiceConfig.h"
#include "scenes/GameMainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "tests/scenes/ReplyLosingProxy.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "ui/AlertLayer.h"

namespace {

class GameMainSceneChatTest : public GameMainSceneFixture {
protected:
    void SetUp() override {
        GameMainSceneFixture::SetUp();
        ASSERT_TRUE(service.Start());
        proxy = std::make_unique<ReplyLosingProxy>(service.port());
        SetServerBaseURL(proxy->baseURL());
        ASSERT_EQ(Register(login.c_str()), kSignInOk);
    }
    // Another player on the service, with a session of its own (the game's stays as it is).
    ServiceClient Other(const std::string& who) {
        ServiceClient other(service.port());
        EXPECT_EQ(other.Register(who), 0) << who;
        return other;
    }
    std::vector<std::string> Received(ServiceClient& who) {
        Json::Value reply;
        std::vector<std::string> texts;
        if (who.Get("chat.php", &reply) == 0) {
            for (const Json::Value& message : reply["msg"])
                texts.push_back(message["msg"].asString());
        }
        return texts;
    }
    // Steps to the lobby's next message check.
    void NextMessageCheck() {
        GameMainScene::SetFrameCounter(GameMainScene::kMessageCheckFrames);
        driver->step();
    }
    bool Shows(const std::string& text) const {
        AlertLayer* box = Dialog(GameMainScene::kAlertChatMessage);
        return box && eng::TestText::hasLabelText(box, text);
    }

    ServerProcess service;
    std::unique_ptr<ReplyLosingProxy> proxy;
};

TEST_F(GameMainSceneChatTest, TwoLinesGoToAWaitingRequesterAndItsAnswerComesBack) {
    std::string asker = UniqueLogin("asker");
    ServiceClient other = Other(asker);
    ASSERT_NE(OpenLobby(), nullptr);
    ASSERT_EQ(other.Post("friends_add.php", {{"frdlogin", login}}), 0);
    // The friend panel lists the waiting requester with a message button, as it does friends,
    // under the question whether to accept; the button is pressed as its menu would.
    Tap(MainMenuItem(12));
    ASSERT_NE(Dialog(GameMainScene::kAlertFriendRequest), nullptr);
    eng::MenuItem* button = FriendButton(GameMainScene::kTagFriendTable, 0);
    ASSERT_NE(button, nullptr);
    lobby->menuCallbackSendMsg(button);
    AlertLayer* input = Dialog(GameMainScene::kAlertMessageInput);
    ASSERT_NE(input, nullptr);
    eng::TestText::typeInto(input->getChildByTagAs<eng::EditBox>(AlertLayer::kTagEditBox),
                            "first line\nsecond line");
    ASSERT_TRUE(Answer(GameMainScene::kAlertMessageInput, AlertLayer::kButtonOk));
    EXPECT_EQ(Received(other), std::vector<std::string>{"first line\nsecond line"});

    ASSERT_EQ(other.Post("chat_post.php", {{"frdlogin", login}, {"msg", "got\nboth"}}), 0);
    NextMessageCheck();
    EXPECT_TRUE(Shows("got\nboth"));
}

TEST_F(GameMainSceneChatTest, TheMessagesOfALostChatReplyComeAgain) {
    std::string pal = UniqueLogin("pal");
    ServiceClient other = Other(pal);
    ASSERT_EQ(other.Post("friends_add.php", {{"frdlogin", login}}), 0);
    ApproveFriend(pal.c_str(), "1");
    ASSERT_NE(OpenLobby(), nullptr);  // its first, empty, fetch
    ASSERT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);

    ASSERT_EQ(other.Post("chat_post.php", {{"frdlogin", login}, {"msg", "lost once"}}), 0);
    proxy->LoseNextReplyOf("chat.php");
    NextMessageCheck();
    EXPECT_EQ(proxy->lostReplies(), 1);
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    NextMessageCheck();
    EXPECT_TRUE(Shows("lost once"));
    ASSERT_TRUE(Answer(GameMainScene::kAlertChatMessage, AlertLayer::kButtonCancel));
    // Delivered now: the next fetch acknowledges it, and it does not come a third time.
    NextMessageCheck();
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
}

}  // namespace
