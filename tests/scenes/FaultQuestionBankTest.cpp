// A question bank that lacks rows: a gap inside a level, levels missing at the end, or no
// question at all. The quiz never leaves an old question on screen to be answered, goes on
// with the questions it has, and ends at a level without any instead of passing through
// every level after it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/SaveData.h"
#include "engine/FileUtils.h"
#include "scenes/GameScene.h"
#include "tests/scenes/QuizFixture.h"
#include "tests/support/CaseName.h"
#include "ui/AlertLayer.h"

namespace {

namespace fs = std::filesystem;

// The questions of the shipped table whose numbers are in `keep`, as a table of their own.
std::string TableWith(const std::set<int>& keep) {
    const std::string shipped =
        eng::FileUtils::getInstance()->fullPathForFilename(QusDBase::kFileName);
    std::ifstream in(shipped);
    std::string line, table;
    for (int lineNumber = 0; std::getline(in, line); ++lineNumber) {
        if (lineNumber < 2 || keep.count(std::atoi(line.c_str()))) table += line + "\n";
    }
    return table;
}

std::set<int> Numbers(int from, int to, const std::set<int>& except = {}) {
    std::set<int> numbers;
    for (int n = from; n <= to; ++n)
        if (!except.count(n)) numbers.insert(n);
    return numbers;
}

class FaultQuestionBankTest : public QuizFixture {
protected:
    void TearDown() override {
        eng::FileUtils::getInstance()->setResourceDirectory("Data");
        QuizFixture::TearDown();
        std::error_code ignored;
        if (!resources.empty()) fs::remove_all(resources, ignored);
    }
    // A resource directory like the game's whose question table holds `table` (none when
    // `table` is null), and a bank loaded from it as the login scene loads it.
    void UseBank(const char* table) {
        if (resources.empty()) {
            char pattern[] = "/tmp/tesvo-bank-test-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            resources = pattern;
            const fs::path shipped =
                fs::path(eng::FileUtils::getInstance()->fullPathForFilename(QusDBase::kFileName))
                    .parent_path();
            for (const auto& entry : fs::directory_iterator(shipped)) {
                if (entry.path().filename() == QusDBase::kFileName) continue;
                fs::create_symlink(entry.path(), fs::path(resources) / entry.path().filename());
            }
        }
        const fs::path bank = fs::path(resources) / QusDBase::kFileName;
        fs::remove(bank);
        if (table) std::ofstream(bank) << table;
        eng::FileUtils::getInstance()->setResourceDirectory(resources);
        QusDBase::Destroy();
        QusDBase::Create();
    }
    bool GameOver() const { return quiz()->getChildByTag(GameScene::kTagEndMenu) != nullptr; }
    // Lets banners and countdowns run until question `number` is asked or the game ends;
    // long enough for every level to go by.
    bool WaitForQuestionOrEnd(int number) {
        return StepUntil([this, number] { return AskedNumber() == number || GameOver(); }, 40);
    }

    std::string resources;
};

TEST_F(FaultQuestionBankTest, AGapInALevelEndsTheLevelAndTheNextLevelIsAsked) {
    UseBank(TableWith(Numbers(0, 59, {3})).c_str());
    ASSERT_EQ(QusDBase::share()->GetCount(), 59);
    StartQuiz();
    for (int i = 0; i < 3; ++i) AnswerRight();
    // Question 3 is missing: nothing of question 2 is left to answer.
    EXPECT_EQ(quiz()->getCurrentQuestion(), nullptr);
    EXPECT_EQ(quiz()->getCorrectChoiceTag(), -1);
    EXPECT_EQ(TextAt({GameScene::kTagQuestionPanel, GameScene::kTagQuestionLabel}), "");
    ASSERT_TRUE(WaitForQuestionOrEnd(10));
    ASSERT_FALSE(GameOver());
    EXPECT_EQ(quiz()->getLevelIndex(), 1);
    EXPECT_EQ(AskedNumber(), 10);
    EXPECT_EQ(quiz()->getScore(), 15);
}

TEST_F(FaultQuestionBankTest, AGameEndsAtTheFirstLevelTheBankCannotFill) {
    // Only the first three levels are in the table.
    UseBank(TableWith(Numbers(0, 29)).c_str());
    profile().selectedLevel = 2;
    player->level = 3;
    player->highScore = 0;
    StartQuiz();
    for (int i = 0; i < GameScene::kQuestionsPerLevel; ++i) AnswerRight();
    ASSERT_TRUE(WaitForQuestionOrEnd(30));
    EXPECT_TRUE(GameOver()) << "no level after the last one the bank holds";
    EXPECT_EQ(quiz()->getScore(), 50);
    // The empty level counts as done and the game ends there: mission 5 is open, not
    // every mission up to the last.
    EXPECT_EQ(quiz()->getLevelIndex(), 4);
    EXPECT_EQ(+player->level, 5);
    EXPECT_EQ(+player->highScore, 50);
}

// A bank without a question: the table, when there is a file, and whether the beginner's
// guide is on.
struct EmptyBank {
    const char* what;
    const char* table;
    bool guide;
    // ctest lists a case by what it is.
    friend void PrintTo(const EmptyBank& c, std::ostream* out) { *out << c.what; }
};
const char* const kHeaderOnly =
    "int,int,string,string,string,string,string\n"
    "index_Id,answer,question,ans0,ans1,ans2,ans3\n";
const EmptyBank kEmptyBanks[] = {
    {"only the header", kHeaderOnly, false},
    {"no file", nullptr, false},
    {"no file, in the guide", nullptr, true},
};

class FaultEmptyBankTest : public FaultQuestionBankTest,
                           public ::testing::WithParamInterface<EmptyBank> {};

TEST_P(FaultEmptyBankTest, WithoutAnyQuestionTheGameEndsAtOnceAndOpensNothing) {
    const EmptyBank& c = GetParam();
    UseBank(c.table);
    ASSERT_EQ(QusDBase::share()->GetCount(), 0);
    profile().newbieGuide = c.guide;
    player->level = 1;
    driver->runScene(GameScene::scene());
    driver->step();
    ASSERT_TRUE(WaitForQuestionOrEnd(0));
    EXPECT_TRUE(GameOver());
    EXPECT_EQ(quiz()->getScore(), 0);
    EXPECT_EQ(+player->level, 1);
    EXPECT_EQ(profile().newbieGuide, c.guide);
}
INSTANTIATE_TEST_SUITE_P(Banks, FaultEmptyBankTest, ::testing::ValuesIn(kEmptyBanks), CaseName());

}  // namespace
