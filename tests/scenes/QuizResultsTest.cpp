// The end screen, the new best score, the ranking and the statistics panel.
#include <string>

#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/SaveData.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TableView.h"
#include "engine/TableViewCell.h"
#include "engine/TableViewDataSource.h"
#include "engine/TestText.h"
#include "net/RankCalls.h"
#include "net/WebServiceConfig.h"
#include "scenes/GameScene.h"
#include "scenes/RankViewSource.h"
#include "tests/net/ScriptedServer.h"
#include "tests/scenes/QuizFixture.h"
#include "ui/AlertLayer.h"

namespace {

// The helpers depend on screen order: PlayALostGame leaves the end menu up, ShowResults taps on to
// the result menu, and ResultItemAt, OwnRow, OwnRowLabel, RankTable and Rows look inside that
// menu, so they need ShowResults first.
class QuizResultsTest : public QuizFixture {
protected:
    // Plays one right answer (5 points) and one wrong one with the last life.
    void PlayALostGame() {
        player->lives = 1;
        StartQuiz();
        AnswerRight();
        AnswerWrong();
        // A fatal assertion returns from this helper alone and the calling test runs on, which is
        // why ShowResults checks for the end menu again before it taps.
        ASSERT_NE(quiz()->getChildByTag(GameScene::kTagEndMenu), nullptr);
    }
    void ShowResults() {
        ASSERT_NE(quiz()->getChildByTag(GameScene::kTagEndMenu), nullptr);
        Tap(Control("next"));
    }
    // Finds an item by its position, so the coordinates the tests pass must match the scene's
    // layout; an item that moved gives nullptr. The result menu itself must exist.
    eng::Node* ResultItemAt(float x, float y) const {
        eng::Node* menu = quiz()->getChildByTag(GameScene::kTagResultMenu);
        for (eng::Node* item : menu->getChildren())
            if (item->getPosition() == eng::Vec2(x, y)) return item;
        return nullptr;
    }
    // The place, name and score of the player's own row.
    std::vector<std::string> OwnRow() const {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        return eng::TestText::allLabelTexts(ResultItemAt(win.width / 2, win.height / 2 + 25));
    }
    // The label of the own row that shows `text`.
    eng::Label* OwnRowLabel(const std::string& text) const {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        // Depth-first search with its own stack. A row that was not found goes in as nullptr and
        // is skipped, so the result is nullptr too. The child pushed last is visited first, which
        // decides between two labels with the same text, such as place 5 and score 5.
        std::vector<eng::Node*> pending{ResultItemAt(win.width / 2, win.height / 2 + 25)};
        while (!pending.empty()) {
            eng::Node* node = pending.back();
            pending.pop_back();
            if (!node) continue;
            auto* label = dynamic_cast<eng::Label*>(node);
            if (label && label->getString() == text) return label;
            for (eng::Node* child : node->getChildren()) pending.push_back(child);
        }
        return nullptr;
    }
    static eng::Rect WorldBox(const eng::Node* node) {
        const eng::Size size = node->getContentSize();
        const eng::Vec2 low = node->convertToWorldSpace(eng::Vec2(0, 0));
        const eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
        return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    eng::TableView* RankTable() const {
        // The same tag is used on two levels: the first step finds a node inside the result menu,
        // the second the table within that node. The cast is unchecked.
        return static_cast<eng::TableView*>(
            Find({GameScene::kTagResultMenu, GameScene::kTagRankTable, GameScene::kTagRankTable}));
    }
    unsigned Rows() const {
        eng::TableView* table = RankTable();
        // Asks the data source rather than counting cells, so rows without a cell on screen count
        // as well.
        return table->getDataSource()->numberOfCellsInTableView(table);
    }
    // The ten records that files and the service hold for the player.
    SaveData StoredRecord() const {
        // Rebuilding the database makes the lookup return a new record instead of the object the
        // game has been changing.
        PlayerDBase::Destroy();
        PlayerDBase::Create();
        SaveData* stored = PlayerDBase::share()->GetPlayerData(login);
        SaveData copy = stored ? *stored : SaveData{};
        // The profile still pointed at the record of the destroyed database. Nothing but this
        // pointer is renewed, so the tests read what they need through `player` before calling
        // StoredRecord.
        profile().saveData = stored;
        return copy;
    }
};

TEST_F(QuizResultsTest, ALostGameWithANewBestStoresItAndSubmitsIt) {
    player->highScore = 3;
    player->level = 4;  // an earlier mission replayed: the progress stays
    PlayALostGame();
    EXPECT_EQ(int{player->highScore}, 5);
    EXPECT_EQ(int{player->level}, 4);
    const SaveData stored = StoredRecord();
    EXPECT_EQ(int{stored.highScore}, 5);
    EXPECT_EQ(int{stored.level}, 4);
    EXPECT_EQ(int{stored.lives}, 0);

    std::deque<SaveData*> ranking;
    ASSERT_TRUE(GetRank(ranking));
    // Stays -1 when the ranking lacks the player, which keeps a missing entry apart from a
    // submitted score of 0.
    int submitted = -1;
    for (SaveData* entry : ranking) {
        if (login == entry->login) submitted = entry->highScore;
        // GetRank hands over heap entries that the caller owns, so each is deleted, the player's
        // own included.
        delete entry;
    }
    EXPECT_EQ(submitted, 5);
}

TEST_F(QuizResultsTest, AFirstBestOpensTheMissionAfterTheLevelReached) {
    player->highScore = 0;
    player->level = 1;
    // The new level is the selected mission plus one, 2 + 1 = 3. Counting on from the old level 1
    // would give 2, so the expected 3 tells the two apart.
    profile().selectedLevel = 2;
    PlayALostGame();
    EXPECT_EQ(int{player->level}, 3);
}

TEST_F(QuizResultsTest, TheResultScreenShowsTheRankingAndTheStatistics) {
    player->highScore = 0;
    PlayALostGame();
    Screenshot("quiz_end");
    ShowResults();
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagAnswerMenu), nullptr);
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagEndMenu), nullptr);
    const int place = quiz()->getRankPlace();
    // The place is zero-based: place 0 is shown as "1" and is row 0 of the table. The checks below
    // need a place within the rows, since one far beyond them is shown as text instead of a
    // number.
    ASSERT_LT(place, GameScene::kRankRows) << "the player just submitted a score";
    EXPECT_EQ(OwnRow(), (std::vector<std::string>{std::to_string(place + 1), login, "5"}));
    EXPECT_GE(Rows(), 1u);
    eng::TableViewCell* own = RankTable()->cellAtIndex(static_cast<unsigned>(place));
    // A null cell is accepted, so the row's texts are compared only if the table has a cell for
    // it.
    if (own) {
        EXPECT_EQ(eng::TestText::allLabelTexts(own),
                  (std::vector<std::string>{std::to_string(place + 1), login, "5"}));
    }
    Screenshot("quiz_results");

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The statistics button stands at the right end of the own row, clear of the score even
    // when it runs to six digits (a whole game brings at most 960 points).
    const eng::Node* statistics = Control("statistics");
    ASSERT_NE(statistics, nullptr);
    eng::Label* ownScore = OwnRowLabel("5");
    ASSERT_NE(ownScore, nullptr);
    ownScore->setString("123456");
    EXPECT_LT(WorldBox(ownScore).getMaxX(), WorldBox(statistics).getMinX());
    // Puts the real score back, so the statistics screenshot does not show the made-up number.
    ownScore->setString("5");
    Tap(statistics);
    eng::Node* info = quiz()->getChildByTag(GameScene::kTagInfoMenu);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(eng::TestText::allLabelTexts(info), (std::vector<std::string>{"5", "0", "1", "1"}));
    EXPECT_FALSE(quiz()->getChildByTagAs<eng::Menu>(GameScene::kTagResultMenu)->isEnabled());
    Screenshot("quiz_statistics");
    // The replay button under the panel, pressed where it stands: it takes no press now.
    EXPECT_EQ(Control("replay"), nullptr);
    // Control finds no replay button while the panel is open, so the button is taken from the menu
    // by its position and pressed there.
    driver->tapNode(ResultItemAt(win.width - 180, 30));
    driver->step();
    ASSERT_NE(quiz(), nullptr) << "the replay button waits for the panel to close";

    Tap(Control("close"));
    EXPECT_EQ(quiz()->getChildByTag(GameScene::kTagInfoMenu), nullptr);
    EXPECT_TRUE(quiz()->getChildByTagAs<eng::Menu>(GameScene::kTagResultMenu)->isEnabled());

    Tap(Control("lobby"));
    driver->step();
    EXPECT_EQ(quiz(), nullptr) << "to the lobby";
}

// A ranking longer than the real service sends, from a scripted one.
class QuizLongRankingTest : public QuizResultsTest {
protected:
    // The base SetUp runs first. The scripted server then accepts submissions, but each test
    // chooses for itself when to point the game at it.
    void SetUp() override {
        QuizResultsTest::SetUp();
        scripted.Answer("rank_set.php", R"({"code":0})");
        scripted.Answer("value_set.php", R"({"code":0})");
    }
    // 80 entries with the player at `place`.
    void AnswerRanking(int place) {
        std::string body = R"({"code":0,"rank":[)";
        for (int i = 0; i < 80; ++i) {
            const std::string name = i == place ? login : "p" + std::to_string(i);
            if (i) body += ",";
            // Scores fall from 1000 to 921, so entry i already stands at place i. At place 50 the
            // player is listed with 950, unrelated to the 5 points of the game played.
            body += R"({"login":")" + name + R"(","score":")" + std::to_string(1000 - i) +
                    R"(","avator":")" + std::to_string(i % 2) + R"("})";
        }
        scripted.Answer("rank.php", body + "]}");
    }
    ScriptedServer scripted;
};

TEST_F(QuizLongRankingTest, FiftyRowsAndThePlaceBeyondThemReadsOutside) {
    const struct {
        int place;
        const char* shown;
    } cases[] = {{50, "51"}, {59, "超出50"}, {0, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        // The round before left the scripted address in place. The game itself is played against
        // the real service, and the switch comes before ShowResults because the ranking is fetched
        // when the results open.
        SetServerBaseURL(ServerURL());
        PlayALostGame();
        SetServerBaseURL(scripted.baseURL());
        AnswerRanking(c.place);
        ShowResults();
        EXPECT_EQ(Rows(), 50u);
        // The table stops at 50 rows while the list keeps all 80 entries, so a player without a
        // row, such as entry 59, is still in the list.
        EXPECT_EQ(RankingList().size(), 80u);
        EXPECT_EQ(OwnRow().at(0), c.shown);
        eng::TableViewCell* first = RankTable()->cellAtIndex(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(eng::TestText::allLabelTexts(first),
                  (std::vector<std::string>{"1", c.place == 0 ? login : "p0", "1000"}));
    }
}

TEST_F(QuizLongRankingTest, ANewBestIsSubmittedOnceAndAnEqualScoreNotAgain) {
    SetServerBaseURL(scripted.baseURL());
    // The first game's 5 beats 3 and is submitted. The second game also ends with 5, which does
    // not beat the stored 5, so the count of submissions stays at 1.
    player->highScore = 3;
    PlayALostGame();
    EXPECT_EQ(scripted.requestsFor("rank_set.php").size(), 1u);
    // Mirrored twice: with the life lost, and with the best.
    EXPECT_EQ(scripted.requestsFor("value_set.php").size(), 2u) << "the best is mirrored";
    PlayALostGame();
    EXPECT_EQ(scripted.requestsFor("rank_set.php").size(), 1u);
    EXPECT_EQ(int{player->highScore}, 5);
}

TEST_F(QuizLongRankingTest, AFailedRankingShowsNoRowsAndTheOwnScore) {
    PlayALostGame();
    // Switched after the game, so only what the result screen asks for fails. The own row then
    // takes its score from the player's data and has no place to show.
    SetServerBaseURL("http://127.0.0.1:1");
    ShowResults();
    EXPECT_EQ(Rows(), 0u);
    EXPECT_EQ(OwnRow(), (std::vector<std::string>{"超出50", login, "5"}));
    Screenshot("quiz_results_empty");
}

}  // namespace
