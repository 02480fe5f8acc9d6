/*
 * Exercises the player store against real files in a temporary directory: loading, look-up, login,
 * scores and saving. CreateStore replaces the singleton with a new one that reads the file, so a
 * test writes its bytes first and then calls it, or calls it again to reload what was saved.
 * Expected bytes are built and read here by offset, independently of the store, so a change of the
 * record layout shows up as a failure.
 */
#include "data/PlayerDBase.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "tests/data/DataTestDir.h"

namespace {

// Reads little-endian by starting at the highest byte: 55 00 00 00 in hex gives 0x55 = 85. The
// cast to unsigned char stops bytes above 0x7f from being sign-extended into the others.
int32_t ReadInt(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<int32_t>(v);
}

// A 137-byte record image with the given login and a recognisable high score.
std::string RecordBytes(const std::string& login, int32_t highScore) {
    // All 137 bytes start as zero. The login goes in at 1 and again at 65, and the score at 97;
    // replacing as many bytes as are put in keeps the length. Logins should stay below 32
    // characters, or they lose their terminator and then run into the password at 33.
    std::string bytes(kSaveDataSize, '\0');
    bytes[0] = 1;
    bytes.replace(1, login.size(), login);
    bytes.replace(65, login.size(), login);
    // Lowest byte first: a score of 20 is written as 14 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) bytes[97 + i] = static_cast<char>((highScore >> (8 * i)) & 0xff);
    return bytes;
}

class PlayerDBaseTest : public ::testing::Test {
protected:
    void TearDown() override { PlayerDBase::Destroy(); }
    PlayerDBase* CreateStore() {
        // Destroyed first so that Create starts from the file and not from records in memory.
        // Pointers taken from the previous store must not be used after this.
        PlayerDBase::Destroy();
        EXPECT_TRUE(PlayerDBase::Create());
        return PlayerDBase::share();
    }
    std::string UsrPath() const { return dir_.Writable(PlayerDBase::kFileName); }

    DataTestDir dir_;
};

TEST_F(PlayerDBaseTest, MissingFileGivesAnEmptyStoreAndEmptyFileLoadsNothing) {
    PlayerDBase* store = CreateStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetCount(), 0);
    // A missing file makes Load return false, whereas the empty file below is a valid store with
    // no records and returns true.
    EXPECT_FALSE(store->Load());

    DataTestDir::Write(UsrPath(), "");
    EXPECT_TRUE(store->Load());
    EXPECT_EQ(store->GetCount(), 0);
}

TEST_F(PlayerDBaseTest, OnlyWholeRecordsAreLoaded) {
    const std::string two = RecordBytes("alice", 10) + RecordBytes("bob", 20);
    // The count is the file size divided by 137, rounded down: 136 bytes give 0, 274 give 2, 300
    // give 2 with 26 left over, and 411 give 3.
    struct Case {
        std::string file;
        int records;
    } cases[] = {
        {two.substr(0, 136), 0},
        {two, 2},                         // 274 bytes
        {two + std::string(26, 'x'), 2},  // 300 bytes
        {two + RecordBytes("carol", 30), 3},
    };
    for (const auto& c : cases) {
        // Written before CreateStore, since the file is read when the store is created.
        DataTestDir::Write(UsrPath(), c.file);
        PlayerDBase* store = CreateStore();
        ASSERT_EQ(store->GetCount(), c.records) << c.file.size();
        if (c.records >= 2) {
            // The second record is the one checked, as it would be misread if records were taken
            // at a wrong stride.
            EXPECT_EQ(int{store->GetPlayerAt(1)->highScore}, 20);
            EXPECT_STREQ(store->GetPlayerAt(1)->login, "bob");
        }
    }
}

TEST_F(PlayerDBaseTest, LoadedTextsStopAtTheirFirstNulAndAt31Bytes) {
    std::string bytes = RecordBytes("", 0);
    // Fills the whole login field at 1 to 32, so the loader has to cut it to 31 characters and a
    // terminator.
    bytes.replace(1, 32, std::string(32, 'L'));        // no terminator at all
    // The length 6 is given because the text holds a NUL: it writes p, w, NUL, j, u, n at the
    // start of the password field.
    bytes.replace(33, 6, std::string("pw\0junk", 6));  // junk after the terminator
    DataTestDir::Write(UsrPath(), bytes);
    SaveData* record = CreateStore()->GetPlayerAt(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->login), std::string(31, 'L'));
    EXPECT_STREQ(record->password, "pw");
    // This byte was j in the file; it must be cleared on loading, not merely hidden behind the
    // terminator.
    EXPECT_EQ(record->password[3], '\0');
    EXPECT_EQ(record->name[0], '\0');
}

TEST_F(PlayerDBaseTest, NewRecordStartsWithTheStartingValues) {
    PlayerDBase* store = CreateStore();
    // Taken before the insert, so the record's time can be checked to lie between this moment and
    // the end of the test instead of against an exact second.
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    const std::string longLogin(40, 'z');
    SaveData* r = store->InsertPlayer(longLogin, "secret");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->active, 1);
    // Forty characters are cut to 31, and the name starts as the same shortened login.
    EXPECT_EQ(std::string(r->login), std::string(31, 'z'));
    EXPECT_EQ(std::string(r->name), std::string(31, 'z'));
    EXPECT_STREQ(r->password, "secret");
    EXPECT_EQ(int{r->highScore}, 0);
    EXPECT_EQ(int{r->coins}, 0);
    EXPECT_EQ(int{r->lifeItems}, 1);
    EXPECT_EQ(int{r->eraserItems}, 1);
    EXPECT_EQ(int{r->timeItems}, 1);
    EXPECT_EQ(int{r->level}, 1);
    EXPECT_EQ(int{r->avatar}, 1);
    EXPECT_EQ(int{r->lives}, 4);
    EXPECT_EQ(int{r->stamina}, 50);
    EXPECT_GE(int{r->staminaTime}, before);
    EXPECT_LE(int{r->staminaTime}, static_cast<int32_t>(std::time(nullptr)));
}

TEST_F(PlayerDBaseTest, LookUpIsExactAndFindsTheFirstOfTwoEqualLogins) {
    PlayerDBase* store = CreateStore();
    SaveData* first = store->InsertPlayer("Alice", "");
    // A second record with the same login is accepted. The first pointer is still compared below,
    // so inserting must leave earlier records where they are.
    SaveData* second = store->InsertPlayer("Alice", "");
    EXPECT_NE(first, second);
    EXPECT_EQ(store->GetCount(), 2);
    EXPECT_EQ(store->GetPlayerData("Alice"), first);
    // Other case, one letter short, a trailing space and the empty text: none may match.
    for (const char* other : {"alice", "ALICE", "Alic", "Alice ", ""}) {
        EXPECT_EQ(store->GetPlayerData(other), nullptr) << other;
    }
}

TEST_F(PlayerDBaseTest, LoginTellsAWrongPasswordFromAnUnknownLogin) {
    PlayerDBase* store = CreateStore();
    store->InsertPlayer("user2345", "pw1");
    store->InsertPlayer("signin", "");
    struct Case {
        const char* login;
        const char* password;
        int code;
    } cases[] = {
        {"user2345", "pw1", PlayerDBase::kLoginOk},
        {"user2345", "pw2", PlayerDBase::kLoginWrongPassword},
        {"user2345", "", PlayerDBase::kLoginWrongPassword},
        {"signin", "", PlayerDBase::kLoginOk},
        {"User2345", "pw1", PlayerDBase::kLoginUnknown},
        {"nobody", "", PlayerDBase::kLoginUnknown},
    };
    // An empty password passes only for signin, which was stored with one. User2345 with the right
    // password is unknown, not a wrong password, because the login itself has to match first.
    for (const auto& c : cases) {
        EXPECT_EQ(store->Login(c.login, c.password), c.code) << c.login << "/" << c.password;
    }
}

TEST_F(PlayerDBaseTest, UpdateScoreSetsTheHighScoreWithoutSaving) {
    PlayerDBase* store = CreateStore();
    SaveData* r = store->InsertPlayer("p", "");
    EXPECT_EQ(store->UpdateScore("p", 85), r);
    EXPECT_EQ(int{r->highScore}, 85);
    EXPECT_EQ(store->UpdateScore("q", 85), nullptr);
    // Neither the insert nor the score update has written the file; that takes a call to Save.
    EXPECT_FALSE(std::filesystem::exists(UsrPath()));
}

TEST_F(PlayerDBaseTest, SaveThenLoadGivesTheSameRecordsByteForByte) {
    PlayerDBase* store = CreateStore();
    SaveData* a = store->InsertPlayer("alice", "pw");
    a->highScore = 85;
    // A negative number and, next, one with four different bytes: lost signs or swapped byte order
    // would show in the offsets checked below.
    a->coins = -7;
    a->staminaTime = 0x12345678;
    store->InsertPlayer("bob", "");
    store->InsertPlayer("alice", "other");
    ASSERT_TRUE(store->Save());

    const std::string file = DataTestDir::Read(UsrPath());
    // Three records of 137 bytes, 411 in all, with no header or trailer. The duplicate login is
    // saved as a record of its own.
    ASSERT_EQ(file.size(), 3 * kSaveDataSize);
    // The layout on disk: little-endian integers at their fixed offsets.
    EXPECT_EQ(file.substr(1, 6), std::string("alice\0", 6));
    EXPECT_EQ(ReadInt(file, 97), 85);
    EXPECT_EQ(ReadInt(file, 101), -7);
    // The last integer, at 133 to 136, ends exactly at the record's 137 bytes.
    EXPECT_EQ(ReadInt(file, 133), 0x12345678);

    std::vector<SaveData> saved;
    // Copied by value, because CreateStore below destroys the store that owns the records.
    for (int i = 0; i < store->GetCount(); ++i) saved.push_back(*store->GetPlayerAt(i));
    PlayerDBase* reloaded = CreateStore();
    ASSERT_EQ(reloaded->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(reloaded->GetPlayerAt(i), &saved[i], kSaveDataSize), 0) << i;
    }
    ASSERT_TRUE(reloaded->Save());
    // Saving what was just loaded must reproduce the file, so loading and saving lose or change
    // nothing.
    EXPECT_EQ(DataTestDir::Read(UsrPath()), file);
}

TEST_F(PlayerDBaseTest, SaveDropsAPartialTailAndFailsQuietlyWhenUnwritable) {
    // 137 + 4 = 141 bytes: one whole record and a tail that loading ignores, so the save writes
    // 137.
    DataTestDir::Write(UsrPath(), RecordBytes("alice", 1) + "tail");
    PlayerDBase* store = CreateStore();
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(DataTestDir::Read(UsrPath()).size(), kSaveDataSize);

    // A directory in the file's place cannot be opened for writing, even by root.
    std::filesystem::remove(UsrPath());
    std::filesystem::create_directory(UsrPath());
    EXPECT_FALSE(store->Save());
    // A failed save returns false and leaves the records in memory as they were.
    EXPECT_EQ(store->GetCount(), 1);
    EXPECT_STREQ(store->GetPlayerAt(0)->login, "alice");
}

}  // namespace
