// A word book's game: each level's words come from the player's schedule when the level
// starts, the question shows the word's sounds (IPA) under it and speaks the word, each answer
// becomes a review in the player's deck, and the end screen counts the game's words.
#include <string>

#include "data/BookShelf.h"
#include "data/QusDBase.h"
#include "data/WordStudy.h"
#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "scenes/SpokenWord.h"
#include "ui/TextFit.h"

using eng::Vec2;
using namespace quiz;

namespace {

// In a book game the word and its sounds share the panel's text field (panel y 48 … 88): the
// word in its upper part (y 68 … 90), the sounds beneath (y 47 … 65), apart by a few units
// so that the word's outline stays clear of the sounds.
constexpr float kBookWordY = 79;
constexpr float kBookWordSize = 30;
constexpr float kBookWordHeight = 22;
constexpr float kSoundsY = 56;
constexpr float kSoundsSize = 18;
constexpr float kSoundsHeight = 18;
// The sounds are in a font that has the IPA letters.
const char* const kSoundsFont = "IPA";

int64_t NowSeconds() {
    return eng::GameClock().wallSeconds();
}

const BookShelf::Book* ActiveBook() {
    WordStudy* study = WordStudy::share();
    return study ? study->ActiveBook() : nullptr;
}

}  // namespace

const QusData* GameScene::BookQuestion() {
    const BookShelf::Book* book = ActiveBook();
    if (!book || book->id != bookId) return nullptr;
    if (questionIndex == 0) {
        bookRound = WordStudy::share()->ComposeLevel(NowSeconds(), mistakeGame);
        std::vector<std::string> words;
        for (uint32_t word : bookRound) {
            if (const QusData* question = book->bank->GetQus(static_cast<int>(word)))
                words.push_back(question->question);
        }
        PrepareSpokenWords(words);
    }
    if (static_cast<size_t>(questionIndex) >= bookRound.size()) return nullptr;
    return book->bank->GetQus(static_cast<int>(bookRound[static_cast<size_t>(questionIndex)]));
}

void GameScene::ShowWordSounds(eng::Node* panel, eng::Label* word) {
    if (!panel || !word || !currentQuestion) return;
    word->setFontSize(kBookWordSize);
    word->setScale(1);
    word->setPosition(word->getPosition().x, kBookWordY);
    ShrinkToFit(word, questionRoom, kBookWordHeight);

    const uint32_t index = bookRound[static_cast<size_t>(questionIndex)];
    const BookShelf::WordInfo* info = BookShelf::share()->Info(bookId, index);
    const std::string sounds = info && !info->ipa.empty() ? "/" + info->ipa + "/" : "";
    eng::Label* line = panel->getChildByTagAs<eng::Label>(kTagSoundsLabel);
    if (!line) {
        line = eng::Label::create(sounds, kSoundsFont, kSoundsSize);
        line->setColor(kBrown);
        line->setAnchorPoint(Vec2(0, 0.5f));
        line->setPosition(kQuestionTextX, kSoundsY);
        panel->addChild(line, 0, kTagSoundsLabel);
    } else {
        line->setString(sounds);
        line->setScale(1);
    }
    ShrinkToFit(line, questionRoom, kSoundsHeight);

    // The word is a button too: tapping it speaks it again.
    if (eng::Menu* menu = answerMenu()) {
        auto* speak = menu->getChildByTagAs<eng::MenuItem>(kTagSpeakWord);
        if (!speak) {
            speak = eng::MenuItem::create(this, MENU_HANDLER(GameScene::menuCallbackSpeakWord));
            menu->addChild(speak, 0, kTagSpeakWord);
        }
        const eng::Rect box = word->boundingBox();
        const Vec2 low = panel->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY()));
        speak->setAnchorPoint(Vec2(0, 0));
        speak->setContentSize(eng::Size(box.size.width, box.size.height));
        speak->setPosition(low);
        speak->setEnabled(true);
    }
    SpeakWord(currentQuestion->question);
}

void GameScene::menuCallbackSpeakWord(eng::Ref* sender) {
    (void)sender;
    if (currentQuestion) SpeakWord(currentQuestion->question);
}

void GameScene::RecordBookAnswer(bool right) {
    WordStudy* study = WordStudy::share();
    if (!study || static_cast<size_t>(questionIndex) >= bookRound.size()) return;
    const uint32_t word = bookRound[static_cast<size_t>(questionIndex)];
    const double used = kSecondsPerQuestion - timeLeft;
    const bool wasNew = study->RecordAnswer(word, right, used, kSecondsPerQuestion, NowSeconds());
    // A word met new earlier in this game counts once, as new.
    if (wasNew)
        newWords.insert(word);
    else if (!newWords.count(word))
        reviewedWords.insert(word);
}

std::string GameScene::BookResultLine() const {
    const BookShelf::Book* book = ActiveBook();
    const WordStudy* study = WordStudy::share();
    if (!book || !study) return "";
    const learning::BookProgress progress = study->Deck().Progress(book->id);
    return Format("新词%d · 复习%d · 已掌握%d/%u", getNewWordCount(), getReviewedWordCount(),
                  progress.mastered, book->words);
}
