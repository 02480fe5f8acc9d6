// In a window the desktop host asks the player inside the game's window, over whatever the
// scene shows; Enter confirms, Escape cancels even where the scene uses the back key.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/InputRouter.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "host/DesktopHost.h"
#include "host/HostDialogs.h"
#include "tests/support/BackKeyLayer.h"
#include "ui/AlertLayer.h"

namespace {

// Sets up a running scene before the interactive host starts, because the host's dialogs appear as
// children of that scene.
class HostDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setResourceDirectory("Data");
        bridge_state::Reset();
        isExitGame = false;
        driver = std::make_unique<eng::TestDriver>(854, 480);
        eng::Scene* scene = eng::Scene::create();
        layer = BackKeyLayer::create();
        scene->addChild(layer);
        driver->runScene(scene);
        driver->step();
        host::HostConfig config;
        config.interactive = true;
        config.storeReplyDelayMs = 10;
        desktop = std::make_unique<host::DesktopHost>(config);
        desktop->start();
    }
    void TearDown() override {
        // Reset explicitly because the order matters: left to the destructor, desktop would go
        // first, as it is declared after driver. This way the window and its scene are gone while
        // the host still exists.
        driver.reset();
        desktop.reset();
        bridge_state::Reset();
        isExitGame = false;
    }

    // The host's dialog on screen, or null.
    AlertLayer* OpenDialog() const {
        // Looks only at the scene's direct children, since the host puts its dialog beside the
        // game's layer and not inside it.
        for (eng::Node* child : driver->runningScene()->getChildren())
            if (auto* dialog = dynamic_cast<AlertLayer*>(child)) return dialog;
        return nullptr;
    }

    static int WaitForPaymentResult() {
        // Gives up after 500 polls of 10 ms, about five seconds, and then returns the running
        // state so that the comparison fails.
        for (int i = 0; i < 500 && ObjCalls::GetPaymentState() == ObjCalls::kPaymentRunning; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ObjCalls::GetPaymentState();
    }

    std::unique_ptr<eng::TestDriver> driver;
    std::unique_ptr<host::DesktopHost> desktop;
    // Belongs to the scene, so it must not be used once the driver has been reset.
    BackKeyLayer* layer = nullptr;
};

TEST_F(HostDialogsTest, TheExitQuestionIsDrawnInTheWindowAndEscapeCancelsItAlone) {
    ObjCalls::onExitGame();
    // The request alone does not put the dialog on screen; a step is needed before it can be
    // found.
    driver->step();
    AlertLayer* question = OpenDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getText(), "确定要退出游戏吗？");
    EXPECT_FALSE(isExitGame);

    // The press counts as handled, yet the layer's own counter must stay at 0, because the dialog
    // takes the key before the scene does.
    EXPECT_TRUE(driver->pressBack());
    driver->step();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(layer->backs, 0) << "the scene saw the Escape that closed the host's question";
    EXPECT_FALSE(isExitGame);

    // Asks again, to show that a cancelled question does not block the next one. This time Enter
    // confirms, and the exit takes effect without a further step.
    ObjCalls::onExitGame();
    driver->step();
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_TRUE(eng::InputRouter::getInstance()->returnKey());
    EXPECT_TRUE(isExitGame);
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

// Both rounds buy the same pack, so only the player's answer can make the results differ. In the
// second round the state must return to running first, although the first one ended in success.
TEST_F(HostDialogsTest, TheStoreNamesTheCoinPackAndItsPriceAndAnswersAsThePlayerDoes) {
    struct Case {
        bool confirm;
        int state;
    };
    for (Case c :
         {Case{true, ObjCalls::kPaymentSucceeded}, Case{false, ObjCalls::kPaymentFailed}}) {
        ObjCalls::BuyProductIdentifier("003");  // the lobby's third pack: 200 coins
        driver->step();
        AlertLayer* question = OpenDialog();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getText(), "确定购买200金币（2.00元）吗？");
        // While the question is open the purchase is still under way; only the player's answer
        // settles it.
        EXPECT_EQ(ObjCalls::GetPaymentState(), ObjCalls::kPaymentRunning);
        if (c.confirm) {
            eng::InputRouter::getInstance()->returnKey();
        } else {
            driver->pressBack();
        }
        // The result arrives while the test merely sleeps, without a step. The dialog's
        // disappearance is checked only after the next step.
        EXPECT_EQ(WaitForPaymentResult(), c.state);
        driver->step();
        EXPECT_EQ(OpenDialog(), nullptr);
    }
}

// A notice rather than a question: the test closes it with Enter and looks for a phrase instead of
// the full text.
TEST_F(HostDialogsTest, MoreGamesShowsANotice) {
    ObjCalls::CB_ShowMoreGame();
    driver->step();
    AlertLayer* notice = OpenDialog();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->getText().find("更多游戏"), std::string::npos);
    eng::InputRouter::getInstance()->returnKey();
    driver->step();
    EXPECT_EQ(OpenDialog(), nullptr);
}

// Needs no window or running host. The known packs cost 0.01 yuan a coin, so 10 coins are 0.10 and
// 1000 coins are 10.00. An id outside the list comes back unchanged, so a dialog still has
// something to show.
TEST(HostProducts, UnknownIdsStayAsTheyAre) {
    EXPECT_EQ(host::DescribeProduct("001"), "10金币（0.10元）");
    EXPECT_EQ(host::DescribeProduct("011"), "1000金币（10.00元）");
    EXPECT_EQ(host::DescribeProduct("coins_500"), "coins_500");
}

}  // namespace
