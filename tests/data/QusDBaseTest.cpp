/*
 * Checks how a question table in CSV form becomes a bank of questions looked up by number. The
 * tests write small tables through DataTestDir and load them either by path into a local QusDBase
 * or through the Create, share and Destroy singleton, which reads data_new.csv. The singleton
 * outlives a test body, so the fixture destroys it in TearDown. The last test uses no fixture and
 * reads the shipped table instead.
 */
#include "data/QusDBase.h"

#include <gtest/gtest.h>

#include "tests/data/DataTestDir.h"

namespace {

// Two rows come before the data: one of types, then one of column names. Lookup goes by the
// second, so a table lacking either row would lose its first question.
const char* kHeader =
    "int,int,string,string,string,string,string\n"
    "index_Id,answer,question,ans0,ans1,ans2,ans3\n";

class QusDBaseTest : public ::testing::Test {
protected:
    void TearDown() override { QusDBase::Destroy(); }
    DataTestDir dir_;
};

TEST_F(QusDBaseTest, SingletonLoadsTheTableFromTheResourceDirectoryOnce) {
    dir_.WriteResource("data_new.csv", std::string(kHeader) + "0,2,cat,狗,鸟,猫,鱼\n");
    EXPECT_EQ(QusDBase::share(), nullptr);
    ASSERT_TRUE(QusDBase::Create());
    QusDBase* first = QusDBase::share();
    ASSERT_NE(first, nullptr);
    // A second Create succeeds but keeps the first instance, so pointers taken from share() stay
    // valid until Destroy.
    EXPECT_TRUE(QusDBase::Create());
    EXPECT_EQ(QusDBase::share(), first);

    const QusData* q = first->GetQus(0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->question, "cat");
    EXPECT_EQ(q->ans0, "狗");
    EXPECT_EQ(q->ans3, "鱼");
    EXPECT_EQ(q->answer, 2u);
    // Choice counts from 0: answer 2 picks ans2, the third choice.
    EXPECT_EQ(q->Choice(q->answer), "猫");

    QusDBase::Destroy();
    EXPECT_EQ(QusDBase::share(), nullptr);
}

TEST_F(QusDBaseTest, NumbersAreReadAsUnsignedAndTheFirstRowOfANumberWins) {
    const std::string path = dir_.WriteResource(
        "keys.csv", std::string(kHeader) +
                        "7,0,seven,a,b,c,d\n"
                        "007,1,seven again,a,b,c,d\n"  // a different key to the reader
                        ",1,blank number,a,b,c,d\n"    // empty cell: number 0
                        "0,1,zero,a,b,c,d\n"
                        "12abc,3,junk after digits,a,b,c,d\n"
                        " 5,9x,leading blank,a,b,c,d\n"
                        "4294967295,0,top,a,b,c,d\n");
    const QusDBase bank(path);
    struct Case {
        // Signed on purpose: -1 converts to the unsigned key 4294967295 and so finds the "top"
        // row.
        int number;
        const char* question;
        uint32_t answer;
    } cases[] = {
        {7, "seven", 0},         {0, "blank number", 1}, {12, "junk after digits", 3},
        {5, "leading blank", 9}, {-1, "top", 0},
    };
    for (const auto& c : cases) {
        const QusData* q = bank.GetQus(c.number);
        ASSERT_NE(q, nullptr) << c.number;
        EXPECT_EQ(q->question, c.question) << c.number;
        EXPECT_EQ(q->answer, c.answer) << c.number;
    }
    // Seven rows give five questions, as 007 repeats 7 and the written 0 repeats the blank number.
    EXPECT_EQ(bank.GetCount(), 5);
}

TEST_F(QusDBaseTest, ColumnsAreFoundByNameAndAnAbsentOneGivesEmptyText) {
    const std::string path = dir_.WriteResource("order.csv",
                                                "x,x,x,x,x,x\n"
                                                "ans3,note,question,index_Id,answer,ans0\n"
                                                "D,ignored,word,3,1,A\n");
    const QusDBase bank(path);
    const QusData* q = bank.GetQus(3);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->question, "word");
    EXPECT_EQ(q->ans0, "A");
    EXPECT_EQ(q->ans1, "");
    EXPECT_EQ(q->ans3, "D");
    EXPECT_EQ(q->answer, 1u);
}

TEST_F(QusDBaseTest, MissingOrEmptyTableGivesAnEmptyBank) {
    dir_.WriteResource("empty.csv", "");
    for (const char* name : {"nothere.csv", "empty.csv"}) {
        const QusDBase bank(name);
        EXPECT_EQ(bank.GetCount(), 0) << name;
        EXPECT_EQ(bank.GetQus(0), nullptr) << name;
    }
    // Create reports success even without a table, so callers must be ready for a bank of count 0.
    ASSERT_TRUE(QusDBase::Create());  // no data_new.csv in this resource directory
    EXPECT_EQ(QusDBase::share()->GetCount(), 0);
}

TEST_F(QusDBaseTest, OrdinaryTableHasNoQuestionAtMinusOne) {
    const QusDBase bank(dir_.WriteResource("t.csv", std::string(kHeader) + "0,0,a,b,c,d,e\n"));
    // No row here is numbered 4294967295, so -1 finds nothing.
    EXPECT_EQ(bank.GetQus(-1), nullptr);
    EXPECT_EQ(bank.GetQus(1), nullptr);
}

TEST(ShippedQuestionBank, HoldsTenQuestionsForEachOfTheSixLevels) {
    eng::FileUtils::destroyInstance();  // the defaults find the source tree
    eng::FileUtils::getInstance()->setResourceDirectory("Data");
    const QusDBase bank(QusDBase::kFileName);
    // Six levels of ten make the numbers 0 to 59; a gap in the numbering fails here.
    for (int number = 0; number < 60; ++number) {
        const QusData* q = bank.GetQus(number);
        ASSERT_NE(q, nullptr) << number;
        // The answer indexes ans0 to ans3. The reader itself sets no such limit, as the 9 read
        // from "9x" above shows.
        EXPECT_LE(q->answer, 3u) << number;
        EXPECT_FALSE(q->question.empty()) << number;
    }
}

}  // namespace
