/*
 * Gives scene tests a fresh directory, reset process state and a test driver, and shares one
 * service process among the tests of a binary. SetUp builds these in order and TearDown takes them
 * down before deleting the directory. SignInPlayer creates an account both locally and on the
 * service, and StoredRecordOf reads the saved file directly, so a test can compare it with the
 * state in memory.
 */
#include "tests/scenes/SceneFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "data/BookShelf.h"
#include "data/FriendList.h"
#include "data/GameData.h"
#include "data/GiftDataBase.h"
#include "data/MsgList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/SaveData.h"
#include "data/WordStudy.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/PlatformBridge.h"
#include "engine/RecordingSoundBackend.h"
#include "engine/Scene.h"
#include "engine/SoundPlayer.h"
#include "net/AccountCalls.h"
#include "net/WebServiceConfig.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/ProcessState.h"
#include "ui/Sound.h"

namespace {

// No music from an earlier test goes on, and the recording starts empty.
void ResetSound() {
    StopMusic();
    if (auto* recording = eng::SoundPlayer::getInstance()->recording()) recording->clear();
}

}  // namespace

std::string SceneFixture::ServerURL() {
    // Stopped by its destructor when the test binary exits.
    static std::unique_ptr<ServerProcess> server = [] {
        auto process = std::make_unique<ServerProcess>();
        // The lobby tests post messages from strangers to show how the game takes them;
        // the service lets only friends write unless told otherwise.
        process->UseLimits(R"({"chat_to_friends_only": false})");
        // A failed start leaves the pointer null for the rest of the run, and callers then get the
        // dead address below.
        if (!process->Start()) process.reset();
        return process;
    }();
    // Port 1 refuses at once, so a missing server shows as network failures, not hangs.
    return server ? server->baseURL() : std::string("http://127.0.0.1:1");
}

// The service outlives single tests, so names must not repeat: the counter separates logins within
// a process, the process id those of different runs, as in "quiz_4711_3".
std::string SceneFixture::UniqueLogin(const std::string& prefix) {
    static int counter = 0;
    return prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

void SceneFixture::SetUp() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/tesvo-scene-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    eng::FileUtils::getInstance()->setWritablePath(directory);
    // As the launch does: pictures, sounds and tables are found in "Data".
    eng::FileUtils::getInstance()->setResourceDirectory("Data");
    ResetProcessState();
    ResetSound();
    SetServerBaseURL(ServerURL());
    driver = std::make_unique<eng::TestDriver>(854, 480);
}

void SceneFixture::TearDown() {
    driver.reset();
    if (desktopHost) desktopHost->stop();
    desktopHost.reset();
    ResetProcessState();
    // With an error code remove_all reports failure without throwing, so a failed cleanup does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void SceneFixture::StartHost(host::HostConfig config) {
    desktopHost = std::make_unique<host::DesktopHost>(std::move(config));
    desktopHost->start();
}

SaveData* SceneFixture::SignInPlayer(const std::string& login) {
    CreateGameData();
    PlayerInfo::Create();
    PlayerInfo* profile = PlayerInfo::share();
    profile->login = login;
    // The profile and the caller share this one record, so changes a test makes to it are seen
    // through the profile.
    profile->saveData = PlayerDBase::share()->InsertPlayer(login, "");
    EXPECT_TRUE(PlayerDBase::share()->Save());
    EXPECT_EQ(Register(login.c_str()), kSignInOk);
    EXPECT_EQ(phpLogin(login.c_str()), kSignInOk);
    WordStudy::share()->SignIn(login, eng::GameClock().wallSeconds());
    return profile->saveData;
}

SaveData SceneFixture::StoredRecordOf(const std::string& login) const {
    std::ifstream file(directory + "/" + PlayerDBase::kFileName, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    SaveData record{};
    // The file is read as fixed-size records with no header. A shorter rest at the end is ignored,
    // and the first record with the login wins.
    for (size_t at = 0; at + kSaveDataSize <= bytes.size(); at += kSaveDataSize) {
        std::memcpy(&record, bytes.data() + at, kSaveDataSize);
        if (login == record.login) return record;
    }
    // Marks the test as failed but lets it go on with a zeroed record.
    ADD_FAILURE() << "no stored record for " << login;
    return SaveData{};
}

// Converting two opposite corners includes the scale of the node and its parents: a width of 10 at
// scale 0.5 gives 5.
eng::Rect SceneFixture::WorldBox(const eng::Node* node) {
    const eng::Vec2 low = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Size size = node->getContentSize();
    const eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}
