// The quiz's play: questions by level, answers, lives, the countdown and leaving.
#include <set>

#include "data/FriendList.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/SaveData.h"
#include "data/StoreRecord.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TestText.h"
#include "net/AccountCalls.h"
#include "net/FriendCalls.h"
#include "scenes/GameScene.h"
#include "tests/scenes/QuizFixture.h"
#include "ui/AlertLayer.h"

namespace {

using QuizPlayTest = QuizFixture;

// Plays whole stretches of the quiz and checks the score, lives, level, texts, sounds and stored
// record along the way. The chosen level and the player's counts are set before the scene starts,
// as the scene begins from them; StartQuiz then skips the countdown, and tests that look at the
// countdown run the scene themselves. Levels are indexed from 0 and shown from 1, and level n asks
// the bank's numbers 10n to 10n + 9, so this first game covers 30 to 59. Time is read half a
// second off the ticks wherever an exact count matters.
TEST_F(QuizPlayTest, AGameFromMissionFourAsksItsLevelsInOrderAndFinishes) {
    profile().selectedLevel = 3;
    player->level = 4;
    GameScene* game = StartQuiz();
    EXPECT_EQ(TextAt({GameScene::kTagQuestionPanel, GameScene::kTagLevelLabel}), "4");

    std::vector<int> asked;
    // Three levels of ten questions at 5 points each make the 150 points expected at the end.
    for (int level = 3; level <= 5; ++level) {
        for (int q = 0; q < 10; ++q) {
            ASSERT_EQ(quiz()->getLevelIndex(), level);
            // Noted before the answer, because AnswerRight moves on to the next question.
            asked.push_back(AskedNumber());
            AnswerRight();
        }
        if (level < 5) {
            ASSERT_NE(Alert(GameScene::kAlertLevelBanner), nullptr) << "level banner";
            ASSERT_TRUE(StepUntil(
                [&] {
                    // The banner is followed by a countdown, and the new level's first question
                    // comes after both.
                    return !Alert(GameScene::kAlertLevelBanner) &&
                           !Alert(GameScene::kAlertCountdown);
                },
                8));
            EXPECT_EQ(game->getLevelIndex(), level + 1);
            EXPECT_EQ(TextAt({GameScene::kTagQuestionPanel, GameScene::kTagLevelLabel}),
                      std::to_string(level + 2));
            // The record holds the number of the mission now open, shown from 1: clearing index 3,
            // mission 4, opens mission 5.
            EXPECT_EQ(int{player->level}, level + 2) << "the next mission opens";
        }
    }
    std::vector<int> expected;
    for (int n = 30; n < 60; ++n) expected.push_back(n);
    EXPECT_EQ(asked, expected);

    // Finished: the end screen on "BG3.png" with 6 levels, and the best stored.
    eng::Node* end = quiz()->getChildByTag(GameScene::kTagEndMenu);
    ASSERT_NE(end, nullptr);
    EXPECT_FALSE(quiz()->answerMenu()->isEnabled());
    EXPECT_TRUE(EndScreenShows("BG3.png"));
    const std::vector<std::string> texts = eng::TestText::allLabelTexts(end);
    ASSERT_FALSE(texts.empty());
    // The missions passed are counted from the start of the quiz, not of this game: the last index
    // 5 gives 6, although only three levels were played.
    EXPECT_EQ(texts[0], "总得分：150\n过关数：6\n答对题数：30\n答错题数：0");
    EXPECT_EQ(int{player->highScore}, 150);
    EXPECT_EQ(int{player->level}, 7);
    Screenshot("quiz_end_finished");
}

TEST_F(QuizPlayTest, AWrongAnswerWithTheLastLifeEndsTheGameAsLost) {
    player->lives = 1;
    player->highScore = 1000;
    StartQuiz();
    const int correct = quiz()->getCorrectChoiceTag();
    // The question and its answer are copied as strings now, to be compared with the notice that
    // comes later.
    const std::string question = quiz()->getCurrentQuestion()->question;
    const std::string answer =
        quiz()->getCurrentQuestion()->Choice(quiz()->getCurrentQuestion()->answer);
    Tap(quiz()->choiceButton(quiz()->getWrongChoiceTag(0)));
    EXPECT_NE(Alert(GameScene::kAlertWrong), nullptr);
    // The life goes with the tap itself, while the picture is still showing. The end screen waits
    // until the notice has been confirmed.
    EXPECT_EQ(int{player->lives}, 0);
    EXPECT_EQ(TextAt({GameScene::kTagLivesMark, GameScene::kTagLivesLabel}), "0");
    EXPECT_EQ(TimesPlayed("wrong.mp3"), 1);
    driver->stepSeconds(0.4);
    Screenshot("quiz_wrong_answer");

    ASSERT_TRUE(StepUntil([this] { return Alert(GameScene::kAlertCorrectAnswer); }, 3));
    EXPECT_EQ(Alert(GameScene::kAlertCorrectAnswer)->getText(),
              question + "\n正确答案是：" + answer);
    EXPECT_EQ(quiz()->getCorrectChoiceTag(), correct);
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagEndMenu), nullptr) << "not before the OK";
    Screenshot("quiz_correct_answer_notice");
    PressAlert(GameScene::kAlertCorrectAnswer, AlertLayer::kButtonOk);

    eng::Node* end = quiz()->getChildByTag(GameScene::kTagEndMenu);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(eng::TestText::allLabelTexts(end)[0],
              "总得分：0\n过关数：0\n答对题数：0\n答错题数：1");
    EXPECT_TRUE(EndScreenShows("lost.png"));
    EXPECT_EQ(int{player->highScore}, 1000) << "a lower score changes nothing";
    Screenshot("quiz_end_lost");
}

// Lives used to be stored only with the next save, so closing the window after a wrong
// answer gave the life back. The store (and its blocking upload) waits until a frame with
// the answer's sound and picture has been drawn.
TEST_F(QuizPlayTest, ALostLifeIsStoredRightAfterTheAnswerShowsInTheFileAndWithTheService) {
    for (bool timeOut : {false, true}) {
        SCOPED_TRACE(timeOut ? "time ran out" : "wrong choice");
        player->lives = 5;
        // Puts 5 lives into the file, so that each round starts from a known stored value and the
        // 4 found later was written by this loss.
        ASSERT_TRUE(StorePlayerRecord());
        StartQuiz();
        // The count runs from the start of the test, so the second round already includes the
        // first round's sound and only the increase can be checked.
        int playedBefore = TimesPlayed("wrong.mp3");
        if (timeOut) {
            // The 30th tick falls 0.1 seconds before the end of this wait. The two frames after it
            // leave time for the picture to be drawn and then for the store.
            driver->stepSeconds(30.1);
            driver->step(2);
        } else {
            Tap(quiz()->choiceButton(quiz()->getWrongChoiceTag(0)));
            EXPECT_EQ(TimesPlayed("wrong.mp3"), playedBefore + 1);
            EXPECT_NE(Alert(GameScene::kAlertWrong), nullptr);
            // The record in memory has already lost the life here, but the file still holds 5
            // until the next frame.
            EXPECT_EQ(int{StoredRecordOf(login).lives}, 5) << "stored before the answer showed";
            driver->step();
        }
        EXPECT_EQ(TimesPlayed("wrong.mp3"), playedBefore + 1);
        ASSERT_EQ(int{player->lives}, 4);
        EXPECT_EQ(int{StoredRecordOf(login).lives}, 4);
        char mirror[1024] = {};
        ASSERT_TRUE(GetValue(mirror));
        // Starts from zeros, so the 4 lives can only come from the text the service returned.
        SaveData fromService{};
        PlayerInfo::ApplyMirrorText(mirror, fromService);
        EXPECT_EQ(int{fromService.lives}, 4) << mirror;
    }
}

TEST_F(QuizPlayTest, ARightAnswerScoresLightsItsSunAndMovesOn) {
    StartQuiz();
    Screenshot("quiz_question");
    Tap(quiz()->choiceButton(quiz()->getCorrectChoiceTag()));
    EXPECT_EQ(quiz()->getScore(), 5);
    EXPECT_EQ(TextAt({GameScene::kTagQuestionPanel, GameScene::kTagScoreLabel}), "5");
    EXPECT_EQ(TimesPlayed("right.mp3"), 1);
    driver->stepSeconds(0.4);
    Screenshot("quiz_right_answer");
    // The index changes only after the right-answer picture has run its course.
    ASSERT_TRUE(StepUntil([this] { return quiz()->getQuestionIndex() == 1; }, 3));
    EXPECT_EQ(AskedNumber(), 1);
    EXPECT_EQ(int{player->lives}, 5);
}

TEST_F(QuizPlayTest, ACheeringFriendAndDoublePointsMakeSixteenAnAnswer) {
    // A friend of the player, made the way the lobby's friend list makes one.
    const std::string pal = UniqueLogin("pal");
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // The friend's account works in a folder of its own, so its sign-in doesn't mix with the
    // player's files. The path goes back before the player approves the request.
    files->setWritablePath(directory + "/" + pal);
    ASSERT_EQ(Register(pal.c_str()), kSignInOk);
    ASSERT_EQ(phpLogin(pal.c_str()), kSignInOk);
    ASSERT_TRUE(AddFriend(login.c_str()));
    files->setWritablePath(directory);
    // The order matters: the friend signs in and asks first, then the player approves, and only
    // then does the fetched list hold one entry.
    ApproveFriend(pal.c_str(), "1");
    ASSERT_EQ(GetFriendsList(), 1);
    ASSERT_EQ(FriendList::share()->GetCount(), 1);
    // An index into the friend list, whose only entry is 0.
    profile().cheerFriend = 0;
    player->coins = 400;

    GameScene* game = StartQuiz();
    EXPECT_TRUE(game->isCheering());
    // Double points from the shop.
    OpenShop();
    Tap(Find({GameScene::kTagShopMenu, GameScene::kTagBuyDoublePoints}));
    EXPECT_TRUE(game->isDoublePoints());
    game->menuCallbackBacktoGame(Find({GameScene::kTagShopMenu, GameScene::kTagBuyDoublePoints}));
    for (int i = 0; i < 3; ++i) AnswerRight();
    // Three answers at 16 points; without the cheer and the doubling they would give 15.
    EXPECT_EQ(game->getScore(), 48);
    EXPECT_EQ(TextAt({GameScene::kTagQuestionPanel, GameScene::kTagScoreLabel}), "48");
}

TEST_F(QuizPlayTest, ACheerThatCannotBeAskedLeavesThePointsPlain) {
    // The friend list holds nobody at this index, so the game goes on without a cheer and an
    // answer stays at 5 points.
    profile().cheerFriend = 3;  // no such friend
    GameScene* game = StartQuiz();
    EXPECT_FALSE(game->isCheering());
    AnswerRight();
    EXPECT_EQ(game->getScore(), 5);
}

TEST_F(QuizPlayTest, TheChoicesTakeFourDistinctButtonsAndTheRightOneAnyOfTheSixteen) {
    GameScene* game = StartQuiz();
    std::set<int> correctPlaces;
    for (int draw = 0; draw < 600; ++draw) {
        // The countdown runs as an action on the answer menu. Without this stop, each new deal
        // would add another one to those already running.
        game->answerMenu()->stopAllActions();
        game->StartGame();
        std::set<std::string> texts;
        int labelled = 0;
        for (int tag = 2000; tag < 2016; ++tag) {
            eng::MenuItem* button = game->choiceButton(tag);
            const bool hasText = button->getChildByTag(GameScene::kTagChoiceText) != nullptr;
            // A place is enabled exactly when it carries a text, so the empty clouds can't be
            // chosen.
            EXPECT_EQ(hasText, button->isEnabled()) << "button " << tag;
            if (hasText) {
                ++labelled;
                texts.insert(
                    eng::TestText::labelText(button->getChildByTag(GameScene::kTagChoiceText)));
            }
        }
        ASSERT_EQ(labelled, 4);
        const QusData* q = game->getCurrentQuestion();
        // Sets leave out where the choices landed; the count of four above makes sure that no text
        // was dealt to an extra button.
        EXPECT_EQ(texts, (std::set<std::string>{q->ans0, q->ans1, q->ans2, q->ans3}));
        EXPECT_EQ(eng::TestText::labelText(game->choiceButton(game->getCorrectChoiceTag())
                                               ->getChildByTag(GameScene::kTagChoiceText)),
                  q->Choice(q->answer));
        EXPECT_NE(game->getWrongChoiceTag(0), game->getWrongChoiceTag(1));
        EXPECT_NE(game->getWrongChoiceTag(0), game->getCorrectChoiceTag());
        correctPlaces.insert(game->getCorrectChoiceTag());
    }
    // With 600 draws a place left out has a chance of about 16 × (15/16)^600 ≈ 2e-16.
    EXPECT_EQ(correctPlaces.size(), 16u);
}

TEST_F(QuizPlayTest, TheTimeRunsOutAfterThirtyTicksAndCostsALife) {
    StartQuiz();
    const std::string question = quiz()->getCurrentQuestion()->question;
    const std::string answer =
        quiz()->getCurrentQuestion()->Choice(quiz()->getCurrentQuestion()->answer);
    // 29 ticks have passed, so 1 second is left. The 0.6 seconds that follow bring the total to
    // 30.1, just past the last tick.
    driver->stepSeconds(29.5);
    EXPECT_EQ(quiz()->getTimeLeft(), 1);
    EXPECT_EQ(TextAt({GameScene::kTagTimerPanel, GameScene::kTagTimerNumber}), "1");
    EXPECT_EQ(Alert(GameScene::kAlertCorrectAnswer), nullptr);
    driver->stepSeconds(0.6);
    AlertLayer* notice = Alert(GameScene::kAlertCorrectAnswer);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "时间过了。\n" + question + "\n正确答案是：" + answer);
    EXPECT_EQ(int{player->lives}, 4);
    EXPECT_EQ(quiz()->getWrongCount(), 1);
    // This one play is the warning given with 3 seconds left; it isn't repeated at the ticks after
    // it or at the timeout.
    EXPECT_EQ(TimesPlayed("timeout.mp3"), 1);
    Screenshot("quiz_timeout");
    driver->stepSeconds(5);
    EXPECT_EQ(quiz()->getTimeLeft(), 0) << "no tick after the timeout";
    PressAlert(GameScene::kAlertCorrectAnswer, AlertLayer::kButtonOk);
    // After a timeout the OK leads straight to the next question with a full 30 seconds, with no
    // picture to wait for.
    EXPECT_EQ(quiz()->getQuestionIndex(), 1);
    EXPECT_EQ(quiz()->getTimeLeft(), 30);
}

TEST_F(QuizPlayTest, TheCountdownScreenShowsTheMissionBanner) {
    // Index 2 is shown as mission 3.
    profile().selectedLevel = 2;
    driver->runScene(GameScene::scene());
    driver->stepSeconds(0.5);
    ASSERT_NE(Alert(GameScene::kAlertCountdown), nullptr);
    EXPECT_TRUE(eng::TestText::hasLabelText(Alert(GameScene::kAlertCountdown), "第3关"));
    EXPECT_EQ(quiz()->getCurrentQuestion(), nullptr) << "no question during the countdown";
    Screenshot("quiz_countdown");
    EXPECT_EQ(TimesPlayed("title.mp3"), 1);
}

// The back key asks; on the question it cancels, as on every other question of the game, and
// Enter confirms.
TEST_F(QuizPlayTest, TheBackKeyAsksCancelsTheQuestionAndTheSameCountdownResumes) {
    StartQuiz();
    // Five ticks have passed, which leaves 25. Ten seconds under the dialog must not change that,
    // and one second after it closes makes 24.
    driver->stepSeconds(5.5);
    ASSERT_EQ(quiz()->getTimeLeft(), 25);
    driver->pressBack();
    driver->step();
    ASSERT_NE(Alert(GameScene::kAlertLeave), nullptr);
    EXPECT_EQ(Alert(GameScene::kAlertLeave)->getText(), "你确定要退出游戏吗？");
    driver->stepSeconds(10);
    EXPECT_EQ(quiz()->getTimeLeft(), 25) << "the countdown waits";

    driver->pressBack();
    driver->step();
    EXPECT_EQ(Alert(GameScene::kAlertLeave), nullptr) << "the back key cancels the question";
    driver->stepSeconds(1.0);
    EXPECT_EQ(quiz()->getTimeLeft(), 24);
    EXPECT_EQ(quiz()->getQuestionIndex(), 0);

    driver->pressBack();
    driver->step();
    ASSERT_NE(Alert(GameScene::kAlertLeave), nullptr);
    EXPECT_TRUE(driver->pressReturn());
    driver->step();
    // The lobby has no quiz layer, so the lookup finds nothing.
    EXPECT_EQ(quiz(), nullptr) << "back in the lobby";
}

TEST_F(QuizPlayTest, TimeoutSoundPlaysOncePerQuestionAndAgainAfterATimeItem) {
    player->timeItems = 1;
    StartQuiz();
    // 27 ticks leave 3 seconds, the moment the warning sounds. The time item then sets 30 again,
    // and 27 more seconds reach 3 a second time.
    driver->stepSeconds(27.5);
    EXPECT_EQ(quiz()->getTimeLeft(), 3);
    EXPECT_EQ(TimesPlayed("timeout.mp3"), 1);
    Tap(Find({GameScene::kTagAnswerMenu, GameScene::kTagTimeBox}));
    driver->stepSeconds(27);
    EXPECT_EQ(quiz()->getTimeLeft(), 3);
    EXPECT_EQ(TimesPlayed("timeout.mp3"), 2);
    AnswerRight();
    // One second more than the 27 needed to reach the warning of the new question, so the exact
    // start of its countdown doesn't matter.
    driver->stepSeconds(28);
    EXPECT_EQ(TimesPlayed("timeout.mp3"), 3);
}

TEST_F(QuizPlayTest, ALevelTheBankCannotFillEndsAsIfItsQuestionsWereDone) {
    // Mission 7 has no questions in the bank: the level counts as cleared at once.
    profile().selectedLevel = 5;
    // Must come before the scene runs, so that the game starts without the bank that was loaded
    // earlier.
    QusDBase::Destroy();
    driver->runScene(GameScene::scene());
    driver->step();
    ASSERT_TRUE(StepUntil([this] { return quiz()->getChildByTag(GameScene::kTagEndMenu); }, 6));
    // The index has gone from 5 to 6, as after a cleared level, with the end screen already up.
    EXPECT_EQ(quiz()->getLevelIndex(), 6);
    EXPECT_EQ(quiz()->getCurrentQuestion(), nullptr);
    EXPECT_EQ(Find({GameScene::kTagQuestionPanel, GameScene::kTagQuestionLabel}), nullptr);
    // With no question on screen, every one of the sixteen places must be blank and refuse a
    // press.
    for (int tag = 2000; tag < 2016; ++tag) {
        EXPECT_FALSE(quiz()->choiceButton(tag)->isEnabled());
        EXPECT_EQ(quiz()->choiceButton(tag)->getChildByTag(GameScene::kTagChoiceText), nullptr);
    }
}

}  // namespace
