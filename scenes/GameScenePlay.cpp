// The life of one question (choices, timer, answer) and the way through the levels.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sequence.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "ui/AlertLayer.h"
#include "ui/Dimmed.h"
#include "ui/Random.h"
#include "ui/Sound.h"
#include "ui/TextFit.h"
#include "ui/Widgets.h"

using eng::Vec2;
using namespace quiz;

namespace {

// A choice button carries 1 in its integer user data when it holds the right choice.
constexpr int kCorrectMark = 1;
// The dark outline of the question and the level number, blue on pale and on blue art.
constexpr float kTextOutline = 2;
// The least scale a choice keeps one line at; a longer one takes two.
constexpr float kOneLineLeast = 0.8f;

}  // namespace

void GameScene::StartGame() {
    const int number = levelIndex * kQuestionsPerLevel + questionIndex;
    QusDBase* bank = QusDBase::share();
    if (bookGame)
        currentQuestion = BookQuestion();
    else
        currentQuestion = bank ? bank->GetQus(number < 0 ? questionIndex : number) : nullptr;
    eng::Node* panel = getChildByTag(kTagQuestionPanel);
    if (!currentQuestion) {
        // A level the bank holds no more questions for counts as done, so that no stale
        // question stays on screen to be answered.
        if (auto* text = panel ? panel->getChildByTagAs<eng::Label>(kTagQuestionLabel) : nullptr)
            text->setString("");
        ClearChoices();
        if (questionIndex == 0) {
            // A level without a single question counts as done too, but ends the game: going
            // on would pass every level after it unplayed and open all their missions.
            ++levelIndex;
            SetGameMenuEnabled(false);
            LoadEndMenu(false);
            return;
        }
        ClearLevel();
        return;
    }

    eng::Label* text = panel ? panel->getChildByTagAs<eng::Label>(kTagQuestionLabel) : nullptr;
    if (text) {
        text->setString(currentQuestion->question);
    } else if (panel) {
        text = MakeLabel(currentQuestion->question, 45, kBlue);
        text->setAnchorPoint(Vec2(0, 0.5f));
        text->setPosition(kQuestionTextX, 68);
        panel->addChild(text, 0, kTagQuestionLabel);
    }
    // A long question shrinks to stay clear of the shop button (a book's word takes its own
    // size beside its sounds); the outline, made for the final size, keeps the blue word
    // readable on the pale slot.
    ShrinkToFit(text, questionRoom);
    if (bookGame) ShowWordSounds(panel, text);
    SetOutline(text, kTextOutline, look::kBlack);

    PlaceChoices();
    timeLeft = kSecondsPerQuestion;
    SetTime(timeLeft);
    StartTimer();
    if (InGuide()) ShowGuideStepPointer();
}

void GameScene::ClearChoices() {
    for (int i = 0; i < kChoiceButtons; ++i) {
        if (eng::MenuItem* button = choiceButton(kTagFirstChoice + i)) {
            button->removeChildByTag(kTagChoiceText);
            button->setUserInt(0);
            // An empty cloud takes no presses but keeps its colours; only erased choices dim.
            SetDimmed(button, false);
            button->setEnabled(false);
        }
    }
    wrongChoiceTags[0] = wrongChoiceTags[1] = -1;
    correctChoiceTag = -1;
}

void GameScene::PlaceChoices() {
    ClearChoices();
    int wrongRecorded = 0;
    std::vector<eng::Label*> texts;
    for (uint32_t i = 0; i < 4; ++i) {
        eng::MenuItem* button = nullptr;
        int tag = 0;
        do {
            tag = kTagFirstChoice + RandomNum() % kChoiceButtons;
            button = choiceButton(tag);
        } while (button->getChildByTag(kTagChoiceText));

        texts.push_back(MakeChoiceText(currentQuestion->Choice(i)));
        button->addChild(texts.back(), 0, kTagChoiceText);
        button->setEnabled(true);
        if (i == currentQuestion->answer) {
            button->setUserInt(kCorrectMark);
            correctChoiceTag = tag;
        } else if (wrongRecorded < 2) {
            wrongChoiceTags[wrongRecorded++] = tag;
        }
    }
    // The four choices of a question share one size: the smallest any of them needs.
    float scale = 1;
    for (const eng::Label* text : texts) scale = std::min(scale, text->getScale());
    for (eng::Label* text : texts) text->setScale(scale);
}

eng::Label* GameScene::MakeChoiceText(const std::string& choice) {
    eng::Label* text = MakeLabel(choice, 26, kBrown);
    text->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    FitChoiceText(text);
    return text;
}

int GameScene::FitChoiceText(eng::Label* text) {
    if (!text) return 0;
    const eng::Rect one = ChoiceSlot(1);
    int lines = FitInLines(text, one.size.width, one.size.height, 1);
    if (text->getScale() < kOneLineLeast) {
        const eng::Rect two = ChoiceSlot(2);
        lines = FitInLines(text, two.size.width, two.size.height, 2);
        // A word that cannot break reads larger on the one line's wider slot.
        if (lines == 1) lines = FitInLines(text, one.size.width, one.size.height, 1);
    }
    const eng::Rect slot = ChoiceSlot(lines);
    text->setPosition(slot.getMidX(), slot.getMidY());
    return lines;
}

void GameScene::StartTimer() {
    eng::Menu* menu = answerMenu();
    if (!menu) return;
    menu->runAction(eng::Sequence::create(
        eng::DelayTime::create(1), eng::CallFuncN::create(this, &GameScene::ActionTimeCount)));
}

void GameScene::ActionTimeCount(eng::Ref* sender) {
    (void)sender;
    if (timeLeft > 0) --timeLeft;
    SetTime(timeLeft);
    if (timeLeft <= 0 && !InGuide()) {
        menuCallbackAnswer(nullptr);
        return;
    }
    if (timeLeft == 3) PlayEffect("timeout.mp3");
    StartTimer();
}

void GameScene::menuCallbackAnswer(eng::Ref* sender) {
    if (eng::Menu* menu = answerMenu()) menu->stopAllActions();
    auto* button = dynamic_cast<eng::MenuItem*>(sender);
    SaveData& player = Player();

    const bool right = button && button->getUserInt() == kCorrectMark;
    if (bookGame) RecordBookAnswer(right);
    if (right) {
        ++rightCount;
        int points = 5 + (cheering ? 3 : 0);
        if (doublePoints) points *= 2;
        score += points;
        SetScore(score);
        SetSunOn(questionIndex);
        AddAlert(AlertLayer::CreateMsg("Ans_Right.png", kAlertRight, this), 0);
        PlayEffect("right.mp3");
        return;
    }

    --player.lives;
    SetLife(player.lives);
    ++wrongCount;
    PlayEffect("wrong.mp3");
    if (button) {
        AddAlert(AlertLayer::CreateMsg("Ans_Wrong.png", kAlertWrong, this), 0);
    } else {
        ShowCorrectAnswerNotice("时间过了。\n%s\n正确答案是：%s");
    }
    // Saved right behind the answer's sound and picture, so that leaving the game in any
    // other way than through its end screen does not give the life back.
    StoreLostLifeAfterAFrame();
}

void GameScene::StoreLostLifeAfterAFrame() {
    static const char kKey[] = "store-lost-life";
    lostLifeUnstored = true;
    // The first update after the answer comes before that frame is drawn; the second after.
    auto updates = std::make_shared<int>(0);
    schedule(
        [this, updates](float) {
            if (++*updates < 2) return;
            unschedule(kKey);
            StoreLostLife();
        },
        0, kKey);
}

void GameScene::StoreLostLife() {
    if (!lostLifeUnstored) return;
    lostLifeUnstored = false;
    StoreRecord();
}

void GameScene::ShowCorrectAnswerNotice(const char* format) {
    if (!currentQuestion) {
        NextGame();
        return;
    }
    const std::string& question = currentQuestion->question;
    const std::string& answer = currentQuestion->Choice(currentQuestion->answer);
    const int length = std::snprintf(nullptr, 0, format, question.c_str(), answer.c_str());
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, question.c_str(), answer.c_str());
    text.pop_back();
    AddAlert(AlertLayer::create(text, kAlertCorrectAnswer, this, ALERT_OK, 0), 0);
}

void GameScene::NextGame() {
    if (Player().lives <= 0) {
        SetGameMenuEnabled(false);
        LoadEndMenu(true);
        return;
    }
    if (++questionIndex < kQuestionsPerLevel) {
        StartGame();
        return;
    }
    ClearLevel();
}

void GameScene::ClearLevel() {
    questionIndex = 0;
    ++levelIndex;
    // Mission progress never goes back: the mission after the cleared one is open now. A
    // round of mistakes is one level and opens no mission.
    SaveData& player = Player();
    if (!mistakeGame) player.level = std::max(int32_t{player.level}, int32_t{levelIndex + 1});
    if (levelIndex > kLastLevel || mistakeGame) {
        SetGameMenuEnabled(false);
        LoadEndMenu(false);
        return;
    }
    AlertLayer* banner =
        AlertLayer::create("恭喜你，成功过关！", kAlertLevelBanner, this, ALERT_NONE, 1);
    AddAlert(banner, 0);
    banner->runAction(eng::Sequence::create(
        eng::DelayTime::create(2), eng::CallFuncN::create(this, &GameScene::ActionNextLevel)));
}

void GameScene::ActionNextLevel(eng::Ref* sender) {
    (void)sender;
    removeChildByTag(kAlertLevelBanner);
    SetLevel(levelIndex);
    AddAlert(AlertLayer::CreateCountdown(levelIndex, kAlertCountdown, this), 0);
    BuildSunMarks();
}
