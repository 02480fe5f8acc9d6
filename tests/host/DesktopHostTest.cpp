// The desktop host answers the game's requests the way a phone's host would.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "engine/Director.h"
#include "engine/PlatformBridge.h"
#include "host/DesktopHost.h"
#include "tests/support/ProcessState.h"

namespace {

// Waits (bounded) until the payment state leaves "under way".
int WaitForPaymentResult() {
    // The bound is 200 waits of 10 ms, about 2 s. On a timeout the function returns
    // kPaymentRunning, so the caller's comparison fails instead of the test hanging. Call it only
    // after the purchase has been requested, because any other state ends the loop at once.
    for (int i = 0; i < 200 && ObjCalls::GetPaymentState() == ObjCalls::kPaymentRunning; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ObjCalls::GetPaymentState();
}

// Every test starts from, and leaves, the flags and the bridge as a fresh process has them.
class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override { ResetProcessState(); }
    void TearDown() override { ResetProcessState(); }
};

TEST_F(DesktopHost, ReportsUserIdBeforeStartReturns) {
    host::HostConfig config;
    config.userId = "desk_user";
    config.musicEnabled = false;
    host::DesktopHost desktop(config);
    desktop.start();
    // There is no wait before these checks: a host that reported the user from another thread
    // after start had returned could fail here.
    EXPECT_TRUE(loginSuccess.load());
    EXPECT_STREQ(userID, "desk_user");
    EXPECT_FALSE(isMusicEnabled);
    desktop.stop();
}

TEST_F(DesktopHost, StoreAnswersAsConfiguredAMomentLater) {
    struct Case {
        const char* answer;
        int state;
    };
    for (Case c :
         {Case{"success", ObjCalls::kPaymentSucceeded}, Case{"cancel", ObjCalls::kPaymentFailed}}) {
        // SetUp runs once for the whole test, not once per case, so the second case has to clear
        // the first one's payment result itself.
        bridge_state::Reset();
        host::HostConfig config;
        config.storeAnswer = c.answer;
        // Must stay well below the 2 s that WaitForPaymentResult allows, or a slow reply would
        // look like a missing one.
        config.storeReplyDelayMs = 20;
        host::DesktopHost desktop(config);
        desktop.start();
        ObjCalls::BuyProductIdentifier("coins_500");
        EXPECT_EQ(WaitForPaymentResult(), c.state) << c.answer;
        // A purchase also fails when no store method is published, so the state alone would not
        // prove the cancel case. The recorded request shows that the host was really asked.
        ASSERT_FALSE(desktop.requests().empty());
        desktop.stop();
    }
}

TEST_F(DesktopHost, ExitIsConfirmedWhenNotInteractive) {
    host::DesktopHost desktop(host::HostConfig{});
    desktop.start();
    ObjCalls::onExitGame();
    EXPECT_TRUE(isExitGame);
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    desktop.stop();
    // The director is shared by the whole process and is now ending, so it is destroyed here to
    // keep that state from later tests.
    eng::Director::destroyInstance();
}

TEST_F(DesktopHost, StopWithdrawsEveryMethod) {
    host::DesktopHost desktop(host::HostConfig{});
    desktop.start();
    // Without this check the one after stop would also pass if start had published nothing.
    EXPECT_TRUE(eng::PlatformBridge::getInstance().hasClass(kHostClassPath));
    desktop.stop();
    EXPECT_FALSE(eng::PlatformBridge::getInstance().hasClass(kHostClassPath));
}

TEST_F(DesktopHost, SettingsChooseTheStoreAnswerAndMusic) {
    std::string path = ::testing::TempDir() + "host_settings.json";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"host": {"store_answer": "fail", "music_enabled": false}})", f);
    std::fclose(f);
    // The second argument supplies the defaults and the file overrides them. The default answer is
    // "success", as the missing file below shows, so "fail" must have come from the JSON.
    host::HostConfig config = host::LoadHostConfig(path, host::HostConfig{});
    EXPECT_EQ(config.storeAnswer, "fail");
    EXPECT_FALSE(config.musicEnabled);
    // A missing file keeps the defaults.
    EXPECT_EQ(host::LoadHostConfig(path + ".missing", host::HostConfig{}).storeAnswer, "success");
}

}  // namespace
