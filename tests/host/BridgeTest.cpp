// The game's side of the host boundary: notifications store values, requests find the host's
// methods by name and signature or skip them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/GlobalFlags.h"
#include "bridge/HostNotifications.h"
#include "bridge/ObjCalls.h"
#include "engine/LogCapture.h"
#include "engine/PlatformBridge.h"
#include "tests/support/ManualClock.h"

namespace {

// The payment state, the product slot and the table of published host methods all outlive a single
// test, so each test begins by clearing what an earlier one left. The withdrawal in TearDown
// matters too: the published lambdas point at local variables of the test body, which are gone
// once the body returns.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge_state::Reset();
        eng::PlatformBridge::getInstance().withdrawAll();
    }
    void TearDown() override { eng::PlatformBridge::getInstance().withdrawAll(); }
    ManualClock clock;
    // Publishes a "()V" host method that counts its calls.
    void PublishCounter(const char* name, int* calls) {
        // The lambda keeps the bare pointer, so the counter must live as long as the method stays
        // published. The class path, name and signature together form the key that a request has
        // to match exactly.
        eng::PlatformBridge::getInstance().publish(kHostClassPath, name, "()V",
                                                   [calls](const eng::PlatformArgs&) {
                                                       ++*calls;
                                                       return 0;
                                                   });
    }
};

// Walks the payment state through its four values: 0 before any purchase, 1 while one is under
// way, 2 after a success and 3 after a failure.
TEST_F(BridgeTest, PaymentStateFollowsPurchasesAndResults) {
    EXPECT_EQ(ObjCalls::GetPaymentState(), 0);

    // The store is missing: the purchase fails at once.
    eng::LogCapture log;
    ObjCalls::BuyProductIdentifier("coins_1000");
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);
    EXPECT_TRUE(log.contains("begin Call"));
    EXPECT_TRUE(log.contains("Not found"));

    std::string product;
    int kind = -1;
    // The signature takes an int and a string, which arrive as args.number and args.text. With
    // this method published, the same purchase that just ended in 3 stays at 1, because the host
    // has accepted it but not yet reported a result.
    eng::PlatformBridge::getInstance().publish(kHostClassPath, "onIAP_execPayment",
                                               "(ILjava/lang/String;)V",
                                               [&](const eng::PlatformArgs& args) {
                                                   kind = args.number;
                                                   product = args.text;
                                                   return 0;
                                               });
    ObjCalls::BuyProductIdentifier("coins_1000");
    EXPECT_EQ(ObjCalls::GetPaymentState(), 1);
    // kind started at -1, so 0 shows that BuyProductIdentifier really passed that number.
    // ExecPayment below hands its own first argument through instead.
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(product, "coins_1000");

    Java_com_quorlane_tesvorika_tesvorika_onPaymentFailJNI(nullptr, nullptr);
    EXPECT_EQ(ObjCalls::GetPaymentState(), 3);
    // A success while nothing is under way is still recorded; only a waiting scene credits.
    Java_com_quorlane_tesvorika_tesvorika_onPaymentSuccessJNI(nullptr, nullptr);
    EXPECT_EQ(ObjCalls::GetPaymentState(), 2);

    // The state is 2 at this point, and the new purchase puts it back to 1: an earlier result does
    // not block or outlast the next request.
    ObjCalls::ExecPayment(7, "bundle");
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(product, "bundle");
    EXPECT_EQ(ObjCalls::GetPaymentState(), 1);
}

TEST_F(BridgeTest, ProductSlotKeepsIndexZeroOnlyAndCutsTexts) {
    EXPECT_EQ(ObjCalls::GetProductIndex("coins_200000"), 0);
    EXPECT_EQ(ObjCalls::GetProductIndex("coins_1"), -1);

    // Index 1 is ignored, so the slot still reads as its starting product with value 0.
    Java_com_quorlane_tesvorika_tesvorika_SetProduct(nullptr, nullptr, 1, "x", "y", "z");
    char id[32], name[32], price[32];
    int value = -1;
    ASSERT_TRUE(ObjCalls::GetProduct(0, id, value));
    EXPECT_STREQ(id, "coins_200000");
    EXPECT_EQ(value, 0);

    const std::string longName(40, 'n');
    // The text arguments are id, price, name in that order, while GetProductName fills name first
    // and then price. The name of 40 characters comes back as 31, which with the terminator
    // exactly fills the 32-byte buffer.
    Java_com_quorlane_tesvorika_tesvorika_SetProduct(nullptr, nullptr, 0, "pid", "$1",
                                                     longName.c_str());
    ASSERT_TRUE(ObjCalls::GetProductName(0, name, price));
    EXPECT_EQ(std::string(name), std::string(31, 'n'));
    EXPECT_STREQ(price, "$1");

    // The marker text shows that a refused index leaves the caller's buffer untouched, so callers
    // must look at the returned bool before they read it.
    std::strcpy(id, "untouched");
    EXPECT_FALSE(ObjCalls::GetProduct(1, id, value));
    EXPECT_STREQ(id, "untouched");
    EXPECT_FALSE(ObjCalls::GetProductName(1, name, price));
    EXPECT_EQ(ObjCalls::GetProductsCount(), 1);
}

TEST_F(BridgeTest, ShowPacingHoldsTheFirstShowAndSpacesTheRest) {
    int shows = 0;
    PublishCounter("onCB_Show", &shows);

    clock.ms = 1000;
    ObjCalls::CB_Show();  // without CB_Init the first show goes through
    EXPECT_EQ(shows, 1);

    clock.ms = 100000;
    // The hold runs from 100 s to 180 s on the manual clock. The last show was at 1 s, so the
    // refusal at 110 s can only come from this hold and not from the spacing between shows.
    ObjCalls::CB_Init();  // holds shows back for 80 s
    struct Step {
        uint32_t secondsAfterInit;
        int showsAfter;
    };
    // The steps share one running count, so their order matters. At 85 s the hold is over and the
    // second show passes; 115 s is only 30 s after that show and is refused; 136 s is 51 s after
    // it and passes.
    for (Step step : {Step{10, 1}, Step{85, 2}, Step{115, 2}, Step{136, 3}}) {
        clock.ms = 100000 + step.secondsAfterInit * 1000;
        ObjCalls::CB_Show();
        EXPECT_EQ(shows, step.showsAfter) << step.secondsAfterInit << " s after CB_Init";
    }
}

TEST_F(BridgeTest, RequestsSkipMissingHostMethods) {
    int moreGames = 0;
    EXPECT_FALSE(ObjCalls::CB_HasCached());
    ObjCalls::CB_ShowMoreGame();  // nothing to call: nothing happens
    PublishCounter("onCB_ShowMoreGame", &moreGames);
    ObjCalls::CB_ShowMoreGame();
    EXPECT_EQ(moreGames, 1);

    eng::PlatformBridge::getInstance().publish(kHostClassPath, "onCB_HasCache", "()I",
                                               [](const eng::PlatformArgs&) { return 1; });
    EXPECT_TRUE(ObjCalls::CB_HasCached());
    // The same name under another signature is another method.
    eng::PlatformBridge::getInstance().withdraw(kHostClassPath, "onCB_HasCache", "()I");
    // This version also returns 1, so the false below can only mean that the lookup for "()I"
    // found nothing. Withdrawing the first version beforehand is what makes that visible.
    eng::PlatformBridge::getInstance().publish(kHostClassPath, "onCB_HasCache", "()V",
                                               [](const eng::PlatformArgs&) { return 1; });
    EXPECT_FALSE(ObjCalls::CB_HasCached());

    eng::LogCapture log;
    ObjCalls::onExitGame();
    EXPECT_TRUE(log.contains("Not found"));
}

TEST(HostNotifications, UserIdIsCutTo255BytesAndPublishesLoginSuccess) {
    loginSuccess = false;
    // 300 characters go in and 255 stay, followed by the terminator.
    const std::string id(300, 'u');
    Java_com_quorlane_tesvorika_tesvorika_SetUserID(nullptr, nullptr, id.c_str());
    EXPECT_TRUE(loginSuccess.load());
    EXPECT_EQ(std::strlen(userID), 255u);
    EXPECT_EQ(std::string(userID), id.substr(0, 255));
    // This test does not use the fixture, so it puts back the globals it changed by hand.
    userID[0] = '\0';
    loginSuccess = false;
}

TEST(HostNotifications, MusicFlagAndNetworkAddress) {
    Java_com_quorlane_tesvorika_tesvorika_onSetMusicEnbled(nullptr, nullptr, 0);
    EXPECT_FALSE(isMusicEnabled);
    // The flag arrives as an int, and a non-zero value such as 5 counts as on, not just 1.
    Java_com_quorlane_tesvorika_tesvorika_onSetMusicEnbled(nullptr, nullptr, 5);
    EXPECT_TRUE(isMusicEnabled);

    eng::LogCapture log;
    Java_com_quorlane_tesvorika_tesvorika_wifiInit(nullptr, nullptr, "");
    Java_com_quorlane_tesvorika_tesvorika_wifiInit(nullptr, nullptr, nullptr);
    // Neither an empty nor a null address writes a log line. This has to be checked before the
    // real address is passed, since that call does log.
    EXPECT_TRUE(log.lines().empty());
    Java_com_quorlane_tesvorika_tesvorika_wifiInit(nullptr, nullptr, "aa:bb");
    EXPECT_TRUE(log.contains("WIFI MAC: aa:bb"));
}

}  // namespace
