// Texts in the quiz's fixed slots: every question of the shipped bank stays left of the shop
// button, every choice stays inside its cloud's outline in at most two lines at one size a
// question, and every count fits its slot at its largest value.
#include <algorithm>
#include <string>

#include "data/QusDBase.h"
#include "data/SaveData.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "scenes/GameScene.h"
#include "tests/scenes/QuizFixture.h"

namespace {

// A rectangle of `node`'s own space in window points.
eng::Rect WorldRect(const eng::Node* node, const eng::Rect& local) {
    const eng::Vec2 low = node->convertToWorldSpace(local.origin);
    const eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(local.getMaxX(), local.getMaxY()));
    return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    constexpr float kSlack = 0.5f;  // rounding of scaled sizes
    return inner.getMinX() >= outer.getMinX() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxY() <= outer.getMaxY() + kSlack;
}

using QuizTextFitTest = QuizFixture;

// Questions 31, 34 and 38 ran under the shop button, and choices of the later levels were
// wider than their clouds, two reaching into the next cloud.
TEST_F(QuizTextFitTest, EveryQuestionAndChoiceOfTheBankFitsItsSlot) {
    player->level = 1;
    StartQuiz();
    const eng::Node* shop = Control("shop");
    ASSERT_NE(shop, nullptr);
    const float shopLeft = WorldBox(shop).getMinX();

    size_t asked = 0;
    bool twoLines = false;
    bool mixedSizes = false;
    float choiceScale = -1;
    float smallestQuestionScale = 1;
    while (quiz() && quiz()->getCurrentQuestion() &&
           !quiz()->getChildByTag(GameScene::kTagEndMenu)) {
        const std::string question = quiz()->getCurrentQuestion()->question;
        SCOPED_TRACE(question);
        auto* text = static_cast<eng::Label*>(
            Find({GameScene::kTagQuestionPanel, GameScene::kTagQuestionLabel}));
        ASSERT_NE(text, nullptr);
        EXPECT_LT(WorldBox(text).getMaxX(), shopLeft) << "question under the shop button";
        smallestQuestionScale = std::min(smallestQuestionScale, text->getScale());

        for (int i = 0; i < GameScene::kChoiceButtons; ++i) {
            eng::MenuItem* cloud = quiz()->choiceButton(GameScene::kTagFirstChoice + i);
            auto* choice = cloud->getChildByTagAs<eng::Label>(GameScene::kTagChoiceText);
            if (!choice) continue;
            SCOPED_TRACE(choice->getString());
            EXPECT_TRUE(Inside(WorldBox(choice),
                               WorldRect(cloud, GameScene::ChoiceSlot(choice->getLineCount()))))
                << "choice outside its cloud's outline";
            EXPECT_LE(choice->getLineCount(), 2);
            twoLines = twoLines || choice->getLineCount() == 2;
            // The four choices of a question share one size.
            if (choiceScale < 0) choiceScale = choice->getScale();
            EXPECT_FLOAT_EQ(choice->getScale(), choiceScale);
        }
        mixedSizes = mixedSizes || choiceScale < 1;
        choiceScale = -1;
        if (question == "get along with") Screenshot("quiz_long_question");
        if (question == "serendipity") Screenshot("quiz_long_choices");
        ++asked;
        AnswerRight();
        StepUntil(
            [this] {
                return !quiz() || quiz()->getChildByTag(GameScene::kTagEndMenu) ||
                       (!Alert(GameScene::kAlertLevelBanner) && !Alert(GameScene::kAlertCountdown));
            },
            8);
    }
    EXPECT_EQ(asked, QusDBase::share()->GetAll().size()) << "the whole bank was shown";
    EXPECT_LT(smallestQuestionScale, 1) << "the longest questions needed shrinking";
    EXPECT_TRUE(twoLines) << "the longest choices wrap";
    EXPECT_TRUE(mixedSizes) << "a long choice shrinks the other three with it";
}

// 10,000 coins ran out of the coin box's slot. Every count at the largest value it can reach
// stays inside the slot drawn for it.
TEST_F(QuizTextFitTest, EveryCountFitsItsSlotAtItsLargestValue) {
    player->highScore = 99999;
    StartQuiz();
    GameScene* game = quiz();
    eng::Node* menu = game->answerMenu();
    game->SetScore(99999);
    game->SetLife(999);
    const struct {
        const char* name;
        eng::Node* picture;
        int tag;
        eng::Rect slot;
        int count;  // set through UpdateItemInfo when > 0
    } slots[] = {
        {"coins", menu->getChildByTag(GameScene::kTagCoinBox), GameScene::kTagCountLabel,
         GameScene::ItemCountSlot(), 10000},
        {"coins at most", menu->getChildByTag(GameScene::kTagCoinBox), GameScene::kTagCountLabel,
         GameScene::ItemCountSlot(), 99999},
        {"life items", menu->getChildByTag(GameScene::kTagLifeBox), GameScene::kTagCountLabel,
         GameScene::ItemCountSlot(), 9999},
        {"erasers", menu->getChildByTag(GameScene::kTagEraserBox), GameScene::kTagCountLabel,
         GameScene::ItemCountSlot(), 9999},
        {"time items", menu->getChildByTag(GameScene::kTagTimeBox), GameScene::kTagCountLabel,
         GameScene::ItemCountSlot(), 9999},
        {"lives", game->getChildByTag(GameScene::kTagLivesMark), GameScene::kTagLivesLabel,
         GameScene::LivesSlot(), 0},
        {"score", game->getChildByTag(GameScene::kTagQuestionPanel), GameScene::kTagScoreLabel,
         GameScene::ScoreSlot(), 0},
        {"best score", menu->getChildByTag(GameScene::kTagBestScore), GameScene::kTagCountLabel,
         GameScene::BestScoreSlot(), 0},
    };
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.name);
        ASSERT_NE(slot.picture, nullptr);
        if (slot.count > 0) game->UpdateItemInfo(slot.picture->getTag(), slot.count);
        auto* count = slot.picture->getChildByTagAs<eng::Label>(slot.tag);
        ASSERT_NE(count, nullptr);
        EXPECT_GE(count->getString().size(), 3u);
        const eng::Rect box = WorldBox(count), room = WorldRect(slot.picture, slot.slot);
        EXPECT_GE(box.getMinX(), room.getMinX() - 0.5f) << count->getString();
        EXPECT_LE(box.getMaxX(), room.getMaxX() + 0.5f) << count->getString();
        EXPECT_NEAR(box.getMidY(), room.getMidY(), 0.5f) << count->getString();
    }
}

}  // namespace
