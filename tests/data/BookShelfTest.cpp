// The word books beside the classic bank: what loads, what is listed unavailable and why, the
// chosen book kept per player, and the card file with a bad one set aside.
#include "data/BookShelf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/BookChoice.h"
#include "data/CardFile.h"
#include "data/QusDBase.h"
#include "learning/Fsrs.h"
#include "tests/data/DataTestDir.h"

namespace {

// A table starts with two rows, the column types and the column names. The answer column counts
// from 0: in "0,1,cat,狗,猫,鸟,鱼" answer 1 is ans1, 猫.
const char* const kBankHeader =
    "int,int,string,string,string,string,string\n"
    "index_Id,answer,question,ans0,ans1,ans2,ans3\n";
const char* const kSideHeader = "int,string,string,int\nindex_Id,ipa,pos,rank\n";
// The words column is the count that the book's file must match; extra names the file with sounds
// and ranks and may be empty.
const char* const kManifestHeader =
    "string,string,int,string,string,string,string\nid,title,words,file,extra,source,licence\n";
const std::string kTwoWords =
    std::string(kBankHeader) + "0,1,cat,狗,猫,鸟,鱼\n1,0,run,跑,吃,睡,看\n";

// Both stores are singletons, so they are destroyed after a test and the next one loads from its
// own files. dir_ is a member and is removed after TearDown, when nothing loaded from it is left.
class BookShelfTest : public ::testing::Test {
protected:
    void TearDown() override {
        BookShelf::Destroy();
        QusDBase::Destroy();
    }
    DataTestDir dir_;
};

TEST_F(BookShelfTest, GoodBooksLoadWithTheirSoundsAndBadOnesAreListedUnavailableWithAReason) {
    // Written empty at first just to learn the path of Data/, next to which nothing else is known;
    // the real content follows below. The books folder must be made by hand because WriteResource
    // creates no directories.
    const std::string data = dir_.WriteResource("data_new.csv", "");
    std::filesystem::create_directories(std::filesystem::path(data).parent_path() / "books");
    dir_.WriteResource("data_new.csv", std::string(kBankHeader) + "0,2,cat,狗,鸟,猫,鱼\n");
    dir_.WriteResource("books/good.csv", kTwoWords);
    dir_.WriteResource("books/good_words.csv",
                       std::string(kSideHeader) + "0,kˈæt,n,900\n1,ɹˈʌn,v,80\n");
    // Holds two words while the manifest below promises three.
    dir_.WriteResource("books/short.csv", kTwoWords);
    // Its indexes are 0 and 2, so the count of two is right and the missing 1 is the flaw.
    dir_.WriteResource("books/gap.csv",
                       std::string(kBankHeader) + "0,1,cat,狗,猫,鸟,鱼\n2,0,run,跑,吃,睡,看\n");
    dir_.WriteResource("books/empty.csv", "");
    // The first row is good and the others fail in their own ways. The escape row names a file
    // that does exist, so it can be refused only for its name, not for being absent.
    dir_.WriteResource("books/manifest.csv", std::string(kManifestHeader) +
                                                 "good,好书,2,good.csv,good_words.csv,s,l\n"
                                                 "short,少词,3,short.csv,,s,l\n"
                                                 "gap,跳号,2,gap.csv,,s,l\n"
                                                 "empty,空书,2,empty.csv,,s,l\n"
                                                 "missing,缺书,2,nothere.csv,,s,l\n"
                                                 "escape,外逃,2,../data_new.csv,,s,l\n"
                                                 "classic,冒名,1,good.csv,,s,l\n");
    ASSERT_TRUE(BookShelf::Create());
    const BookShelf& shelf = *BookShelf::share();

    // The manifest's order; "classic" is the built-in bank's id and not taken from it.
    std::vector<std::string> ids;
    // Six of the seven rows are listed: a book that cannot be used stays on the shelf, so a player
    // can be told why.
    for (const auto& book : shelf.Books()) ids.push_back(book->id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"good", "short", "gap", "empty", "missing", "escape"}));

    const BookShelf::Book* good = shelf.Available("good");
    // ASSERT rather than EXPECT, since the pointer is followed in the next lines.
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->title, "好书");
    EXPECT_EQ(good->bank->GetQus(1)->question, "run");
    ASSERT_NE(shelf.Info("good", 0), nullptr);
    EXPECT_EQ(shelf.Info("good", 0)->ipa, "kˈæt");
    EXPECT_EQ(shelf.Info("good", 1)->pos, "v");
    EXPECT_EQ(shelf.Info("good", 1)->rank, 80u);
    // The book has words 0 and 1, so the first index past the end gives null instead of failing.
    EXPECT_EQ(shelf.Info("good", 2), nullptr);

    // The reasons in English, in order: the word count does not match the catalogue, the question
    // numbers are not consecutive, the file is missing or empty (for two books), the file name is
    // not allowed. They are compared as whole strings, so rewording one in the loader means
    // changing it here.
    const struct {
        const char* id;
        const char* reason;
    } bad[] = {{"short", "词数与目录不符"},
               {"gap", "题目编号不连续"},
               {"empty", "文件缺失或为空"},
               {"missing", "文件缺失或为空"},
               {"escape", "文件名不合规"}};
    for (const auto& book : bad) {
        SCOPED_TRACE(book.id);
        // Available hides an unusable book, while Find still returns it with its reason.
        EXPECT_EQ(shelf.Available(book.id), nullptr);
        ASSERT_NE(shelf.Find(book.id), nullptr);
        EXPECT_EQ(shelf.Find(book.id)->reason, book.reason);
    }

    // The classic bank is untouched by the books.
    ASSERT_TRUE(QusDBase::Create());
    // data_new.csv holds one word; a larger count would mean that words of a book had got into the
    // bank.
    EXPECT_EQ(QusDBase::share()->GetCount(), 1);
    EXPECT_EQ(QusDBase::share()->GetQus(0)->question, "cat");
}

TEST_F(BookShelfTest, WithoutAManifestTheShelfIsEmpty) {
    // Built directly rather than through Create; the fresh directory has no manifest, and that
    // must give an empty shelf, not an error.
    BookShelf shelf(BookShelf::kManifest);
    EXPECT_TRUE(shelf.Books().empty());
    EXPECT_EQ(shelf.Available("band1"), nullptr);
}

TEST_F(BookShelfTest, TheChosenBookIsKeptPerPlayerAndABadFileMeansClassic) {
    // Nothing has been stored yet, and a player without a choice gets the classic bank.
    EXPECT_EQ(LoadChosenBook("ann").book, BookShelf::kClassicId);
    ASSERT_TRUE(StoreChosenBook("ann", BookChoice{"band2", true}));
    // Stored after ann's choice to show that a second player does not overwrite the first; the
    // unsent flags differ so that a mix-up would show.
    ASSERT_TRUE(StoreChosenBook("bob", BookChoice{"band1", false}));
    EXPECT_EQ(LoadChosenBook("ann").book, "band2");
    EXPECT_TRUE(LoadChosenBook("ann").unsent);
    EXPECT_EQ(LoadChosenBook("bob").book, "band1");
    EXPECT_FALSE(LoadChosenBook("bob").unsent);
    // Cut-off JSON in place of both choices: ann falls back from band2 to classic.
    DataTestDir::Write(dir_.Writable("book.json"), "{\"players\": [");
    EXPECT_EQ(LoadChosenBook("ann").book, BookShelf::kClassicId);
}

TEST_F(BookShelfTest, ACardFileThatDoesNotParseIsSetAsideAndAFreshDeckStarts) {
    learning::Deck deck;
    deck.Record("band1", 7, learning::Rating::Good, 1'700'000'000, learning::Fsrs());
    // A login with slashes and dots, which would lead out of the directory if it were used as a
    // file name unchanged.
    ASSERT_TRUE(SaveCardFile("a/../b", deck));
    const std::string path = CardFilePath("a/../b");
    // The login is hex in the name: it cannot reach another directory.
    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(dir_.Writable("x")).parent_path());
    // An empty setAside means that the file was read normally; the card for word 7 has to come
    // back with it.
    CardFileLoad loaded = LoadCardFile("a/../b", 1'700'000'100);
    EXPECT_TRUE(loaded.setAside.empty());
    ASSERT_NE(loaded.deck.Find("band1", 7), nullptr);

    const std::string garbage = "tesvo-cards 1\nband1 7 nonsense\n";
    DataTestDir::Write(path, garbage);
    loaded = LoadCardFile("a/../b", 1'700'000'200);
    // The suffix is the time passed to LoadCardFile, so the name can be foretold here.
    EXPECT_EQ(loaded.setAside, path + ".bad-1700000200");
    EXPECT_EQ(DataTestDir::Read(loaded.setAside), garbage);
    // The bad file is moved, not copied: its bytes survive under the new name and the old path is
    // free for the next save.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(loaded.deck.size(), 0u);
    // The fresh deck saves where the bad file was.
    ASSERT_TRUE(SaveCardFile("a/../b", loaded.deck));
    // The newly saved deck has to load without being set aside in its turn.
    EXPECT_TRUE(LoadCardFile("a/../b", 1'700'000'300).setAside.empty());
}

}  // namespace
