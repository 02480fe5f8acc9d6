// Damaged player files on the phone: a records file ("tesvoOL.usr") that is garbage or cut
// short, a profile file ("tesvoOL.dat") of the wrong size or full of junk, a gift file
// ("tesvoOL.gift") that is short or holds no date. The sign-in still reaches the title screen
// with the statistics the service keeps, the lobby opens, the other players' records survive,
// and the next save writes sound files again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/GlobalFlags.h"
#include "bridge/HostNotifications.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/SaveData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TestText.h"
#include "net/AccountCalls.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MainScene.h"
#include "tests/scenes/QuizFixture.h"
#include "tests/scenes/SceneFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ManualClock.h"
#include "ui/AlertLayer.h"

namespace {

using Bytes = std::vector<unsigned char>;

const char kServiceMirror[] = "1_3_4_40_120_85_1_2_0_5000";

// The same junk on every run.
Bytes Junk(size_t size, unsigned seed) {
    Bytes bytes(size);
    for (unsigned char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    return bytes;
}

Bytes RecordBytes(const SaveData& record) {
    const auto* begin = reinterpret_cast<const unsigned char*>(&record);
    return Bytes(begin, begin + kSaveDataSize);
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A record as the store makes it, with some statistics of its own.
SaveData Record(const std::string& login, int coins) {
    SaveData record{};
    record.active = 1;
    SetSaveDataText(record.login, login.c_str());
    SetSaveDataText(record.name, login.c_str());
    record.coins = coins;
    record.level = 2;
    record.lives = 4;
    record.stamina = 50;
    return record;
}

// A gift file: the date of the last claim, years since 1900, month 0-11, day 1-31.
Bytes Date(int32_t year, int32_t month, int32_t day) {
    const int32_t values[3] = {year, month, day};
    const auto* begin = reinterpret_cast<const unsigned char*>(values);
    return Bytes(begin, begin + sizeof(values));
}

class FaultPlayerFilesTest : public SceneFixture {
protected:
    void WriteFile(const char* name, const Bytes& bytes) const {
        std::ofstream file(directory + "/" + name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadFile(const char* name) const {
        std::ifstream file(directory + "/" + name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // The records the file holds, by login.
    std::vector<std::string> StoredLogins() const {
        const Bytes bytes = ReadFile(PlayerDBase::kFileName);
        std::vector<std::string> logins;
        for (size_t at = 0; at + kSaveDataSize <= bytes.size(); at += kSaveDataSize) {
            SaveData record;
            std::memcpy(&record, bytes.data() + at, kSaveDataSize);
            record.login[kSaveDataTextMax] = '\0';
            logins.push_back(record.login);
        }
        return logins;
    }
    // Statistics kept on the service for `login`, stored from another phone.
    void StoreOnService(const std::string& login, const char* mirror) {
        const std::string own = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(directory + "/other_phone");
        ASSERT_EQ(Register(login.c_str()), kSignInOk);
        ASSERT_EQ(phpLogin(login.c_str()), kSignInOk);
        SetValue(mirror);
        eng::FileUtils::getInstance()->setWritablePath(own);
    }
    // Starts the game as the login scene does, with `hostId` reported by the host (none
    // when empty), and lets the checks run until `seconds` have passed.
    void StartGame(const std::string& hostId, double seconds = 2.1) {
        if (!hostId.empty())
            Java_com_quorlane_tesvorika_tesvorika_SetUserID(nullptr, nullptr, hostId.c_str());
        driver->runScene(LoginScene::scene());
        driver->step();
        driver->stepSeconds(seconds);
        driver->step();
    }
    bool OnTitleScreen() const { return RunningLayer<MainScene>() != nullptr; }
    // Opens the lobby the way the title's start does; its name on the info bar, or a note.
    std::string OpenLobbyName() {
        driver->runScene(GameMainScene::scene());
        driver->step();
        GameMainScene* lobby = RunningLayer<GameMainScene>();
        if (!lobby) return "<no lobby>";
        const std::vector<std::string> texts =
            eng::TestText::allLabelTexts(eng::TestDriver::findFrom(
                lobby, {GameMainScene::kTagMainMenu, GameMainScene::kTagInfoBar}));
        return texts.empty() ? "<no name>" : texts.front();
    }
};

struct DamagedRecords {
    const char* what;
    // The records file, made from the player's login and another player's record.
    std::function<Bytes(const std::string& login, const Bytes& other)> file;
    bool otherSurvives;
    // ctest lists a case by what it is.
    friend void PrintTo(const DamagedRecords& c, std::ostream* out) { *out << c.what; }
};
const DamagedRecords kDamagedRecords[] = {
    {"junk throughout", [](const std::string&, const Bytes&) { return Junk(3 * 137 + 50, 7); },
     false},
    {"empty", [](const std::string&, const Bytes&) { return Bytes(); }, false},
    {"the player's record cut short",
     [](const std::string& login, const Bytes& other) {
         Bytes own = RecordBytes(Record(login, 999));
         own.resize(100);
         return Joined({other, own});
     },
     true},
    {"junk in every field of the player's record but the login",
     [](const std::string& login, const Bytes& other) {
         Bytes own = Junk(kSaveDataSize, 11);
         std::memset(own.data() + 1, 0, 32);
         std::memcpy(own.data() + 1, login.data(), login.size());
         return Joined({own, other});
     },
     true},
};

class FaultDamagedRecordsTest : public FaultPlayerFilesTest,
                                public ::testing::WithParamInterface<DamagedRecords> {};

TEST_P(FaultDamagedRecordsTest, ADamagedRecordsFileStillSignsInWithTheServicesStatistics) {
    const DamagedRecords& c = GetParam();
    const std::string login = UniqueLogin("damaged");
    const std::string otherLogin = UniqueLogin("sibling");
    StoreOnService(login, kServiceMirror);
    WriteFile(PlayerDBase::kFileName, c.file(login, RecordBytes(Record(otherLogin, 77))));

    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    const SaveData* record = PlayerInfo::share()->saveData;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(PlayerInfo::MirrorText(*record), kServiceMirror);

    // The lobby credits the stamina missed since 5000 s and saves the record.
    EXPECT_FALSE(OpenLobbyName().empty());
    ASSERT_NE(RunningLayer<GameMainScene>(), nullptr);
    EXPECT_EQ(ReadFile(PlayerDBase::kFileName).size() % kSaveDataSize, 0u);
    const std::vector<std::string> stored = StoredLogins();
    EXPECT_NE(std::find(stored.begin(), stored.end(), login), stored.end());
    EXPECT_EQ(std::find(stored.begin(), stored.end(), otherLogin) != stored.end(), c.otherSurvives);
    PlayerDBase::Destroy();
    PlayerDBase::Create();
    const SaveData* reloaded = PlayerDBase::share()->GetPlayerData(login);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(+reloaded->coins, 120);
    EXPECT_EQ(+reloaded->highScore, 85);
    EXPECT_EQ(+reloaded->stamina, 50);
}
INSTANTIATE_TEST_SUITE_P(Files, FaultDamagedRecordsTest, ::testing::ValuesIn(kDamagedRecords),
                         CaseName());

// An account the service has no statistics for yet, so the local numbers stand.
struct ExtremeRecord {
    const char* what;
    int32_t value;
    // ctest lists a case by what it is.
    friend void PrintTo(const ExtremeRecord& c, std::ostream* out) { *out << c.what; }
};
const ExtremeRecord kExtremeRecords[] = {{"lowest", INT32_MIN}, {"highest", INT32_MAX}};

class FaultExtremeRecordTest : public FaultPlayerFilesTest,
                               public ::testing::WithParamInterface<ExtremeRecord> {};

TEST_P(FaultExtremeRecordTest, ARecordOfExtremeNumbersIsPlayedWithoutHarm) {
    const ExtremeRecord& c = GetParam();
    const std::string login = UniqueLogin("extreme");
    SaveData record = Record(login, c.value);
    record.highScore = record.lifeItems = record.eraserItems = record.timeItems = c.value;
    record.level = record.avatar = record.lives = record.stamina = c.value;
    record.staminaTime = c.value;
    WriteFile(PlayerDBase::kFileName, RecordBytes(record));
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    EXPECT_NE(OpenLobbyName(), "<no lobby>");
    // Two minutes of stamina checks, then the first mission.
    driver->step(2 * 40);
    GameMainScene* lobby = RunningLayer<GameMainScene>();
    ASSERT_NE(lobby, nullptr);
    driver->tapNode(
        eng::TestDriver::findFrom(lobby, {GameMainScene::kTagMap, GameMainScene::kTagFirstStar}));
    driver->step(2);
    // Started, or refused for want of stamina.
    EXPECT_TRUE(RunningLayer<GameScene>() || RunningLayer<GameMainScene>());
    // The stamina clock was brought up to now, not past it.
    if (c.value == INT32_MIN) {
        EXPECT_LE(+PlayerInfo::share()->saveData->staminaTime,
                  static_cast<int64_t>(std::time(nullptr)));
    }
}
INSTANTIATE_TEST_SUITE_P(Numbers, FaultExtremeRecordTest, ::testing::ValuesIn(kExtremeRecords),
                         CaseName());

TEST_F(FaultPlayerFilesTest, ANameThatIsNoTextIsShownWithoutHarm) {
    const std::string login = UniqueLogin("garbled");
    Bytes own = RecordBytes(Record(login, 5));
    // No terminator and no valid UTF-8 in the display name.
    std::memset(own.data() + 65, 0xC3, 32);
    WriteFile(PlayerDBase::kFileName, own);
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    EXPECT_EQ(std::strlen(PlayerInfo::share()->saveData->name), kSaveDataTextMax);
    EXPECT_NE(OpenLobbyName(), "<no lobby>");
}

struct DamagedProfile {
    const char* what;
    Bytes file;
    // ctest lists a case by what it is.
    friend void PrintTo(const DamagedProfile& c, std::ostream* out) { *out << c.what; }
};
const DamagedProfile kDamagedProfiles[] = {
    {"one byte short", Junk(kSaveDataSize - 1, 3)},
    {"one byte long", Junk(kSaveDataSize + 1, 4)},
    {"empty", Bytes()},
    {"junk of the right size", Junk(kSaveDataSize, 5)},
};

class FaultDamagedProfileTest : public FaultPlayerFilesTest,
                                public ::testing::WithParamInterface<DamagedProfile> {};

TEST_P(FaultDamagedProfileTest, ADamagedProfileFileGivesWayToTheHostsId) {
    const DamagedProfile& c = GetParam();
    WriteFile("tesvoOL.dat", c.file);
    const std::string login = UniqueLogin("profile");
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    EXPECT_EQ(PlayerInfo::share()->login, login);
    // The first sign-in of the account rewrote the profile whole.
    const Bytes rewritten = ReadFile("tesvoOL.dat");
    ASSERT_EQ(rewritten.size(), kSaveDataSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rewritten.data() + 1)), login);
}
INSTANTIATE_TEST_SUITE_P(Files, FaultDamagedProfileTest, ::testing::ValuesIn(kDamagedProfiles),
                         CaseName());

TEST_F(FaultPlayerFilesTest, AJunkProfileWithoutAHostIdEndsInANoticeNotACrash) {
    // The fifth check signs in with the profile's login: 31 bytes that are no text.
    Bytes junk(kSaveDataSize, 0xFF);
    WriteFile("tesvoOL.dat", junk);
    StartGame("", 26.1);
    // The service refuses such a name, so the account is refused after its registration.
    EXPECT_FALSE(OnTitleScreen());
    LoginScene* scene = RunningLayer<LoginScene>();
    ASSERT_NE(scene, nullptr);
    auto* notice = dynamic_cast<AlertLayer*>(scene->getChildByTag(LoginScene::kTagNotice));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "网络出现故障，无法进入游戏。");
}

// The gift file, read when the profile is; the quiz's gift panel decides from it.
class FaultGiftFileTest : public QuizFixture {
protected:
    ManualClock clock;
    void WriteGiftFile(const Bytes& bytes) const {
        std::ofstream file(directory + "/tesvoOL.gift", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

struct GiftFile {
    const char* what;
    Bytes file;
    bool claimable;
    // ctest lists a case by what it is.
    friend void PrintTo(const GiftFile& c, std::ostream* out) { *out << c.what; }
};
const GiftFile kGiftFiles[] = {
    {"cut short", Bytes(5, 0x7F), true},
    {"junk far in the future", Bytes(12, 0x7F), true},
    {"junk before any date", Bytes(12, 0xFF), true},
    {"month and day out of the calendar", Date(126, 40, 99), true},
    {"today with bytes after it", Joined({Date(126, 4, 20), Bytes(4, 0x55)}), false},
};

class FaultGiftFileCasesTest : public FaultGiftFileTest,
                               public ::testing::WithParamInterface<GiftFile> {};

TEST_P(FaultGiftFileCasesTest, AGiftFileWithoutADateLeavesTodaysGiftToClaim) {
    clock.SetDate(126, 4, 20);
    const GiftFile& c = GetParam();
    EXPECT_TRUE(profile().Save(false));
    WriteGiftFile(c.file);
    EXPECT_TRUE(profile().Load(false));
    StartQuiz();
    quiz()->menuCallbackRank(nullptr);
    const eng::Node* claim = Control("claim");
    EXPECT_EQ(claim != nullptr, c.claimable);
    if (!claim) return;
    Tap(claim);
    // The claim writes today's date as a whole gift file.
    std::ifstream file(directory + "/tesvoOL.gift", std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, Date(126, 4, 20));
}
INSTANTIATE_TEST_SUITE_P(Files, FaultGiftFileCasesTest, ::testing::ValuesIn(kGiftFiles),
                         CaseName());

}  // namespace
