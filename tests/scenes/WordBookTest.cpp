// Word books in the lobby and the quiz: the 词书 panel and a choice kept across a restart, a
// book game from the map to its results line (its questions from the schedule, the IPA line,
// the word spoken, the reviews saved), the day without words, the 错题本 panel and its round,
// and a book that does not load listed unavailable while the classic bank plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/BookShelf.h"
#include "data/CardFile.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/WordStudy.h"
#include "engine/AutomationSurface.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RecordingSoundBackend.h"
#include "engine/SoundPlayer.h"
#include "engine/TestText.h"
#include "learning/Fsrs.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameScene.h"
#include "tests/scenes/QuizFixture.h"
#include "ui/AlertLayer.h"
#include "ui/WordSpeaker.h"

namespace {

const char* const kBook = "band1";

class WordBookTest : public QuizFixture {
protected:
    WordStudy& study() const { return *WordStudy::share(); }
    static int64_t Now() { return eng::GameClock().wallSeconds(); }

    GameMainScene* OpenLobby() {
        driver->runScene(GameMainScene::scene());
        driver->step();
        return RunningLayer<GameMainScene>();
    }
    // The lobby's control with that automation role, or null.
    const eng::Node* Control(const std::string& role) const {
        const eng::AutomationSurface* surface = driver->runningScene()->automation();
        return surface ? surface->control(role) : nullptr;
    }
    std::string Screen() const { return driver->runningScene()->automation()->screen(); }
    void Press(const std::string& role) {
        const eng::Node* node = Control(role);
        ASSERT_NE(node, nullptr) << role;
        driver->tapNode(node);
        driver->step();
    }
    // How often the word was heard since the test began (the speaker plays once it is made).
    static int Heard(const std::string& word) {
        const eng::RecordingSoundBackend* recording = eng::SoundPlayer::getInstance()->recording();
        if (!recording) return 0;
        const std::vector<std::string> played = recording->pcmPlayed();
        return static_cast<int>(std::count(played.begin(), played.end(), "speech:" + word));
    }
    bool HeardWithin(const std::string& word, int times) {
        return StepUntil([&] { return Heard(word) >= times; }, 10);
    }
    static bool VoiceMissing() { return WordSpeaker::share().HasNoVoice(); }
    const QusData* Word(uint32_t index) const {
        return BookShelf::share()->Available(kBook)->bank->GetQus(static_cast<int>(index));
    }
};

TEST_F(WordBookTest, ThePanelListsTheBooksWithProgressAndTheChoiceIsKeptAcrossARestart) {
    ASSERT_NE(BookShelf::share()->Available(kBook), nullptr) << "Data/books is part of the game";
    study().Deck().Record(kBook, 0, learning::Rating::Good, Now(), learning::Fsrs());
    ASSERT_TRUE(study().SaveCards());
    ASSERT_NE(OpenLobby(), nullptr);
    EXPECT_EQ(Screen(), "lobby-map");
    Press("books");
    EXPECT_EQ(Screen(), "lobby-books");
    const std::vector<std::string> texts = eng::TestText::allLabelTexts(
        RunningLayer<GameMainScene>()->getChildByTag(GameMainScene::kTagBookPanel));
    auto shows = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows("经典"));
    EXPECT_TRUE(shows("常用词 1–1000"));
    EXPECT_TRUE(shows("1000词 · 已学1 · 掌握0"));
    EXPECT_TRUE(shows("1000词 · 已学0 · 掌握0"));  // the other books
    const size_t entries = BookShelf::share()->Books().size() + 1;
    EXPECT_NE(Control("book-" + std::to_string(entries)), nullptr);
    // A new player plays the classic bank; the panel has no 错题本 until a book is chosen.
    EXPECT_EQ(study().ChosenBook(), BookShelf::kClassicId);
    EXPECT_EQ(Control("mistakes"), nullptr);

    Press("book-2");
    EXPECT_EQ(study().ChosenBook(), kBook);
    EXPECT_NE(Control("mistakes"), nullptr);

    // A restart: the study is made again and the player signs in once more.
    WordStudy::Destroy();
    WordStudy::Create();
    study().SignIn(login, Now());
    EXPECT_EQ(study().ChosenBook(), kBook);
    EXPECT_NE(study().Deck().Find(kBook, 0), nullptr) << "the review was saved in the card file";
    ASSERT_NE(OpenLobby(), nullptr);
    EXPECT_EQ(driver->runningScene()->automation()->reading("book"), kBook);

    // No book.json and a card file that does not parse: the bad file is set aside, and the
    // service's copies of the choice and the cards fill in at the sign-in.
    study().FlushCards();
    std::filesystem::remove(directory + "/book.json");
    std::ofstream(CardFilePath(login), std::ios::trunc) << "tesvo-cards 1\nband1 0 ?\n";
    WordStudy::Destroy();
    WordStudy::Create();
    study().SignIn(login, Now());
    EXPECT_FALSE(study().SetAsideFile().empty());
    EXPECT_TRUE(std::filesystem::exists(study().SetAsideFile()));
    EXPECT_EQ(study().ChosenBook(), kBook);
    EXPECT_NE(study().Deck().Find(kBook, 0), nullptr);
    EXPECT_NE(LoadCardFile(login, Now()).deck.Find(kBook, 0), nullptr) << "and saved again";
}

TEST_F(WordBookTest, ABookGameRunsFromTheMapToItsResultsLineAndSavesItsReviews) {
    ASSERT_TRUE(study().Choose(kBook));
    player->level = 6;  // the last mission: one level, then the end screen
    ASSERT_NE(OpenLobby(), nullptr);
    Press("mission-6");
    ASSERT_TRUE(StepUntil([this] { return quiz() && quiz()->getCurrentQuestion(); }, 6));
    GameScene* game = quiz();
    ASSERT_TRUE(game->isBookGame());
    // A new player's first level: the book's first ten words in book order.
    const std::vector<uint32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(game->getBookRound(), expected);
    EXPECT_EQ(game->getCurrentQuestion()->question, Word(0)->question);
    const BookShelf::WordInfo* info = BookShelf::share()->Info(kBook, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(TextAt({GameScene::kTagQuestionPanel, GameScene::kTagSoundsLabel}),
              "/" + info->ipa + "/");
    // The sounds line fits the question's slot: inside the panel and clear of the shop button.
    const eng::Node* sounds = Find({GameScene::kTagQuestionPanel, GameScene::kTagSoundsLabel});
    const eng::Node* panel = Find({GameScene::kTagQuestionPanel});
    EXPECT_LE(WorldBox(sounds).getMaxX(), WorldBox(Control("shop")).getMinX());
    EXPECT_GE(WorldBox(sounds).getMinY(), WorldBox(panel).getMinY());

    if (VoiceMissing()) {
        ADD_FAILURE() << "no espeak-ng voice data: the word cannot be heard";
    } else {
        EXPECT_TRUE(HeardWithin(Word(0)->question, 1)) << "spoken when the question appears";
        Press("word");
        EXPECT_TRUE(HeardWithin(Word(0)->question, 2)) << "spoken again when tapped";
    }

    AnswerWrong();
    for (int i = 1; i < 10; ++i) AnswerRight();
    ASSERT_NE(quiz()->getChildByTag(GameScene::kTagEndMenu), nullptr);
    EXPECT_EQ(Screen(), "quiz-book-end");
    const eng::Node* end = quiz()->getChildByTag(GameScene::kTagEndMenu);
    const std::vector<std::string> texts = eng::TestText::allLabelTexts(end);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "新词10 · 复习0 · 已掌握0/1000"), texts.end());

    // Ten reviews, the wrong one a mistake, all in the card file.
    const CardFileLoad saved = LoadCardFile(login, Now());
    EXPECT_TRUE(saved.setAside.empty());
    EXPECT_EQ(saved.deck.Progress(kBook).seen, 10);
    EXPECT_EQ(saved.deck.Mistakes(kBook, Now()), std::vector<uint32_t>{0});
}

TEST_F(WordBookTest, ADayWithoutDueOrNewWordsShowsANoticeOnTheMapInsteadOfAGame) {
    ASSERT_TRUE(study().Choose(kBook));
    study().SetNewWordsPerDay(0);
    const int stamina = player->stamina;
    ASSERT_NE(OpenLobby(), nullptr);
    Press("mission-1");
    EXPECT_EQ(Screen(), "lobby-notice");
    EXPECT_EQ(int{player->stamina}, stamina);
    EXPECT_NE(RunningLayer<GameMainScene>(), nullptr);
    // The classic bank never runs out.
    Press("ok");
    ASSERT_TRUE(study().Choose(BookShelf::kClassicId));
    Press("mission-1");
    driver->step();
    EXPECT_NE(RunningLayer<GameScene>(), nullptr);
}

TEST_F(WordBookTest, TheMistakesPanelListsTheLastMonthsWrongWordsAndPlaysARoundOfThem) {
    ASSERT_TRUE(study().Choose(kBook));
    const learning::Fsrs fsrs;
    const int64_t now = Now();
    study().Deck().Record(kBook, 3, learning::Rating::Again, now - 2 * 86400, fsrs);
    study().Deck().Record(kBook, 5, learning::Rating::Again, now - 86400, fsrs);
    study().Deck().Record(kBook, 8, learning::Rating::Again, now - 40 * 86400, fsrs);  // too old
    study().Deck().Record(kBook, 9, learning::Rating::Good, now - 86400, fsrs);
    ASSERT_NE(OpenLobby(), nullptr);
    Press("books");
    Press("mistakes");
    EXPECT_EQ(Screen(), "lobby-mistakes");
    EXPECT_NE(Control("mistake-2"), nullptr);
    EXPECT_EQ(Control("mistake-3"), nullptr);
    const std::vector<std::string> texts = eng::TestText::allLabelTexts(
        RunningLayer<GameMainScene>()->getChildByTag(GameMainScene::kTagMistakesPanel));
    for (uint32_t word : {3u, 5u}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), Word(word)->question), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), Word(word)->Choice(Word(word)->answer)),
                  texts.end());
    }
    if (!VoiceMissing()) {
        Press("mistake-1");  // the most recent mistake first
        EXPECT_TRUE(HeardWithin(Word(5)->question, 1));
    }

    const int level = player->level;
    Press("mistakes-start");
    ASSERT_TRUE(StepUntil([this] { return quiz() && quiz()->getCurrentQuestion(); }, 6));
    ASSERT_TRUE(quiz()->isMistakeGame());
    EXPECT_EQ(quiz()->getBookRound(), (std::vector<uint32_t>{5, 3}));
    AnswerRight();
    AnswerRight();
    // A round of mistakes is one level; it opens no mission.
    ASSERT_NE(quiz()->getChildByTag(GameScene::kTagEndMenu), nullptr);
    EXPECT_EQ(int{player->level}, level);
    EXPECT_EQ(quiz()->getReviewedWordCount(), 2);
}

TEST_F(WordBookTest, ABookThatDoesNotLoadIsListedUnavailableAndTheClassicBankPlays) {
    const std::string manifest = directory + "/manifest.csv";
    std::ofstream(manifest) << "string,string,int,string,string,string,string\n"
                               "id,title,words,file,extra,source,licence\n"
                               "band1,常用词 1–1000,1000,band1.csv,band1_words.csv,s,l\n"
                               "broken,坏书,1000,no_such_book.csv,,s,l\n";
    BookShelf::Destroy();
    BookShelf::Create(manifest);
    ASSERT_TRUE(study().Choose("broken"));  // chosen before its file went missing
    ASSERT_NE(OpenLobby(), nullptr);
    Press("books");
    const std::vector<std::string> texts = eng::TestText::allLabelTexts(
        RunningLayer<GameMainScene>()->getChildByTag(GameMainScene::kTagBookPanel));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "不可用：文件缺失或为空"), texts.end());
    EXPECT_EQ(Control("book-3"), nullptr) << "an unavailable book cannot be chosen";
    EXPECT_NE(Control("book-2"), nullptr);

    Press("tab-map");
    Press("mission-1");
    ASSERT_TRUE(StepUntil([this] { return quiz() && quiz()->getCurrentQuestion(); }, 6));
    EXPECT_FALSE(quiz()->isBookGame());
    EXPECT_EQ(AskedNumber(), 0);
    EXPECT_EQ(quiz()->getCurrentQuestion(), QusDBase::share()->GetQus(0));
}

}  // namespace
