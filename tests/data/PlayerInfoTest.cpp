/*
 * Writes, reloads and compares the player profile through real files in a per-test directory, and
 * checks the text form of the save record. A profile is a fixed-size image with the guide flag at
 * byte 0, the login at byte 1 and the password at byte 33; the gift date sits in a second file of
 * three integers. The fixture rebuilds the PlayerInfo singleton for each test, while the host's
 * userID is a global that outlives it and has to be blanked by hand. The mirror tests need
 * neither, since they call static functions on a sample record.
 */
#include "data/PlayerInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "bridge/GlobalFlags.h"
#include "engine/FileUtils.h"
#include "tests/data/DataTestDir.h"
#include "tests/support/SampleSaveData.h"

namespace {

// sizeof gives the whole buffer only because userID is an array; snprintf cuts a longer id to fit
// and still ends it with a zero.
void SetHostUserID(const char* id) {
    std::snprintf(userID, sizeof(userID), "%s", id);
}

// A profile file image: guide flag, login and password at their offsets, the rest zero.
std::string ProfileBytes(bool guide, const std::string& login, const std::string& password) {
    std::string bytes(kSaveDataSize, '\0');
    bytes[0] = guide ? 1 : 0;
    // Each replace overwrites as many bytes as it inserts, so the image keeps its size. A 31-byte
    // login fills bytes 1 to 31 and leaves byte 32 as its closing zero.
    bytes.replace(1, login.size(), login);
    bytes.replace(33, password.size(), password);
    return bytes;
}

std::string GiftBytes(int32_t year, int32_t month, int32_t day) {
    // The file holds the integers exactly as they lie in memory, 12 bytes in the host's byte
    // order.
    int32_t values[3] = {year, month, day};
    return std::string(reinterpret_cast<const char*>(values), sizeof(values));
}

class PlayerInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHostUserID("");
        // Destroy comes first so that Create builds a fresh instance even if one was left behind.
        PlayerInfo::Destroy();
        ASSERT_TRUE(PlayerInfo::Create());
        ASSERT_TRUE(PlayerInfo::Create()) << "a second Create also succeeds";
        info = PlayerInfo::share();
    }
    void TearDown() override {
        PlayerInfo::Destroy();
        SetHostUserID("");
    }
    // Stands in for a restart of the program: what survives has to come from disk. The old
    // instance is gone afterwards, so a test that goes on using info must assign the result to it.
    PlayerInfo* Reloaded() {
        PlayerInfo::Destroy();
        PlayerInfo::Create();
        return PlayerInfo::share();
    }

    DataTestDir dir;
    PlayerInfo* info = nullptr;
};

TEST_F(PlayerInfoTest, FirstLaunchTakesTheHostUserIDCutTo31BytesOfWholeCharacters) {
    std::string chinese;
    for (int i = 0; i < 11; ++i) chinese += "\xe7\x94\xa8";  // eleven three-byte characters
    // Eleven characters are 33 bytes. Ten fit in 31 as 30 bytes; after "u" ten still fit, 1 + 30 =
    // 31; after "uu" a tenth would need 2 + 30 = 32, so nine remain, 27 bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"", ""},
        {std::string(40, 'u'), std::string(31, 'u')},
        {chinese, chinese.substr(0, 30)},
        {"u" + chinese, "u" + chinese.substr(0, 30)},
        {"uu" + chinese, "uu" + chinese.substr(0, 27)},
    };
    for (const auto& c : cases) {
        info = Reloaded();
        // The id is set after the instance exists and still counts, so it is Load that reads it.
        SetHostUserID(c.first.c_str());
        // False reports that no profile was found, yet Load has still filled in the login.
        EXPECT_FALSE(info->Load(false)) << "no profile file yet";
        EXPECT_EQ(info->login, c.second);
        EXPECT_TRUE(info->newbieGuide);
        EXPECT_EQ(info->cheerFriend, -1);
        EXPECT_EQ(info->saveData, nullptr);
    }
}

TEST_F(PlayerInfoTest, HostUserIDWinsOverTheStoredLogin) {
    DataTestDir::Write(dir.Writable("tesvoOL.dat"), ProfileBytes(false, "user2345", "pw"));
    DataTestDir::Write(dir.Writable("tesvoOL.gift"), GiftBytes(114, 9, 27));
    SetHostUserID("abc");
    EXPECT_TRUE(info->Load(false));
    EXPECT_EQ(info->login, "abc");
    EXPECT_EQ(info->password, "pw");
    EXPECT_FALSE(info->newbieGuide);
    EXPECT_EQ(info->giftDate.year, 114);
    EXPECT_EQ(info->giftDate.month, 9);
    EXPECT_EQ(info->giftDate.day, 27);
}

TEST_F(PlayerInfoTest, ProfileFilesOfAnotherSizeAreIgnored) {
    DataTestDir::Write(dir.Writable("tesvoOL.gift"), GiftBytes(114, 9, 27));
    // One byte too few, one too many, and an empty file.
    for (size_t size : {size_t(136), size_t(138), size_t(0)}) {
        std::string bytes = ProfileBytes(false, "user2345", "pw");
        // Only zeros at the tail are cut or added for 136 and 138, so the length alone is what
        // makes Load refuse them.
        bytes.resize(size, '\0');
        DataTestDir::Write(dir.Writable("tesvoOL.dat"), bytes);
        info = Reloaded();
        EXPECT_FALSE(info->Load(false)) << size;
        EXPECT_EQ(info->login, "") << size;
        EXPECT_TRUE(info->newbieGuide) << size;
        EXPECT_EQ(info->giftDate.year, 0) << "the gift file is not read either";
    }
}

TEST_F(PlayerInfoTest, SaveThenLoadRestoresTheProfileExactly) {
    info->newbieGuide = false;
    info->login = "user2345";
    // 31 bytes fill 33 to 63, and byte 64 stays zero to end the string.
    info->password = std::string(40, 'p');  // cut to 31 on disk
    info->giftDate = {115, 0, 5};
    EXPECT_TRUE(info->Save(false));

    std::string profile = DataTestDir::Read(dir.Writable("tesvoOL.dat"));
    ASSERT_EQ(profile.size(), kSaveDataSize);
    EXPECT_EQ(profile, ProfileBytes(false, "user2345", std::string(31, 'p')))
        << "bytes 65 to 136 are zero";
    EXPECT_EQ(DataTestDir::Read(dir.Writable("tesvoOL.gift")), GiftBytes(115, 0, 5));

    // Without a new instance the checks below would see the values assigned above, with the
    // password still 40 long.
    info = Reloaded();
    EXPECT_TRUE(info->Load(false));
    EXPECT_FALSE(info->newbieGuide);
    EXPECT_EQ(info->login, "user2345");
    EXPECT_EQ(info->password, std::string(31, 'p'));
    EXPECT_EQ(info->giftDate.year, 115);
    EXPECT_EQ(info->giftDate.month, 0);
    EXPECT_EQ(info->giftDate.day, 5);
}

// The launch switches the missing-file notice off; reading the profile must not switch it
// back on (it once did, after every read of the profile files).
TEST_F(PlayerInfoTest, LoadingTheProfileLeavesTheNoticeSwitchAlone) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const bool before = files->isPopupNotify();
    files->setPopupNotify(false);
    EXPECT_FALSE(Reloaded()->Load(false));  // no profile yet
    EXPECT_FALSE(files->isPopupNotify());
    // FileUtils is shared by the whole test program, so the switch goes back to its earlier state.
    // The checks above are EXPECTs, which let a failing test still reach this line.
    files->setPopupNotify(before);
}

TEST_F(PlayerInfoTest, AShortGiftFileKeepsTheGiftDate) {
    DataTestDir::Write(dir.Writable("tesvoOL.dat"), ProfileBytes(true, "a", ""));
    // 11 of the 12 bytes: year and month are complete, but neither is taken over. Load still
    // succeeds, because only the profile decides its result.
    DataTestDir::Write(dir.Writable("tesvoOL.gift"), GiftBytes(114, 9, 27).substr(0, 11));
    info->giftDate = {1, 2, 3};
    EXPECT_TRUE(info->Load(false));
    EXPECT_EQ(info->giftDate.year, 1);
    EXPECT_EQ(info->giftDate.day, 3);
}

TEST(PlayerInfoMirrorTest, MirrorTextListsTheStatisticsInMirrorOrder) {
    EXPECT_EQ(PlayerInfo::MirrorText(SampleSaveData()), "1_3_4_40_120_85_1_2_0_5000");
    SaveData negative = SampleSaveData();
    // Coins are the fifth number, so only 120 changes, and the minus sign is kept.
    negative.coins = -7;
    EXPECT_EQ(PlayerInfo::MirrorText(negative), "1_3_4_40_-7_85_1_2_0_5000");
}

// Numbers are stored as they are read, so those before the mismatch stay applied: "9_8_x_6"
// changes the first two, and the 6 is never reached. A space is no separator, and a number too
// large for 32 bits ends the reading without touching its field.
TEST(PlayerInfoMirrorTest, ApplyingAMirrorTextStopsAtTheFirstPartThatDoesNotMatch) {
    struct Case {
        const char* text;
        std::string expected;  // the record's mirror text afterwards
    } cases[] = {
        {"0_5", "0_5_4_40_120_85_1_2_0_5000"},
        {"", "1_3_4_40_120_85_1_2_0_5000"},
        {"9_8_7_6_5_4_3_2_1_99999", "9_8_7_6_5_4_3_2_1_99999"},
        {"9_8_x_6", "9_8_4_40_120_85_1_2_0_5000"},
        {"9 8", "9_3_4_40_120_85_1_2_0_5000"},
        {"9_99999999999_1", "9_3_4_40_120_85_1_2_0_5000"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so the fields a text does not reach show the sample's
        // values.
        SaveData record = SampleSaveData();
        PlayerInfo::ApplyMirrorText(c.text, record);
        EXPECT_EQ(PlayerInfo::MirrorText(record), c.expected) << c.text;
    }
}

}  // namespace
