// The item boxes and the in-game shop.
#include <cstring>
#include <string>
#include <vector>

#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/SaveData.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TestText.h"
#include "scenes/GameScene.h"
#include "tests/scenes/QuizFixture.h"
#include "ui/AlertLayer.h"

namespace {

// Buys products in the in-game shop and uses the item boxes, then compares the record in memory,
// the counts drawn on the boxes and the stored file. Coins and item counts are set on the player
// before StartQuiz, so that the scene starts from them. A purchase needs the shop open, while a
// box is used with it closed, because the answer menu that holds the boxes is disabled under the
// panel. Dimmed buttons are judged by brightness on a screenshot, against a live button or an
// earlier reading.
class QuizItemsTest : public QuizFixture {
protected:
    // The shop must be open, because the lookup goes through its menu. The cast is unchecked, so
    // the tag must belong to a menu item.
    eng::MenuItem* Buy(int tag) const {
        return static_cast<eng::MenuItem*>(Find({GameScene::kTagShopMenu, tag}));
    }
    // Reads the text drawn on the box, not the record, so a label that was not refreshed shows up
    // as a difference.
    std::string BoxCount(int box) const {
        return TextAt({GameScene::kTagAnswerMenu, box, GameScene::kTagCountLabel});
    }
    // The player's record as the records file holds it now.
    SaveData StoredRecord() const { return StoredRecordOf(login); }
};

// Tries both sides of the price: 399 coins buy nothing, while 400 leave 0 and raise the life items
// from 1 to 3. Each round sets both counts again and starts a new scene.
TEST_F(QuizItemsTest, TheLifeItemProductNeedsFourHundredCoins) {
    const struct {
        int coins;
        bool bought;
    } cases[] = {{399, false}, {400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        player->coins = c.coins;
        player->lifeItems = 1;
        StartQuiz();
        OpenShop();
        EXPECT_FALSE(quiz()->answerMenu()->isEnabled());
        Tap(Buy(GameScene::kTagBuyLifeItems));
        if (c.bought) {
            EXPECT_EQ(int{player->coins}, 0);
            EXPECT_EQ(int{player->lifeItems}, 3);
            EXPECT_EQ(BoxCount(GameScene::kTagCoinBox), "0");
            EXPECT_EQ(BoxCount(GameScene::kTagLifeBox), "3");
            EXPECT_EQ(int{StoredRecord().lifeItems}, 3);
            EXPECT_EQ(Alert(GameScene::kAlertInfo), nullptr);
        } else {
            ASSERT_NE(Alert(GameScene::kAlertInfo), nullptr);
            EXPECT_EQ(Alert(GameScene::kAlertInfo)->getText(), "没有足够的金币，请充值后再购买。");
            EXPECT_EQ(int{player->coins}, 399);
            EXPECT_EQ(int{player->lifeItems}, 1);
            Screenshot("quiz_shop_no_coins");
            // The notice has to go before the shop's close button can be pressed.
            PressAlert(GameScene::kAlertInfo, AlertLayer::kButtonOk);
        }
        EXPECT_NE(quiz()->getChildByTag(GameScene::kTagShopMenu), nullptr) << "the shop stays";

        // Once the panel closes, the boxes it changed catch the eye; the others stay still.
        CloseShop();
        for (int box : {GameScene::kTagCoinBox, GameScene::kTagLifeBox, GameScene::kTagTimeBox}) {
            // This product changes coins and life items only, so the time box stays still in both
            // rounds, and after a refused purchase all three do.
            const bool changed = c.bought && box != GameScene::kTagTimeBox;
            EXPECT_EQ(Find({GameScene::kTagAnswerMenu, box})->numberOfRunningActions() > 0, changed)
                << "box " << box;
        }
    }
}

// The bundle costs 1000, so 1300 becomes 300. It adds two life items (1 to 3) and four each of
// time and eraser (1 to 5).
TEST_F(QuizItemsTest, TheBundleAddsToAllThreeItemsAndShowsWhatItDid) {
    player->coins = 1300;
    player->lifeItems = player->timeItems = player->eraserItems = 1;
    StartQuiz();
    OpenShop();
    Screenshot("quiz_shop");
    Tap(Buy(GameScene::kTagBuyBundle));
    EXPECT_EQ(int{player->coins}, 300);
    EXPECT_EQ(int{player->timeItems}, 5);
    EXPECT_EQ(int{player->eraserItems}, 5);
    EXPECT_EQ(int{player->lifeItems}, 3);
    EXPECT_EQ(BoxCount(GameScene::kTagCoinBox), "300");
    EXPECT_EQ(BoxCount(GameScene::kTagTimeBox), "5");
    EXPECT_EQ(BoxCount(GameScene::kTagEraserBox), "5");
    EXPECT_EQ(BoxCount(GameScene::kTagLifeBox), "3");

    // The boxes lie under the panel: nothing floats over its cards while it is open.
    auto floating = [this] {
        std::vector<std::string> texts;
        // Looks at direct children of the quiz layer only. The counts on the boxes sit deeper in
        // the tree and are not collected.
        for (eng::Node* child : quiz()->getChildren()) {
            if (auto* text = dynamic_cast<eng::Label*>(child)) texts.push_back(text->getString());
        }
        return texts;
    };
    EXPECT_TRUE(floating().empty());
    // Once it closes, each change floats off its own box's top edge, and goes again.
    CloseShop();
    // The order counts too: the coins come first, then the two life items, then the two fours.
    EXPECT_EQ(floating(), (std::vector<std::string>{"-1000", "+2", "+4", "+4"}));
    for (eng::Node* child : quiz()->getChildren()) {
        auto* text = dynamic_cast<eng::Label*>(child);
        if (!text) continue;
        SCOPED_TRACE(text->getString());
        bool onABox = false;
        for (int box : {GameScene::kTagCoinBox, GameScene::kTagLifeBox, GameScene::kTagEraserBox,
                        GameScene::kTagTimeBox}) {
            // The text's position is in the layer's coordinates and the box is in world
            // coordinates, so the comparison holds only while the quiz layer is neither moved nor
            // scaled.
            const eng::Rect boxBox = WorldBox(Find({GameScene::kTagAnswerMenu, box}));
            onABox = onABox || (text->getPosition().x == boxBox.getMidX() &&
                                std::abs(text->getPosition().y - boxBox.getMaxY()) < 1);
        }
        EXPECT_TRUE(onABox);
    }
    driver->stepSeconds(0.6);
    Screenshot("quiz_shop_bought");
    // Together with the 0.6 seconds above, the texts have 2.1 seconds to disappear.
    driver->stepSeconds(1.5);
    for (eng::Node* child : quiz()->getChildren())
        EXPECT_EQ(dynamic_cast<eng::Label*>(child), nullptr) << "the floating texts are gone";
}

// The 幸运星 used to take 300 coins and give nothing.
TEST_F(QuizItemsTest, TheLuckyStarIsShownAsNotOnSaleAndTakesNothing) {
    // More than enough coins, so a lack of money can't be what stops the purchase.
    player->coins = 1300;
    StartQuiz();
    OpenShop();
    eng::MenuItem* star = Buy(GameScene::kTagBuyMystery);
    EXPECT_FALSE(star->isEnabled());
    EXPECT_LT(Brightness(star), 0.8 * Brightness(Buy(GameScene::kTagBuyTimeItems)))
        << "dimmed beside a product on sale";
    // A copy of the whole record, compared byte by byte below, so that a change in a field this
    // test doesn't name is noticed as well.
    const SaveData before = *player;
    driver->tapNode(star);
    driver->step();
    // Goes past the disabled button, so the callback itself has to refuse the product.
    quiz()->menuCallbackBuyItem(star);  // even when called directly
    EXPECT_EQ(std::memcmp(&before, player, sizeof before), 0) << "nothing changes";
    EXPECT_EQ(Alert(GameScene::kAlertInfo), nullptr);
}

TEST_F(QuizItemsTest, TheShopPausesTheCountdownUntilItCloses) {
    StartQuiz();
    driver->stepSeconds(2.5);
    OpenShop();
    driver->stepSeconds(10);
    // With 12.5 seconds gone, a countdown that ran on under the shop would stand near 18.
    EXPECT_EQ(quiz()->getTimeLeft(), 28);
    CloseShop();
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagShopMenu), nullptr);
    EXPECT_TRUE(quiz()->answerMenu()->isEnabled());
    driver->stepSeconds(1.0);
    EXPECT_EQ(quiz()->getTimeLeft(), 27);
}

TEST_F(QuizItemsTest, DoublePointsAreSoldOncePerGame) {
    // Enough for two purchases at 400. The 400 left after the first would pay for a second, so an
    // unchanged sum proves a refusal and not an empty purse.
    player->coins = 800;
    StartQuiz();
    OpenShop();
    EXPECT_TRUE(Buy(GameScene::kTagBuyDoublePoints)->isEnabled());
    // Measured before the purchase, since the same button is compared with itself afterwards.
    const double live = Brightness(Buy(GameScene::kTagBuyDoublePoints));
    Tap(Buy(GameScene::kTagBuyDoublePoints));
    EXPECT_TRUE(quiz()->isDoublePoints());
    EXPECT_EQ(int{player->coins}, 400);
    // Dimmed at once, so that a second tap in the same visit takes nothing.
    EXPECT_LT(Brightness(Buy(GameScene::kTagBuyDoublePoints)), 0.8 * live);
    driver->tapNode(Buy(GameScene::kTagBuyDoublePoints));
    driver->step();
    EXPECT_EQ(int{player->coins}, 400);
    CloseShop();
    // Opening the shop again checks that the product stays sold for the rest of the game, not just
    // for that one visit.
    OpenShop();
    EXPECT_FALSE(Buy(GameScene::kTagBuyDoublePoints)->isEnabled());
    driver->tapNode(Buy(GameScene::kTagBuyDoublePoints));
    driver->step();
    EXPECT_EQ(int{player->coins}, 400);
}

TEST_F(QuizItemsTest, TheEraserWorksOncePerQuestion) {
    player->eraserItems = 3;
    StartQuiz();
    // The two wrong choices the eraser will take, read before the tap.
    const int first = quiz()->getWrongChoiceTag(0), second = quiz()->getWrongChoiceTag(1);
    eng::Node* eraser = Find({GameScene::kTagAnswerMenu, GameScene::kTagEraserBox});
    const double liveCloud = Brightness(quiz()->choiceButton(first));
    Tap(eraser);
    EXPECT_LT(Brightness(quiz()->choiceButton(first)), 0.8 * liveCloud) << "erased looks dimmed";
    EXPECT_LT(Brightness(quiz()->choiceButton(second)), 0.8 * liveCloud);
    EXPECT_EQ(int{player->eraserItems}, 2);
    EXPECT_FALSE(quiz()->choiceButton(first)->isEnabled());
    EXPECT_FALSE(quiz()->choiceButton(second)->isEnabled());
    EXPECT_NE(quiz()->choiceButton(first)->getChildByTag(GameScene::kTagChoiceText), nullptr)
        << "an erased choice stays visible";
    EXPECT_TRUE(quiz()->choiceButton(quiz()->getCorrectChoiceTag())->isEnabled());
    EXPECT_EQ(BoxCount(GameScene::kTagEraserBox), "2");
    Tap(eraser);
    EXPECT_EQ(int{player->eraserItems}, 2) << "the second tap changes nothing";
    // An empty box would open the shop; with two erasers left, the refused tap must not.
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagShopMenu), nullptr);

    AnswerRight();
    for (int i = 0; i < GameScene::kChoiceButtons; ++i) {
        SCOPED_TRACE(i);
        // An erased cloud is over 20 % darker and would fall outside this 15 % band, which still
        // leaves room for the difference between clouds with and without a text.
        EXPECT_NEAR(Brightness(quiz()->choiceButton(GameScene::kTagFirstChoice + i)), liveCloud,
                    0.15 * liveCloud)
            << "the next question shows every cloud in its colours";
    }
    Tap(eraser);
    EXPECT_EQ(int{player->eraserItems}, 1) << "it works again at the next question";
    EXPECT_EQ(int{StoredRecord().eraserItems}, 1);
}

TEST_F(QuizItemsTest, TheTimeItemGivesBackThirtySeconds) {
    player->timeItems = 1;
    StartQuiz();
    // 25 ticks have passed and the next is due at 26 seconds. The item sets the time to 30 without
    // moving that tick, so half a second later the panel shows 29.
    driver->stepSeconds(25.5);
    ASSERT_EQ(quiz()->getTimeLeft(), 5);
    Tap(Find({GameScene::kTagAnswerMenu, GameScene::kTagTimeBox}));
    EXPECT_EQ(int{player->timeItems}, 0);
    driver->stepSeconds(0.5);
    EXPECT_EQ(TextAt({GameScene::kTagTimerPanel, GameScene::kTagTimerNumber}), "29");
}

// The first tap uses up the only item and lifts the lives from 2 to 6. The second finds the count
// at 0, so it leaves the lives alone and opens the shop.
TEST_F(QuizItemsTest, TheLifeItemAddsFourLivesAndAnEmptyBoxOpensTheShop) {
    player->lifeItems = 1;
    player->lives = 2;
    StartQuiz();
    eng::Node* life = Find({GameScene::kTagAnswerMenu, GameScene::kTagLifeBox});
    Tap(life);
    EXPECT_EQ(int{player->lives}, 6);
    EXPECT_EQ(TextAt({GameScene::kTagLivesMark, GameScene::kTagLivesLabel}), "6");
    EXPECT_EQ(int{StoredRecord().lives}, 6);
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagShopMenu), nullptr);
    Tap(life);
    EXPECT_EQ(int{player->lives}, 6);
    EXPECT_NE(quiz()->getChildByTag(GameScene::kTagShopMenu), nullptr);
}

}  // namespace
