/*
 * Puts a signed-in player in front of the lobby and gives tests ways to press its buttons, find
 * its dialogs and read what was saved. SetUp fills `login` and `player`; OpenLobby must then run
 * before the helpers that search the lobby, because it sets the `lobby` pointer they start from.
 * The service helpers share one session: they sign in as the other player, act, and sign in as
 * `login` again, so that later calls act for the player.
 */
#include "tests/scenes/GameMainSceneFixture.h"

#include "data/PlayerDBase.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TableView.h"
#include "engine/TableViewCell.h"
#include "net/AccountCalls.h"
#include "net/ChatCalls.h"
#include "net/FriendCalls.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameMainSceneFriendSource.h"
#include "ui/AlertLayer.h"

void GameMainSceneFixture::SetUp() {
    SceneFixture::SetUp();
    // The lobby is laid out from its pictures' sizes, as the game finds them.
    previousResourceDirectory = eng::FileUtils::getInstance()->getResourceDirectory();
    eng::FileUtils::getInstance()->setResourceDirectory("Data");
    now = std::time(nullptr);
    // The counter is static and outlives a scene, so it is reset here and again in TearDown; a
    // value left by one test would shift the next one's message check.
    GameMainScene::SetFrameCounter(0);
    login = UniqueLogin("lobby");
    player = SignInPlayer(login);
    ASSERT_NE(player, nullptr);
    // The same moment as the lobby's clock, so no stamina time has passed until a test moves
    // `now`.
    player->staminaTime = static_cast<int32_t>(now);
    host::HostConfig config;
    config.storeReplyDelayMs = 20;
    StartHost(config);
}

void GameMainSceneFixture::TearDown() {
    // Dropped before the base class takes the scene down; from here Dialog and CellMenu give null
    // instead of following an old pointer.
    lobby = nullptr;
    SceneFixture::TearDown();
    GameMainScene::SetFrameCounter(0);
    eng::FileUtils::getInstance()->setResourceDirectory(previousResourceDirectory);
}

GameMainScene* GameMainSceneFixture::OpenLobby() {
    driver->runScene(GameMainScene::scene());
    // The scene takes over during this step, so the running layer is looked up only afterwards.
    driver->step();
    lobby = RunningLayer<GameMainScene>();
    return lobby;
}

void GameMainSceneFixture::Tap(const eng::Node* node) {
    EXPECT_NE(node, nullptr);
    driver->tapNode(node);
    driver->step();
}

eng::Node* GameMainSceneFixture::MainMenuItem(int tag) const {
    return eng::TestDriver::findFrom(lobby, {GameMainScene::kTagMainMenu, tag});
}

eng::Node* GameMainSceneFixture::MusicSwitch() const {
    for (eng::Node* item : lobby->mainMenu()->getChildren()) {
        if (item->getChildByTag(GameMainScene::kTagSwitchPicture) && item->getTag() == -1)
            return item;
    }
    return nullptr;
}

AlertLayer* GameMainSceneFixture::Dialog(int tag) const {
    return lobby ? lobby->getChildByTagAs<AlertLayer>(tag) : nullptr;
}

bool GameMainSceneFixture::Answer(int tag, int button) {
    eng::Node* item = eng::TestDriver::findFrom(Dialog(tag), {AlertLayer::kTagMenu, button});
    if (!item) return false;
    Tap(item);
    return true;
}

eng::Menu* GameMainSceneFixture::CellMenu(int tableTag, unsigned cell) const {
    eng::TableView* table = lobby ? lobby->table(tableTag) : nullptr;
    eng::TableViewCell* row = table ? table->cellAtIndex(cell) : nullptr;
    return row ? row->getChildByTagAs<eng::Menu>(FriendListViewSource::kTagCellMenu) : nullptr;
}

// Two friends share a cell, so friend 5 is looked for in cell 2. The button is recognised by its
// user int, which holds the index in the whole list, not the place within the cell.
eng::MenuItem* GameMainSceneFixture::FriendButton(int tableTag, int index) const {
    eng::Menu* menu = CellMenu(tableTag, static_cast<unsigned>(index / 2));
    if (!menu) return nullptr;
    for (eng::Node* child : menu->getChildren()) {
        if (child->getUserInt() == index) return static_cast<eng::MenuItem*>(child);
    }
    return nullptr;
}

void GameMainSceneFixture::SignInAs(const std::string& who) {
    EXPECT_EQ(phpLogin(who.c_str()), kSignInOk) << who;
}

// The other player files the request, so it ends up waiting for the player's own answer.
void GameMainSceneFixture::RequestFriendship(const std::string& other) {
    Register(other.c_str());  // already there when a test uses the name twice
    SignInAs(other);
    EXPECT_TRUE(AddFriend(login.c_str()));
    SignInAs(login);
}

void GameMainSceneFixture::MakeFriend(const std::string& other) {
    RequestFriendship(other);
    // Approving is the player's part; it relies on RequestFriendship having signed back in as
    // `login`.
    ApproveFriend(other.c_str(), "1");
}

// Needs no friendship between the two, so it can also send a stranger's message.
void GameMainSceneFixture::SendChatFrom(const std::string& other, const std::string& text) {
    Register(other.c_str());  // already there when a test uses the name twice
    SignInAs(other);
    PostChatMsg(login.c_str(), text.c_str());
    SignInAs(login);
}

SaveData GameMainSceneFixture::StoredRecord() const {
    return StoredRecordOf(login);
}
