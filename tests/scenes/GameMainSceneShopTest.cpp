// The lobby's item mall and coin shop: prices and effects, the package layout and captions,
// the price question, and store purchases through the desktop host until they end.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bridge/ObjCalls.h"
#include "engine/Label.h"
#include "engine/PlatformBridge.h"
#include "engine/TestText.h"
#include "scenes/GameMainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "ui/AlertLayer.h"
#include "ui/Widgets.h"

namespace {

// A mall card's picture carries its icon, name and price above this height from its lower edge.
constexpr float kCardContentBottom = 26;

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

class GameMainSceneShopTest : public GameMainSceneFixture {
protected:
    eng::Node* MallItem(int tag) const {
        return eng::TestDriver::findFrom(lobby, {GameMainScene::kTagMall, tag});
    }
    eng::Node* Package(int index) const {
        return eng::TestDriver::findFrom(
            lobby, {GameMainScene::kTagShop, GameMainScene::kTagFirstPackage + index});
    }
    std::string InfoLabel(int tag) const {
        return eng::TestText::labelText(eng::TestDriver::findFrom(
            lobby, {GameMainScene::kTagMainMenu, GameMainScene::kTagInfoBar, tag}));
    }
    // The texts lying on the lobby layer itself: what a purchase floats up.
    std::vector<std::string> FloatingTexts() const {
        std::vector<std::string> texts;
        for (eng::Node* child : lobby->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) texts.push_back(label->getString());
        return texts;
    }
    // Lets the host's store answer (it replies from its own thread) without stepping a frame.
    static void WaitForStoreAnswer() {
        for (int i = 0; i < 2000 && ObjCalls::GetPaymentState() == ObjCalls::kPaymentRunning; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Opens the coin shop, presses package `index` and says yes to the price.
    void BuyPackage(int index) {
        Tap(MainMenuItem(15));
        Tap(Package(index));
        ASSERT_TRUE(Answer(GameMainScene::kAlertBuyCoins, AlertLayer::kButtonOk));
    }
    void RestartHost(const std::string& storeAnswer, int replyDelayMs = 20) {
        desktopHost->stop();
        host::HostConfig config;
        config.storeAnswer = storeAnswer;
        config.storeReplyDelayMs = replyDelayMs;
        StartHost(config);
    }
};

TEST_F(GameMainSceneShopTest, MallItemsCostCoinsAndGiveTheirEffect) {
    struct Case {
        int tag;
        int coins;
        int coinsAfter, lifeAfter, timeAfter, eraserAfter, staminaAfter;
        std::vector<std::string> shown;  // what floats up from the purchase
    };
    // The player starts with one of each item and 45 stamina.
    const Case cases[] = {
        {39, 400, 0, 3, 1, 1, 45, {"-400", "生命+2"}},  // exactly enough
        {39, 399, 399, 1, 1, 1, 45, {}},                // one short: refused
        {40, 250, 50, 1, 3, 1, 45, {"-200", "时间+2"}},
        {41, 200, 0, 1, 1, 3, 45, {"-200", "橡皮擦+2"}},
        {42, 500, 0, 1, 1, 1, 95, {"-500", "体力+50"}},  // stamina goes past the recovery cap
        {43, 1000, 0, 3, 5, 5, 45, {"-1000", "时间+4 橡皮擦+4 生命+2"}},
        {43, 999, 999, 1, 1, 1, 45, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SCOPED_TRACE(c.coins);
        player->coins = c.coins;
        player->lifeItems = player->timeItems = player->eraserItems = 1;
        player->stamina = 45;
        ASSERT_NE(OpenLobby(), nullptr);
        Tap(MainMenuItem(14));
        Tap(MallItem(c.tag));
        EXPECT_EQ(int{+player->coins}, c.coinsAfter);
        EXPECT_EQ(int{+player->lifeItems}, c.lifeAfter);
        EXPECT_EQ(int{+player->timeItems}, c.timeAfter);
        EXPECT_EQ(int{+player->eraserItems}, c.eraserAfter);
        EXPECT_EQ(int{+player->stamina}, c.staminaAfter);
        EXPECT_EQ(InfoLabel(GameMainScene::kTagCoinsLabel), "x" + std::to_string(c.coinsAfter));
        EXPECT_EQ(InfoLabel(GameMainScene::kTagStaminaLabel), "x" + std::to_string(c.staminaAfter));
        EXPECT_EQ(FloatingTexts(), c.shown);
        // The price starts at the coin count, on the info bar's band: never on the panel.
        const eng::Rect bar = WorldBox(MainMenuItem(GameMainScene::kTagInfoBar));
        const eng::Rect coins = WorldBox(eng::TestDriver::findFrom(
            lobby, {GameMainScene::kTagMainMenu, GameMainScene::kTagInfoBar,
                    GameMainScene::kTagCoinsLabel}));
        // What it bought lies on its own card's lower edge, below the name, price and icon the
        // card carries in its upper part, and on no other card.
        const eng::Node* mall = lobby->getChildByTag(GameMainScene::kTagMall);
        const eng::Rect bought = WorldBox(MallItem(c.tag));
        for (eng::Node* child : lobby->getChildren()) {
            auto* label = dynamic_cast<eng::Label*>(child);
            if (!label || label->getString()[0] == '-') continue;
            const eng::Rect gains = WorldBox(label);
            EXPECT_TRUE(Overlap(gains, bought)) << label->getString();
            EXPECT_LE(gains.getMaxY(), bought.getMinY() + kCardContentBottom) << label->getString();
            for (eng::Node* card : mall->getChildren()) {
                if (card->getTag() < GameMainScene::kTagFirstMallItem || card->getTag() == c.tag)
                    continue;
                EXPECT_FALSE(Overlap(gains, WorldBox(card)))
                    << label->getString() << " over card " << card->getTag();
            }
        }
        for (eng::Node* child : lobby->getChildren()) {
            auto* label = dynamic_cast<eng::Label*>(child);
            if (!label || label->getString()[0] != '-') continue;
            const eng::Vec2 at = label->getPosition();
            EXPECT_TRUE(at.y >= bar.getMinY() && at.y <= bar.getMaxY()) << label->getString();
            EXPECT_TRUE(at.x >= coins.getMinX() &&
                        at.x <= coins.getMinX() + GameMainScene::kCoinSlotWidth);
            for (eng::Node* card : mall->getChildren()) {
                EXPECT_FALSE(WorldBox(card).containsPoint(at) &&
                             card->getTag() >= GameMainScene::kTagFirstMallItem);
            }
        }
        AlertLayer* notice = Dialog(GameMainScene::kAlertNotice);
        bool refused = c.coinsAfter == c.coins;
        ASSERT_EQ(notice != nullptr, refused);
        if (refused) {
            EXPECT_EQ(notice->getText(), "没有足够的金币，请充值后再购买。");
        } else {
            SaveData stored = StoredRecord();
            EXPECT_EQ(int{+stored.coins}, c.coinsAfter);
            EXPECT_EQ(int{+stored.stamina}, c.staminaAfter);
            driver->stepSeconds(2);
            EXPECT_TRUE(FloatingTexts().empty()) << "and goes again";
        }
    }
}

TEST_F(GameMainSceneShopTest, BoughtStaminaAboveTheCapIsNotRecoveredFurther) {
    player->coins = 500;
    player->stamina = 45;
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(14));
    Tap(MallItem(42));
    ASSERT_EQ(int{+player->stamina}, 95);
    int32_t before = player->staminaTime;
    now += 60;
    driver->step(GameMainScene::kStaminaCheckFrames);
    EXPECT_EQ(int{+player->stamina}, 95);
    EXPECT_EQ(int{+player->staminaTime}, before + 60);
}

TEST_F(GameMainSceneShopTest, PackagesSitInRowsOfFourFourAndThreeWithTheirCoins) {
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(15));
    std::map<float, int> perRow;
    for (int i = 0; i < GameMainScene::kPackageCount; ++i) {
        SCOPED_TRACE(i);
        eng::Node* package = Package(i);
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(eng::TestText::labelText(package),
                  std::to_string(GameMainScene::PackageCoins(i)) + "金币");
        EXPECT_FLOAT_EQ(package->getChildByTag(kButtonCaptionTag)->getScale(), 0.5f);
        ++perRow[package->getPosition().y];
    }
    ASSERT_EQ(perRow.size(), 3u);
    EXPECT_EQ(perRow.begin()->second, 3);  // the lowest row
    EXPECT_EQ(perRow.rbegin()->second, 4);
    EXPECT_EQ(perRow.rbegin()->first - perRow.begin()->first, 140);
    // Each row 170 apart; the last row starts 70 further right, the big button 20 more.
    EXPECT_EQ(Package(1)->getPosition().x - Package(0)->getPosition().x, 170);
    EXPECT_EQ(Package(4)->getPosition().x, Package(0)->getPosition().x);
    EXPECT_EQ(Package(8)->getPosition().x - Package(0)->getPosition().x, 70);
    EXPECT_EQ(Package(10)->getPosition().x - Package(8)->getPosition().x, 2 * 170 + 20);
}

TEST_F(GameMainSceneShopTest, ThePriceQuestionNamesYuanAndCoins) {
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(15));
    const std::pair<int, const char*> cases[] = {
        {0, "你希望消费0.10元购买10金币吗？"},
        {5, "你希望消费5.00元购买500金币吗？"},
        {10, "你希望消费10.00元购买1000金币吗？"},
    };
    for (auto [index, text] : cases) {
        Tap(Package(index));
        AlertLayer* question = Dialog(GameMainScene::kAlertBuyCoins);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getText(), text);
        EXPECT_EQ(question->getZOrder(), 10);
        EXPECT_EQ(lobby->getBuyIndex(), index);
        ASSERT_TRUE(Answer(GameMainScene::kAlertBuyCoins, AlertLayer::kButtonCancel));
        EXPECT_FALSE(lobby->isBuyingCoins());
        EXPECT_EQ(Dialog(GameMainScene::kAlertPurchase), nullptr);
    }
}

TEST_F(GameMainSceneShopTest, ASuccessfulPurchaseCreditsTheCoinsSavesThemAndSaysSo) {
    player->coins = 25;
    // The store answers late enough that the frames below run before it, however busy the
    // machine is: the coins must come with the frame after the answer, not before.
    RestartHost(host::HostConfig().storeAnswer, 1000);
    ASSERT_NE(OpenLobby(), nullptr);
    BuyPackage(10);
    AlertLayer* waiting = Dialog(GameMainScene::kAlertPurchase);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getText(), "购买中");
    EXPECT_EQ(waiting->getType(), ALERT_NONE);
    EXPECT_TRUE(lobby->isBuyingCoins());
    std::vector<std::string> requests = desktopHost->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "buy 011");
    // The waiting notice blocks the tabs.
    Tap(MainMenuItem(11));
    EXPECT_EQ(lobby->getChildByTag(GameMainScene::kTagMap), nullptr);

    WaitForStoreAnswer();
    EXPECT_EQ(int{+player->coins}, 25);
    driver->step();
    EXPECT_EQ(int{+player->coins}, 1025);
    EXPECT_EQ(InfoLabel(GameMainScene::kTagCoinsLabel), "x1025");
    EXPECT_EQ(int{+StoredRecord().coins}, 1025);  // kept even if the app quits now
    AlertLayer* result = Dialog(GameMainScene::kAlertPurchase);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getText(), "购买成功！");
    EXPECT_FALSE(lobby->isBuyingCoins());
    ASSERT_TRUE(Answer(GameMainScene::kAlertPurchase, AlertLayer::kButtonOk));
    driver->step(3);
    EXPECT_EQ(int{+player->coins}, 1025);  // credited once
}

TEST_F(GameMainSceneShopTest, AFailedOrCancelledPurchaseChangesNothing) {
    player->coins = 25;
    for (const char* answer : {"fail", "cancel"}) {
        SCOPED_TRACE(answer);
        RestartHost(answer);
        ASSERT_NE(OpenLobby(), nullptr);
        BuyPackage(0);
        WaitForStoreAnswer();
        driver->step();
        AlertLayer* result = Dialog(GameMainScene::kAlertPurchase);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getText(), "购买失败或被取消！");
        EXPECT_FALSE(lobby->isBuyingCoins());
        EXPECT_EQ(int{+player->coins}, 25);
    }
    // Without a store at all the bridge reports a failure at once.
    desktopHost->stop();
    ASSERT_NE(OpenLobby(), nullptr);
    BuyPackage(1);
    driver->step();
    ASSERT_NE(Dialog(GameMainScene::kAlertPurchase), nullptr);
    EXPECT_EQ(Dialog(GameMainScene::kAlertPurchase)->getText(), "购买失败或被取消！");
    EXPECT_EQ(int{+player->coins}, 25);
}

TEST_F(GameMainSceneShopTest, AnUnknownPaymentStateEndsTheWatchSilently) {
    ASSERT_NE(OpenLobby(), nullptr);
    BuyPackage(3);
    WaitForStoreAnswer();
    bridge_state::SetPaymentState(7);
    driver->step();
    EXPECT_EQ(Dialog(GameMainScene::kAlertPurchase), nullptr);
    EXPECT_FALSE(lobby->isBuyingCoins());
    EXPECT_EQ(int{+player->coins}, 0);
}

}  // namespace
