// The leave question and the countdown: whatever state the question is asked in, the game
// waits for the answer, and Cancel returns to that state with a panel still holding the timer.
#include <functional>
#include <string>

#include "data/SaveData.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "scenes/GameScene.h"
#include "tests/scenes/QuizFixture.h"
#include "ui/AlertLayer.h"

namespace {

class QuizLeaveQuestionTest : public QuizFixture {
protected:
    void AskToLeave() {
        driver->pressBack();
        driver->step();
        ASSERT_NE(Alert(GameScene::kAlertLeave), nullptr);
    }
    // Every dialog on the quiz layer lies above every open panel.
    void ExpectNoDialogUnderAPanel() const {
        for (int panelTag : {GameScene::kTagShopMenu, GameScene::kTagGiftMenu}) {
            eng::Node* panel = quiz()->getChildByTag(panelTag);
            if (!panel) continue;
            for (eng::Node* child : quiz()->getChildren()) {
                if (!dynamic_cast<AlertLayer*>(child)) continue;
                EXPECT_GT(child->getZOrder(), panel->getZOrder()) << "dialog " << child->getTag();
            }
        }
    }
};

// Cancel used to restart the countdown under the open panel; 30 s later the time-up notice
// opened beneath it, took every touch and left the panel's buttons dead.
TEST_F(QuizLeaveQuestionTest, CancelOverAPanelKeepsTheTimerHeldUntilThePanelCloses) {
    for (int panelTag : {GameScene::kTagShopMenu, GameScene::kTagGiftMenu}) {
        SCOPED_TRACE(panelTag == GameScene::kTagShopMenu ? "shop" : "gift panel");
        StartQuiz();
        driver->stepSeconds(2.5);
        ASSERT_EQ(quiz()->getTimeLeft(), 28);
        if (panelTag == GameScene::kTagShopMenu)
            OpenShop();
        else
            OpenGiftPanel();
        AskToLeave();
        ExpectNoDialogUnderAPanel();
        PressAlert(GameScene::kAlertLeave, AlertLayer::kButtonCancel);
        driver->stepSeconds(29);  // past the moment the 28 s left would have run out
        EXPECT_EQ(quiz()->getTimeLeft(), 28);
        EXPECT_EQ(Alert(GameScene::kAlertCorrectAnswer), nullptr) << "no time-up notice";
        EXPECT_EQ(int{player->lives}, 5);
        ExpectNoDialogUnderAPanel();

        // The panel's own close button still answers, and only then the time runs on.
        eng::Node* panel = quiz()->getChildByTag(panelTag);
        ASSERT_NE(panel, nullptr);
        if (panelTag == GameScene::kTagShopMenu)
            CloseShop();
        else
            Tap(panel->getChildren().back());  // the close button is the panel's last item
        EXPECT_EQ(quiz()->getChildByTag(panelTag), nullptr);
        driver->stepSeconds(1.0);
        EXPECT_EQ(quiz()->getTimeLeft(), 27);
    }
}

// The leave question at the level countdown, a feedback picture or the level banner used to
// let the next question start and count down beneath it.
TEST_F(QuizLeaveQuestionTest, TheGameWaitsForTheAnswerInEveryStateItIsAskedFrom) {
    struct Case {
        const char* state;
        int alertTag;                 // the dialog that shows the state
        std::function<void()> reach;  // brings the game into the state
        int afterCancel;              // the dialog that follows once the state has run
    };
    const Case cases[] = {
        {"level countdown", GameScene::kAlertCountdown,
         [this] {
             driver->runScene(GameScene::scene());
             driver->stepSeconds(0.5);
         },
         -1},
        {"right-answer picture", GameScene::kAlertRight,
         [this] {
             StartQuiz();
             Tap(quiz()->choiceButton(quiz()->getCorrectChoiceTag()));
         },
         -1},
        {"wrong-answer picture", GameScene::kAlertWrong,
         [this] {
             StartQuiz();
             Tap(quiz()->choiceButton(quiz()->getWrongChoiceTag(0)));
         },
         GameScene::kAlertCorrectAnswer},
        {"level banner", GameScene::kAlertLevelBanner,
         [this] {
             StartQuiz();
             for (int q = 0; q < GameScene::kQuestionsPerLevel - 1; ++q) AnswerRight();
             Tap(quiz()->choiceButton(quiz()->getCorrectChoiceTag()));
             ASSERT_TRUE(StepUntil([this] { return Alert(GameScene::kAlertLevelBanner); }, 3));
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.reach();
        ASSERT_NE(Alert(c.alertTag), nullptr);
        const int question = quiz()->getQuestionIndex();
        const int level = quiz()->getLevelIndex();
        AskToLeave();
        driver->stepSeconds(6);  // longer than any state runs by itself
        EXPECT_NE(Alert(c.alertTag), nullptr) << "the state waits";
        EXPECT_EQ(quiz()->getQuestionIndex(), question);
        EXPECT_EQ(quiz()->getLevelIndex(), level);
        EXPECT_EQ(Alert(GameScene::kAlertCorrectAnswer), nullptr);
        EXPECT_EQ(quiz()->answerMenu()->numberOfRunningActions(), 0u) << "no timer under it";

        PressAlert(GameScene::kAlertLeave, AlertLayer::kButtonCancel);
        ASSERT_TRUE(StepUntil([&] { return !Alert(c.alertTag); }, 8)) << "the state runs on";
        if (c.afterCancel >= 0) {
            EXPECT_NE(Alert(c.afterCancel), nullptr);
            continue;
        }
        ASSERT_TRUE(StepUntil(
            [this] {
                return !Alert(GameScene::kAlertCountdown) && quiz()->getCurrentQuestion() &&
                       quiz()->getTimeLeft() == GameScene::kSecondsPerQuestion;
            },
            8));
        driver->stepSeconds(1.05);
        EXPECT_EQ(quiz()->getTimeLeft(), GameScene::kSecondsPerQuestion - 1)
            << "the next question counts";
    }
}

}  // namespace
