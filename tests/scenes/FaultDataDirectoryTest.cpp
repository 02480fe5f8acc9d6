// A data directory that takes no writes: read-only, impossible to create, or out of room in
// the middle of a save. The game still signs in and plays, and the files already there stay
// whole, so the next start finds what the last good save wrote.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bridge/GlobalFlags.h"
#include "bridge/HostNotifications.h"
#include "data/FriendList.h"
#include "data/GameData.h"
#include "data/GiftDataBase.h"
#include "data/MsgList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/SaveData.h"
#include "engine/FileUtils.h"
#include "engine/TestText.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MainScene.h"
#include "tests/scenes/SceneFixture.h"
#include "tests/support/ProcessState.h"
#include "ui/AlertLayer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The files whose bytes the tests compare before and after a failed save; PlayerFiles() reads
// exactly these.
const char* const kPlayerFiles[] = {"tesvoOL.usr", "tesvoOL.dat", "tesvoOL.gift"};

// Reads the attribute flags, changes the one bit and writes them back, so the file's other
// attributes survive. False means the path could not be opened or the file system or the caller's
// rights refused the change; callers here ignore it and ask holds() instead.
bool SetImmutable(const std::string& path, bool immutable) {
    // Read access is enough for the flag calls, and it lets the same function take a directory,
    // which cannot be opened for writing.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// Creates a file for real instead of reading mode bits, because the super-user passes those bits
// whatever they say. The probe is removed again, so a directory that does take files is left as it
// was.
bool TakesNewFiles(const std::string& directory) {
    const std::string probe = directory + "/.probe";
    const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

// Opens without O_CREAT or O_TRUNC, so the check neither makes a file nor empties one. An empty
// list counts as not writable.
bool AnyWritable(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const int fd = open(file.c_str(), O_WRONLY);
        if (fd >= 0) {
            close(fd);
            return true;
        }
    }
    return false;
}

// Closes a directory to new files, and with `filesToo` its files to writing, for this
// process: permissions first, and where they do not bind (the super-user) the immutable
// attribute. Undone by the destructor.
class ReadOnlyDirectory {
public:
    // The entries are listed in both modes, since the destructor walks the same list to restore
    // them. Only one level is listed.
    ReadOnlyDirectory(std::string directory, bool filesToo)
        : directory_(std::move(directory)), filesToo_(filesToo) {
        for (const auto& entry : fs::directory_iterator(directory_)) {
            files_.push_back(entry.path().string());
            if (filesToo_) chmod(entry.path().c_str(), 0444);
        }
        // Read and search rights stay, so existing files can still be found and opened by name;
        // only adding and removing entries is refused.
        chmod(directory_.c_str(), 0555);
        // An ordinary user is done here. For the super-user the permissions change nothing, so the
        // attribute has to follow.
        if (holds()) return;
        // An immutable directory only freezes its list of entries; a file inside could still be
        // written, so each one needs the attribute itself.
        if (filesToo_)
            for (const std::string& file : files_) SetImmutable(file, true);
        SetImmutable(directory_, true);
    }
    // The attribute has to go first: the mode of an immutable file cannot be changed, so a chmod
    // before that would fail. The modes end at 0755 and 0644, not at remembered values.
    ~ReadOnlyDirectory() {
        SetImmutable(directory_, false);
        for (const std::string& file : files_) SetImmutable(file, false);
        chmod(directory_.c_str(), 0755);
        for (const std::string& file : files_) chmod(file.c_str(), 0644);
    }
    // Tries the operations themselves, so the answer is right for any user and file system. Tests
    // skip when it is false.
    bool holds() const {
        return !TakesNewFiles(directory_) && (!filesToo_ || !AnyWritable(files_));
    }

private:
    std::string directory_;
    bool filesToo_;
    std::vector<std::string> files_;
};

// Regular files may not grow beyond `bytes` while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Must come before the limit is lowered. By default this signal ends the process; ignored,
        // a write past the limit simply fails with an error, which is what the save code has to
        // handle.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before_;
        // Only the soft limit moves. Lowering the hard one as well could not be undone by an
        // ordinary user.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit before_{};
    void (*previousHandler_)(int) = nullptr;
};

class FaultDataDirectoryTest : public SceneFixture {
protected:
    // The directory is opened again before the base class tears down, also when an ASSERT or a
    // skip ended the test early.
    void TearDown() override {
        readOnly.reset();
        SceneFixture::TearDown();
    }
    // Starts the game as the launch does, the host reporting `login`, and waits for the
    // first check's sign-in.
    void StartGame(const std::string& login) {
        Java_com_quorlane_tesvorika_tesvorika_SetUserID(nullptr, nullptr, login.c_str());
        driver->runScene(LoginScene::scene());
        driver->step();
        driver->stepSeconds(2.1);
        driver->step();
    }
    // Ends the run as quitting does: nothing of it stays in memory but the files.
    void QuitGame() {
        // The driver goes before the game data, and a fresh one is ready for the next StartGame().
        // Clearing the two globals keeps the old sign-in from carrying over.
        driver.reset();
        DestroyGameData();
        loginSuccess = false;
        userID[0] = '\0';
        driver = std::make_unique<eng::TestDriver>(854, 480);
    }
    bool OnTitleScreen() const { return RunningLayer<MainScene>() != nullptr; }
    GameMainScene* OpenLobby() {
        driver->runScene(GameMainScene::scene());
        driver->step();
        return RunningLayer<GameMainScene>();
    }
    void Tap(const eng::Node* node) {
        EXPECT_NE(node, nullptr);
        driver->tapNode(node);
        driver->step();
    }
    eng::Node* LobbyNode(const std::vector<int>& path) const {
        return eng::TestDriver::findFrom(RunningLayer<GameMainScene>(), path);
    }
    std::string ShownCoins() const {
        return eng::TestText::labelText(
            LobbyNode({GameMainScene::kTagMainMenu, GameMainScene::kTagInfoBar,
                       GameMainScene::kTagCoinsLabel}));
    }
    // Buys the life items (400 coins) in the lobby's mall.
    void BuyLifeItems() {
        Tap(LobbyNode({GameMainScene::kTagMainMenu, GameMainScene::kTagFirstTab + 3}));
        Tap(LobbyNode({GameMainScene::kTagMall, GameMainScene::kTagFirstMallItem}));
    }
    // A file that cannot be opened reads as empty, so the map has an entry for each name.
    std::map<std::string, Bytes> PlayerFiles() const {
        std::map<std::string, Bytes> files;
        for (const char* name : kPlayerFiles) {
            std::ifstream file(directory + "/" + name, std::ios::binary);
            files[name] =
                Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        }
        return files;
    }

    std::unique_ptr<ReadOnlyDirectory> readOnly;
};

TEST_F(FaultDataDirectoryTest, AReadOnlyDirectoryLetsAReturningPlayerPlayAndKeepsTheFiles) {
    const std::string login = UniqueLogin("readonly");
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    // Enough for one purchase: 500 - 400 leaves the "x100" checked below.
    PlayerInfo::share()->saveData->coins = 500;
    EXPECT_TRUE(PlayerDBase::share()->Save());
    EXPECT_TRUE(PlayerInfo::share()->Save(true));
    QuitGame();
    const std::map<std::string, Bytes> before = PlayerFiles();

    readOnly = std::make_unique<ReadOnlyDirectory>(directory, true);
    if (!readOnly->holds()) GTEST_SKIP() << "this machine cannot make a directory read-only";
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    EXPECT_EQ(+PlayerInfo::share()->saveData->coins, 500);
    ASSERT_NE(OpenLobby(), nullptr);
    BuyLifeItems();
    EXPECT_EQ(ShownCoins(), "x100");
    EXPECT_EQ(+PlayerInfo::share()->saveData->lifeItems, 3);
    Tap(LobbyNode({GameMainScene::kTagMainMenu, GameMainScene::kTagFirstTab}));
    Tap(LobbyNode({GameMainScene::kTagMap, GameMainScene::kTagFirstStar}));
    driver->step();
    EXPECT_NE(RunningLayer<GameScene>(), nullptr);

    readOnly.reset();
    EXPECT_TRUE(PlayerFiles() == before) << "the player files changed";
}

TEST_F(FaultDataDirectoryTest, ADirectoryClosedToNewFilesStillTakesSavesInItsFiles) {
    const std::string login = UniqueLogin("closed");
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    PlayerInfo::share()->saveData->coins = 500;
    EXPECT_TRUE(PlayerDBase::share()->Save());
    EXPECT_TRUE(PlayerInfo::share()->Save(true));
    QuitGame();

    // The files stay writable and only new names are refused, so a save that depends on creating a
    // file beside the old one would fail here.
    readOnly = std::make_unique<ReadOnlyDirectory>(directory, false);
    if (!readOnly->holds()) GTEST_SKIP() << "this machine cannot close a directory";
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    ASSERT_NE(OpenLobby(), nullptr);
    BuyLifeItems();
    readOnly.reset();
    QuitGame();
    // QuitGame() dropped the records in memory, so what is found next was loaded from the file.
    PlayerDBase::Create();
    const SaveData* stored = PlayerDBase::share()->GetPlayerData(login);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(+stored->coins, 100);
    EXPECT_EQ(+stored->lifeItems, 3);
}

TEST_F(FaultDataDirectoryTest, ADirectoryThatCannotBeMadeStillLetsANewPlayerIn) {
    // A regular file in the middle of the path makes creating the directory fail even for the
    // super-user, so this test needs no skip.
    std::ofstream(directory + "/blocker") << "a file where the data directory should go";
    eng::FileUtils::getInstance()->setWritablePath(directory + "/blocker/data");
    StartGame(UniqueLogin("homeless"));
    ASSERT_TRUE(OnTitleScreen());
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(LobbyNode({GameMainScene::kTagMap, GameMainScene::kTagFirstStar}));
    driver->step();
    EXPECT_NE(RunningLayer<GameScene>(), nullptr);
    EXPECT_EQ(+PlayerInfo::share()->saveData->stamina, 40);
}

TEST_F(FaultDataDirectoryTest, ASaveThatRunsOutOfRoomLeavesTheLastGoodFilesWhole) {
    // Another player shares the phone, so the records file is two records long.
    const std::string other = UniqueLogin("sibling");
    StartGame(other);
    ASSERT_TRUE(OnTitleScreen());
    QuitGame();
    const std::string login = UniqueLogin("cramped");
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    PlayerInfo::share()->saveData->coins = 500;
    PlayerInfo::share()->newbieGuide = false;
    EXPECT_TRUE(PlayerDBase::share()->Save());
    EXPECT_TRUE(PlayerInfo::share()->Save(true));
    // Taken before the lobby opens, so opening it must leave the files alone too.
    const std::map<std::string, Bytes> before = PlayerFiles();
    ASSERT_EQ(before.at("tesvoOL.usr").size(), 2 * kSaveDataSize);

    ASSERT_NE(OpenLobby(), nullptr);
    {
        // Room for less than a record.
        FileSizeLimit full(100);
        BuyLifeItems();
    }
    EXPECT_EQ(ShownCoins(), "x100");
    // The screen shows 100 coins while the files still hold the save made with 500.
    EXPECT_TRUE(PlayerFiles() == before) << "the player files changed";

    // The next start still finds both players and the profile as last saved.
    QuitGame();
    StartGame(login);
    ASSERT_TRUE(OnTitleScreen());
    // The other player's record shows that the whole file was kept, not just the record of whoever
    // was playing.
    EXPECT_NE(PlayerDBase::share()->GetPlayerData(other), nullptr);
    EXPECT_FALSE(PlayerInfo::share()->newbieGuide);
}

}  // namespace
