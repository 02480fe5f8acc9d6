/*
 * Builds question and gift tables that should pass, spoils one thing in them, writes them out as
 * CSV and looks for the expected message among the problems the checker returns. Starting from
 * clean rows each time ties a message to its one fault. The last test runs the built tool as a
 * process to see its exit status.
 */
#include "tools/bankcheck/BankCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include "tests/tools/bankcheck/CheckFolderTest.h"

namespace {

// Numbers are kept as strings too, so that a case can write what an int could not hold, such as
// "2x" or "009".
struct Question {
    std::string number, answer, question, ans0, ans1, ans2, ans3;
};

// Sixty questions that pass every check.
std::vector<Question> CleanQuestions() {
    std::vector<Question> rows;
    // The row number goes into the word and its choices, so no two rows share a word: row 7 asks
    // word7 with 甲7 to 丁7, and its answer is 7 % 4 = 3.
    for (int n = 0; n < kBankQuestionCount; ++n) {
        const std::string s = std::to_string(n);
        rows.push_back(
            {s, std::to_string(n % 4), "word" + s, "甲" + s, "乙" + s, "丙" + s, "丁" + s});
    }
    return rows;
}

// Two header lines come first, the column types and then the names. Cells are joined without
// quoting, so a comma inside one splits it: "a,b" turns a row of 7 cells into 8.
std::string QuestionTable(const std::vector<Question>& rows) {
    std::string text =
        "int,int,string,string,string,string,string\n"
        "index_Id,answer,question,ans0,ans1,ans2,ans3\n";
    for (const Question& q : rows) {
        text += q.number + "," + q.answer + "," + q.question + "," + q.ans0 + "," + q.ans1 + "," +
                q.ans2 + "," + q.ans3 + "\n";
    }
    return text;
}

std::string GiftTable(const std::vector<std::string>& rows) {
    std::string text = "int,int,int\nindex_Id,type,count\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

std::vector<std::string> CleanGifts() {
    std::vector<std::string> rows;
    // m % 5 runs through the gift kinds 0 to 4. Month 4 thus has kind 4, which a case below pairs
    // with a count of 0.
    for (int m = 0; m < kBankMonthCount; ++m) {
        rows.push_back(std::to_string(m) + "," + std::to_string(m % 5) + ",10");
    }
    return rows;
}

class BankCheckTest : public CheckFolderTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(BankCheckTest, EachQuestionFaultIsReportedOnItsOwn) {
    struct Case {
        const char* fault;
        std::function<void(std::vector<Question>&)> spoil;
        const char* expected;  // empty: the table is clean
    } cases[] = {
        {"none", [](auto&) {}, ""},
        {"missing number", [](auto& q) { q.erase(q.begin() + 12); }, "question 12: missing"},
        {"answer 4", [](auto& q) { q[5].answer = "4"; }, "question 5: answer 4 is not 0-3"},
        {"equal choices", [](auto& q) { q[7].ans2 = q[7].ans1; },
         "question 7: choices 1 and 2 are both \"乙7\""},
        {"empty choice", [](auto& q) { q[8].ans3 = ""; }, "question 8: choice 3 is empty"},
        {"comma in a choice", [](auto& q) { q[59].ans3 = "a,b"; }, "8 cells where 7 are expected"},
        {"junk in a number", [](auto& q) { q[3].answer = "2x"; }, "answer \"2x\" is not a number"},
        {"same number twice",
         [](auto& q) {
             // 009 is the same number as row 9 under a different text. The next case repeats the
             // text as well, and that is reported as a line never read instead.
             q.push_back(q[9]);
             q.back().number = "009";
         },
         "number 9 repeats row 9"},
        {"same key twice", [](auto& q) { q.push_back(q[9]); }, "1 data line(s) never read"},
    };
    for (const auto& c : cases) {
        auto rows = CleanQuestions();
        c.spoil(rows);
        const auto problems = CheckQuestionTable(Write("q.csv", QuestionTable(rows)));
        if (*c.expected == '\0') {
            EXPECT_TRUE(problems.empty()) << c.fault << ":\n" << Joined(problems);
        } else {
            // A fault that set off further messages would fail here. Stopping on a wrong count
            // also keeps problems[0] below from reading an empty list.
            ASSERT_EQ(problems.size(), 1u) << c.fault << ":\n" << Joined(problems);
            EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
        }
    }
}

// A kind of -1 is refused as not being a number, while a count of -5 is read as one and refused
// for its value.
TEST_F(BankCheckTest, EachGiftFaultIsReportedOnItsOwn) {
    struct Case {
        const char* fault;
        std::function<void(std::vector<std::string>&)> spoil;
        const char* expected;
    } cases[] = {
        {"none", [](auto&) {}, ""},
        {"an item pack needs no count", [](auto& g) { g[4] = "4,4,0"; }, ""},
        {"missing month", [](auto& g) { g.erase(g.begin() + 11); }, "month 11: missing"},
        {"kind 5", [](auto& g) { g[2] = "2,5,10"; }, "month 2: kind 5 is not 0-4"},
        {"negative kind", [](auto& g) { g[2] = "2,-1,10"; }, "type \"-1\" is not a number"},
        {"negative count", [](auto& g) { g[0] = "0,0,-5"; }, "month 0: count -5 gives nothing"},
    };
    for (const auto& c : cases) {
        auto rows = CleanGifts();
        c.spoil(rows);
        const auto problems = CheckGiftTable(Write("g.csv", GiftTable(rows)));
        if (*c.expected == '\0') {
            EXPECT_TRUE(problems.empty()) << c.fault << ":\n" << Joined(problems);
        } else {
            // Further messages beside the expected one are allowed here, unlike for questions, so
            // the search runs over all of them joined.
            ASSERT_GE(problems.size(), 1u) << c.fault;
            EXPECT_NE(Joined(problems).find(c.expected), std::string::npos) << c.fault << ":\n"
                                                                            << Joined(problems);
        }
    }
}

TEST_F(BankCheckTest, UnreadableTableIsAProblem) {
    for (const std::string& path : {dir_ + "/nothere.csv", Write("empty.csv", "")}) {
        const auto problems = CheckQuestionTable(path);
        ASSERT_EQ(problems.size(), 1u) << path;
        EXPECT_NE(problems[0].find("missing or empty"), std::string::npos);
        EXPECT_EQ(CheckGiftTable(path).size(), 1u);
    }
}

TEST_F(BankCheckTest, ExitStatusSaysWhetherTheTablesAreClean) {
    const std::string goodQ = Write("good_q.csv", QuestionTable(CleanQuestions()));
    const std::string goodG = Write("good_g.csv", GiftTable(CleanGifts()));
    auto badQuestions = CleanQuestions();
    badQuestions[0].answer = "7";
    const std::string badQ = Write("bad_q.csv", QuestionTable(badQuestions));
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {goodQ + " " + goodG, 0},
        {badQ + " " + goodG, 1},
        {goodQ + " " + dir_ + "/nothere.csv", 1},
        {goodQ, 2},
    };
    for (const auto& c : cases) {
        const std::string command = std::string(BANKCHECK_PATH) + " " + c.args + " >/dev/null 2>&1";
        // system() returns a wait status, not the exit code, hence the two macros below. A tool
        // the shell cannot find would still count as a normal exit, with 127, and fail on the
        // status comparison.
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.args;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.args;
    }
}

}  // namespace
