// The daily gift panel and the beginner's guide.
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/SaveData.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TestText.h"
#include "scenes/GameScene.h"
#include "tests/scenes/QuizFixture.h"
#include "tests/support/ManualClock.h"
#include "ui/AlertLayer.h"
#include "ui/ClearSpot.h"

namespace {

// Plays the daily gift and the beginner's guide headless and checks what the player sees, the
// counts in the record and the flags in the profile. The gift tests set today's date and the
// stored claim date first, because the claim button depends on both. The guide tests run the scene
// with the guide flag set, tap through its pointers one by one and look at the counts after each
// tap. Day turns a calendar date into tm units: Day(2027, 1, 1) gives year 127, month 0, day 1,
// with the other fields zero.
std::tm Day(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return date;
}

class QuizGiftTest : public QuizFixture {
protected:
    void SetToday(const std::tm& day) { clock.date = day; }
    ManualClock clock;
    // The panel's claim button; null once today's gift is claimed.
    const eng::Node* ClaimButton() const { return Control("claim"); }
};

// A later year or month is enough even when the smaller fields went down: 2027-01-01 against
// 126/11/31 is claimable by 127 > 126, although month 0 is below 11 and day 1 below 31. Equal
// fields offer nothing, so the same day is refused.
TEST_F(QuizGiftTest, TheClaimRuleComparesYearMonthAndDayEachOnItsOwn) {
    const struct {
        std::tm today;
        // These are already in tm units and don't go through Day, so February is 1 here but 2 in
        // the Day call beside it.
        int year, month, day;  // stored: years since 1900, month 0..11
        bool claimable;
    } cases[] = {
        {Day(2027, 1, 1), 126, 11, 31, true},     // the year is greater
        {Day(2026, 12, 31), 126, 11, 31, false},  // the same day
        {Day(2026, 12, 30), 126, 11, 31, false},
        {Day(2026, 3, 1), 126, 1, 28, true},  // the month is greater
        {Day(2026, 2, 3), 126, 1, 2, true},   // the day is greater
        {Day(2026, 1, 1), 0, 0, 0, true},     // never claimed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameScene::GiftClaimable(c.today, c.year, c.month, c.day), c.claimable)
            << c.today.tm_year << "-" << c.today.tm_mon << "-" << c.today.tm_mday;
    }
}

// The stored date is New Year's Eve, so year, month and day all differ from today. The test claims
// the gift, reloads the store from its file and opens the panel a second time on the same day.
TEST_F(QuizGiftTest, JanuaryTheFirstOffersTheGiftAgainAndTheSameDayDoesNot) {
    // The January row of the shipped table gives 100 coins.
    player->coins = 10;
    profile().giftDate = {126, 11, 31};
    SetToday(Day(2027, 1, 1));
    StartQuiz();
    // Two of the 30 ticks pass, leaving 28. The extra half second keeps the reading away from a
    // tick's edge.
    driver->stepSeconds(2.5);
    OpenGiftPanel();
    eng::Node* panel = quiz()->getChildByTag(GameScene::kTagGiftMenu);
    EXPECT_TRUE(eng::TestText::hasLabelText(panel, "2027年1月1日"));
    EXPECT_TRUE(eng::TestText::hasLabelText(panel, "x 100"));
    EXPECT_FALSE(eng::TestText::hasLabelText(panel, "今天已经领取过了"));
    Screenshot("quiz_gift_panel");
    // A running countdown would be at 25 or so after these three seconds.
    driver->stepSeconds(3);
    EXPECT_EQ(quiz()->getTimeLeft(), 28) << "the countdown waits while the panel is open";

    Tap(ClaimButton());
    EXPECT_EQ(int{player->coins}, 110);
    EXPECT_EQ(
        TextAt({GameScene::kTagAnswerMenu, GameScene::kTagCoinBox, GameScene::kTagCountLabel}),
        "110");
    EXPECT_EQ(profile().giftDate.year, 127);
    EXPECT_EQ(profile().giftDate.month, 0);
    EXPECT_EQ(profile().giftDate.day, 1);
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagGiftMenu), nullptr) << "the panel closes";
    // One second crosses one tick, so 28 becomes 27; a larger drop would mean that the time under
    // the panel was counted after all.
    driver->stepSeconds(1);
    EXPECT_EQ(quiz()->getTimeLeft(), 27) << "and the countdown goes on";

    // The record file holds the coins, not only the profile.
    PlayerDBase* store = PlayerDBase::share();
    ASSERT_TRUE(store);
    // Spoils the value in memory, so that the 110 read after the reload can only come from the
    // file.
    player->coins = -1;
    PlayerDBase::Destroy();
    PlayerDBase::Create();
    ASSERT_NE(PlayerDBase::share()->GetPlayerData(login), nullptr);
    EXPECT_EQ(int{PlayerDBase::share()->GetPlayerData(login)->coins}, 110);
    // The profile and the fixture still point at the record taken before Destroy. Both must move
    // to the new store's record before the quiz is used again.
    profile().saveData = PlayerDBase::share()->GetPlayerData(login);
    player = profile().saveData;

    OpenGiftPanel();
    panel = quiz()->getChildByTag(GameScene::kTagGiftMenu);
    EXPECT_TRUE(eng::TestText::hasLabelText(panel, "今天已经领取过了"));
    EXPECT_EQ(ClaimButton(), nullptr);
    Screenshot("quiz_gift_claimed");
}

using QuizGuideTest = QuizFixture;

// The guide is a scene of its own at level index -1 that hands over to a second scene at the
// chosen level. Lives run 3, 2, 6: the wrong answer takes one and the life item adds four. One
// item of each kind is just enough for the three item steps.
TEST_F(QuizGuideTest, TheGuidePointsAtAnswersAndItemsThenStartsTheRealGame) {
    profile().newbieGuide = true;
    profile().selectedLevel = 2;
    player->lifeItems = player->timeItems = player->eraserItems = 1;
    player->lives = 3;
    driver->runScene(GameScene::scene());
    driver->stepSeconds(0.5);
    EXPECT_TRUE(
        eng::TestText::hasLabelText(quiz()->getChildByTag(GameScene::kAlertCountdown), "新手引导"));
    // There is no current question during the countdown, so waiting for one waits for the
    // countdown's end.
    ASSERT_TRUE(StepUntil([this] { return quiz()->getCurrentQuestion(); }, 6));
    // Kept to recognise the scene change at the end. Once the real game has replaced this scene,
    // the pointer may only be compared, not followed.
    GameScene* guide = quiz();
    EXPECT_EQ(guide->getLevelIndex(), -1);
    EXPECT_EQ(TextAt({GameScene::kTagQuestionPanel, GameScene::kTagLevelLabel}), "0");

    // Looks the dialog up afresh at each call, since the pointer for one step gives way to the
    // next.
    auto pointer = [this] { return Alert(GameScene::kAlertGuidePointer); };
    // Every hint leaves in view every choice and every count, those it talks about among
    // them: the score, the lives, the countdown, the name and best score, the coin and item
    // boxes.
    auto subjects = [&] {
        std::vector<const eng::Node*> nodes;
        for (int i = 0; i < GameScene::kChoiceButtons; ++i) {
            eng::MenuItem* cloud = guide->choiceButton(GameScene::kTagFirstChoice + i);
            // Places without a text hold no choice in this question, so a hint may cover them.
            if (cloud->getChildByTag(GameScene::kTagChoiceText)) nodes.push_back(cloud);
        }
        eng::Node* menu = guide->answerMenu();
        nodes.insert(nodes.end(), {Find({GameScene::kTagQuestionPanel, GameScene::kTagScoreLabel}),
                                   guide->getChildByTag(GameScene::kTagLivesMark),
                                   guide->getChildByTag(GameScene::kTagTimerPanel),
                                   guide->getChildByTag(GameScene::kTagNamePanel)});
        for (int box : {GameScene::kTagBestScore, GameScene::kTagCoinBox, GameScene::kTagLifeBox,
                        GameScene::kTagTimeBox, GameScene::kTagEraserBox})
            nodes.push_back(menu->getChildByTag(box));
        return nodes;
    };
    // Checks one hint and then presses it. A failed ASSERT leaves only this lambda, not the test,
    // so the checks after the call still run.
    auto tapPointer = [&](const char* text, const char* screen) {
        ASSERT_NE(pointer(), nullptr) << text;
        EXPECT_TRUE(eng::TestText::hasLabelText(pointer(), text));
        const eng::Node* hint = pointer()->getChildByTag(AlertLayer::kTagFocusHint);
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->getChildren().empty()) << "the hint has its outline";
        for (const eng::Node* subject : subjects()) {
            ASSERT_NE(subject, nullptr) << text;
            // World boxes are needed because the hint and its subjects hang under different
            // parents.
            EXPECT_EQ(OverlapArea(WorldBox(hint), WorldBox(subject)), 0)
                << text << " covers a box at " << WorldBox(subject).origin.x << ","
                << WorldBox(subject).origin.y;
        }
        Screenshot(screen);
        // Pressing the dialog's focus button has the effect of the answer or item it points at, as
        // the score, lives and counts checked after each call show.
        Tap(eng::TestDriver::findFrom(pointer(), {-1, AlertLayer::kButtonFocus}));
    };
    // Step 0: the right choice of question 0.
    EXPECT_EQ(AskedNumber(), 0);
    const int correct = guide->getCorrectChoiceTag();
    ASSERT_NE(pointer(), nullptr);
    EXPECT_EQ(pointer()->getParent(), guide);
    tapPointer("选择正确的答案，\n会获得5积分", "quiz_guide_0_right");
    EXPECT_EQ(guide->getScore(), 5);
    (void)correct;
    // Both conditions are needed: the right-answer picture comes between the tap and the pointer
    // of the next question.
    ASSERT_TRUE(StepUntil([&] { return guide->getQuestionIndex() == 1 && pointer(); }, 3));

    // Step 1: a wrong choice of question 1; no timeout however long it waits.
    EXPECT_EQ(AskedNumber(), 1);
    // Longer than the 30 seconds of a normal question, after which the correct-answer notice would
    // be up and a life gone.
    driver->stepSeconds(40);
    EXPECT_EQ(guide->getTimeLeft(), 0);
    EXPECT_EQ(Alert(GameScene::kAlertCorrectAnswer), nullptr);
    tapPointer("回答错误，\n将丢失一条生命", "quiz_guide_1_wrong");
    EXPECT_EQ(int{player->lives}, 2);
    ASSERT_TRUE(StepUntil([this] { return Alert(GameScene::kAlertCorrectAnswer); }, 3));
    PressAlert(GameScene::kAlertCorrectAnswer, AlertLayer::kButtonOk);

    // Steps 2 to 4 on question 2: the life, time and eraser boxes.
    EXPECT_EQ(AskedNumber(), 2);
    tapPointer("使用生命道具，\n可以即时增加4条生命", "quiz_guide_2_life");
    EXPECT_EQ(int{player->lives}, 6);
    tapPointer("使用时间道具，\n恢复30秒时间", "quiz_guide_3_time");
    EXPECT_EQ(int{player->timeItems}, 0);
    tapPointer("使用橡皮擦道具，\n可以清除2个错误答案", "quiz_guide_4_eraser");
    EXPECT_EQ(int{player->eraserItems}, 0);
    ASSERT_NE(Alert(GameScene::kAlertGuideEnd), nullptr);
    EXPECT_EQ(Alert(GameScene::kAlertGuideEnd)->getText(), "新手指导完成，游戏正式开始。");
    Screenshot("quiz_guide_end");
    PressAlert(GameScene::kAlertGuideEnd, AlertLayer::kButtonOk);
    EXPECT_FALSE(profile().newbieGuide);

    // The real game starts at the chosen mission.
    ASSERT_TRUE(
        StepUntil([&] { return quiz() && quiz() != guide && quiz()->getCurrentQuestion(); }, 7));
    // Level index 2 starts at bank number 2 × 10 = 20.
    EXPECT_EQ(quiz()->getLevelIndex(), 2);
    EXPECT_EQ(AskedNumber(), 20);
}

// The right answer of step 0 costs nothing and the wrong one of step 1 takes the only life, so the
// guide's end dialog, whose OK clears the flag, is not reached.
TEST_F(QuizGuideTest, OneLifeIsLostAtTheGuidesWrongAnswerAndTheGuideStaysSet) {
    profile().newbieGuide = true;
    player->lives = 1;
    driver->runScene(GameScene::scene());
    // The condition below follows quiz(), so a frame runs first to let the new scene take the
    // screen.
    driver->step();
    ASSERT_TRUE(StepUntil([this] { return quiz()->getCurrentQuestion(); }, 6));
    for (int step = 0; step < 2; ++step) {
        // The second pointer appears only after the right-answer picture, so each tap waits for
        // its own.
        ASSERT_TRUE(StepUntil([this] { return Alert(GameScene::kAlertGuidePointer); }, 3));
        Tap(eng::TestDriver::findFrom(Alert(GameScene::kAlertGuidePointer),
                                      {-1, AlertLayer::kButtonFocus}));
    }
    ASSERT_TRUE(StepUntil([this] { return Alert(GameScene::kAlertCorrectAnswer); }, 3));
    PressAlert(GameScene::kAlertCorrectAnswer, AlertLayer::kButtonOk);
    EXPECT_NE(quiz()->getChildByTag(GameScene::kTagEndMenu), nullptr);
    EXPECT_TRUE(profile().newbieGuide);
}

}  // namespace
