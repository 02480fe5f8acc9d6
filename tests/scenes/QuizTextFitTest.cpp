// Texts in the quiz's fixed slots: every question of the shipped bank stays left of the shop
// button, and every choice stays inside its cloud in at most two lines.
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
            EXPECT_TRUE(Inside(WorldBox(choice), WorldBox(cloud))) << "choice outside its cloud";
            EXPECT_LE(choice->getLineCount(), 2);
            twoLines = twoLines || choice->getLineCount() == 2;
        }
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
}

}  // namespace
