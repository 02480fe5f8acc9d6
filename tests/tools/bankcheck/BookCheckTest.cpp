/*
 * Keeps a small valid shelf of books as file texts in memory, spoils a text, writes the shelf to a
 * folder of its own and looks for the expected message in what the shelf check returns. Further
 * tests hand that check a list of unfit words or a measurer of text sizes, and the last one runs
 * the built tool in its --books mode for the exit status.
 */
#include "tools/bankcheck/BookCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "tests/tools/bankcheck/CheckFolderTest.h"
#include "tools/bankcheck/QuizTextFit.h"
#include "tools/bankcheck/UnfitWords.h"

namespace {

// A shelf of two small books that passes every check; each case spoils one file.
struct Shelf {
    // The tables have to agree with one another. The manifest's counts, 3 and 2, match the rows of
    // each book, and rows of a book's tables belong together by index_Id. For dog, answer 3 picks
    // 狗, which its meanings row lists, while none of the wrong choices appears there. A slash
    // separates several meanings. The manifest names the question and word tables but not the
    // meanings table.
    std::map<std::string, std::string> files = {
        {"manifest.csv",
         "string,string,int,string,string,string,string\n"
         "id,title,words,file,extra,source,licence\n"
         "one,常用词 1–3,3,one.csv,one_words.csv,test,CC BY-SA 4.0\n"
         "two,常用词 4–5,2,two.csv,two_words.csv,test,CC BY-SA 4.0\n"},
        {"one.csv",
         "int,int,string,string,string,string,string\n"
         "index_Id,answer,question,ans0,ans1,ans2,ans3\n"
         "0,0,apple,苹果,书,猫,狗\n"
         "1,1,book,苹果,书,猫,狗\n"
         "2,2,cat,苹果,书,猫,狗\n"},
        {"one_words.csv",
         "int,string,string,int\nindex_Id,ipa,pos,rank\n"
         "0,ˈæpəl,n,10\n1,bˈʊk,n,20\n2,kˈæt,n,30\n"},
        {"one_meanings.csv", "int,string\nindex_Id,meanings\n0,苹果\n1,书/书本\n2,猫\n"},
        {"two.csv",
         "int,int,string,string,string,string,string\n"
         "index_Id,answer,question,ans0,ans1,ans2,ans3\n"
         "0,3,dog,苹果,书,猫,狗\n"
         "1,0,run,跑,书,猫,狗\n"},
        {"two_words.csv",
         "int,string,string,int\nindex_Id,ipa,pos,rank\n0,dˈɔɡ,n,40\n1,ɹˈʌn,v,50\n"},
        {"two_meanings.csv", "int,string\nindex_Id,meanings\n0,狗\n1,跑/奔跑\n"},
    };

    // Changes the first match only, so a case has to give enough text to hit the right place:
    // "\ntwo," with its line break can match only at the start of a line. If nothing matches, the
    // ASSERT fails the test but leaves just this function, and the caller goes on with the text
    // unchanged. An unknown file name makes at() throw.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string& text = files.at(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
};

class BookCheckTest : public CheckFolderTest {
protected:
    // Each shelf needs a name not used before in the test. In a shared folder, two_meanings.csv
    // from an earlier case would still be there when a later case leaves it out.
    std::string WriteShelf(const Shelf& shelf, const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(dir_) / name;
        std::filesystem::create_directories(dir);
        for (const auto& [file, text] : shelf.files) {
            std::ofstream(dir / file, std::ios::binary) << text;
        }
        return dir.string();
    }
};

TEST_F(BookCheckTest, EachFaultOfAShelfIsReported) {
    struct Case {
        const char* fault;
        std::function<void(Shelf&)> spoil;
        const char* expected;  // empty: the shelf is clean
    } cases[] = {
        {"none", [](Shelf&) {}, ""},
        {"a wrong choice means the word",
         [](Shelf& s) { s.Replace("one_meanings.csv", "0,苹果", "0,苹果/书"); },
         "question 0 (\"apple\"): wrong choice 1 \"书\" is a meaning of the word"},
        {"the right choice is no meaning",
         [](Shelf& s) { s.Replace("two_meanings.csv", "0,狗", "0,犬"); },
         "the right choice is not among the word's meanings"},
        {"a headword in two books", [](Shelf& s) { s.Replace("two.csv", "0,3,dog", "0,3,cat"); },
         "the headword is asked already in one question 2"},
        {"equal choices", [](Shelf& s) { s.Replace("two.csv", "1,0,run,跑,书", "1,0,run,跑,跑"); },
         "choices 0 and 1 are both"},
        {"a tab in a cell", [](Shelf& s) { s.Replace("one.csv", "2,2,cat", "2,2,c\tat"); },
         "one.csv: line 5: control character 9"},
        {"broken UTF-8",
         [](Shelf& s) {
             s.Replace("one_words.csv", "kˈæt",
                       "k\xff"
                       "t");
         },
         "one_words.csv: line 5: broken UTF-8"},
        {"fewer questions than the manifest says",
         [](Shelf& s) { s.Replace("manifest.csv", "two,常用词 4–5,2", "two,常用词 4–5,3"); },
         "question 2: missing"},
        {"a side table row missing",
         [](Shelf& s) { s.Replace("one_words.csv", "1,bˈʊk,n,20\n", ""); },
         "2 words where the book has 3"},
        {"an unknown part of speech",
         [](Shelf& s) { s.Replace("two_words.csv", "1,ɹˈʌn,v", "1,ɹˈʌn,verb"); },
         "pos \"verb\" is not known"},
        {"a file outside the folder",
         [](Shelf& s) { s.Replace("manifest.csv", "two.csv,", "../two.csv,"); },
         "\"../two.csv\" is not a file name inside the folder"},
        {"a bad id", [](Shelf& s) { s.Replace("manifest.csv", "\ntwo,", "\nTwo!,"); },
         "id is not [a-z0-9_]+"},
        {"no meanings table", [](Shelf& s) { s.files.erase("two_meanings.csv"); },
         "two_meanings.csv: file: missing"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new Shelf starts again from the full set of files, so no case sees what the one before
        // it spoiled.
        Shelf shelf;
        c.spoil(shelf);
        const auto problems = CheckBookShelf(WriteShelf(shelf, std::to_string(n++)), nullptr);
        if (*c.expected == '\0') {
            EXPECT_TRUE(problems.empty()) << c.fault << ":\n" << Joined(problems);
        } else {
            EXPECT_NE(Joined(problems).find(c.expected), std::string::npos) << c.fault << ":\n"
                                                                            << Joined(problems);
        }
    }
}

TEST_F(BookCheckTest, UnfitHeadwordsAndChoicesAreReported) {
    const std::string list = dir_ + "/unfit.txt";
    // Covers the list format: words parted by spaces or a tab, several to a line, a # that hides
    // the rest of its line, and blank lines.
    std::ofstream(list) << "# crude words\nrun dog\t猫  # and one Chinese word\n\n";
    std::set<std::string> unfit;
    ASSERT_TRUE(ReadUnfitWords(list, unfit));
    EXPECT_EQ(unfit, (std::set<std::string>{"dog", "run", "猫"}));
    // The failed read must leave the words already in the set, since the shelf check below relies
    // on them.
    EXPECT_FALSE(ReadUnfitWords(dir_ + "/missing.txt", unfit));

    const std::string all = Joined(CheckBookShelf(WriteShelf(Shelf(), "unfit"), nullptr, &unfit));
    EXPECT_NE(all.find("question 0 (\"dog\"): the headword is unfit"), std::string::npos) << all;
    EXPECT_NE(all.find("one.csv: question 0 (\"apple\"): choice 2 \"猫\" is unfit"),
              std::string::npos)
        << all;
    // 书 is a choice in every question of the shelf but is not on the list, so it must not turn up
    // even in reports on questions that have an unfit choice.
    EXPECT_EQ(all.find("书"), std::string::npos) << all;
}

TEST_F(BookCheckTest, TextsAreMeasuredInTheQuizSlots) {
    const QuizTextFit fit(TESVO_DATA_DIR);
    ASSERT_TRUE(fit.IsReady());
    EXPECT_GT(fit.QuestionRoom(), 100);
    EXPECT_GT(fit.CloudWidth(), fit.CloudHeight());
    // A scale of 1 means the text fits its slot at full size.
    EXPECT_FLOAT_EQ(fit.QuestionScale("apple"), 1);
    EXPECT_FLOAT_EQ(fit.ChoiceScale("苹果"), 1);
    // Longer texts shrink; longer still, past what is readable.
    EXPECT_LT(fit.QuestionScale("incomprehensibilities"), 1);
    EXPECT_LT(fit.QuestionScale("supercalifragilisticexpialidocious"),
              QuizTextFit::kLeastQuestionScale);
    // Five characters stay at or above the least readable scale; the twenty of the next text fall
    // below it.
    EXPECT_GE(fit.ChoiceScale("爱国主义者"), QuizTextFit::kLeastChoiceScale);
    EXPECT_LT(fit.ChoiceScale("中华人民共和国全国人民代表大会常务委员会"),
              QuizTextFit::kLeastChoiceScale);

    // Two texts are spoiled at once, one choice and one headword, and each has to be reported. The
    // long choice replaces a wrong one, so the right answer to book is still 书.
    Shelf shelf;
    shelf.Replace("one.csv", "1,1,book,苹果,书",
                  "1,1,book,苹果苹果苹果苹果苹果苹果苹果苹果苹果,书");
    shelf.Replace("two.csv", "0,3,dog", "0,3,supercalifragilisticexpialidocious");
    const std::string problems = Joined(CheckBookShelf(WriteShelf(shelf, "fit"), &fit));
    EXPECT_NE(problems.find("question 1 (\"book\"): choice 0"), std::string::npos) << problems;
    EXPECT_NE(problems.find("the question is shrunk to"), std::string::npos) << problems;
}

TEST_F(BookCheckTest, ExitStatusSaysWhetherTheBooksAreClean) {
    Shelf bad;
    // cat is already question 2 of the first book, so this shelf has a headword asked twice.
    bad.Replace("two.csv", "0,3,dog", "0,3,cat");
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"--books " + WriteShelf(Shelf(), "good") + " " + TESVO_DATA_DIR, 0},
        {"--books " + WriteShelf(bad, "bad") + " " + TESVO_DATA_DIR, 1},
        {"--books " + dir_ + "/nothere " + TESVO_DATA_DIR, 1},
        {"--books", 2},
    };
    // Both shelves were written while the array was being built, so they are on disk before the
    // first run. A folder that does not exist gives 1, like a spoiled shelf; leaving out the
    // folders gives 2.
    for (const auto& c : cases) {
        const std::string command = std::string(BANKCHECK_PATH) + " " + c.args + " >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.args;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.args;
    }
}

}  // namespace
