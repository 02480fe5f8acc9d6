#pragma once
// GameMainSceneFixture: a signed-in player with the desktop host, a wall clock the test
// moves, and helpers to open the lobby, press its buttons, answer its dialogs, make friends
// and chat messages on the real service, and read back what was saved.

#include <ctime>
#include <string>

#include "data/SaveData.h"
#include "tests/scenes/SceneFixture.h"
#include "tests/support/ManualClock.h"

class AlertLayer;
namespace eng {
class Menu;
class MenuItem;
}  // namespace eng
class GameMainScene;

class GameMainSceneFixture : public SceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the lobby the running scene and steps one frame.
    GameMainScene* OpenLobby();
    // Taps the node and steps one frame.
    void Tap(const eng::Node* node);
    // The main menu's item with `tag` (tabs 11-15, info bar 9, head 10).
    eng::Node* MainMenuItem(int tag) const;
    // The music switch: the untagged main-menu item that carries the "off" picture.
    eng::Node* MusicSwitch() const;
    // The lobby's open dialog with `tag`, or null.
    AlertLayer* Dialog(int tag) const;
    // Presses OK (button 0) or Cancel (button 1) of the lobby's dialog with `tag`; false
    // when there is no such dialog or button.
    bool Answer(int tag, int button);
    // The button menu of cell `cell` of the friend (44) or cheer (45) table, and the button
    // of friend `index` in it (two friends a cell); null when not on screen.
    eng::Menu* CellMenu(int tableTag, unsigned cell) const;
    eng::MenuItem* FriendButton(int tableTag, int index) const;
    // Friend requests and friendships on the service. `other` is registered when new;
    // the session is the player's again afterwards.
    void RequestFriendship(const std::string& other);
    void MakeFriend(const std::string& other);
    void SendChatFrom(const std::string& other, const std::string& text);
    // The player's record as the records file holds it now.
    SaveData StoredRecord() const;

    std::string login;
    SaveData* player = nullptr;
    GameMainScene* lobby = nullptr;
    // The lobby's wall clock: tests move it through `now`.
    ManualClock clock;
    time_t& now = clock.seconds;

private:
    void SignInAs(const std::string& who);
    std::string previousResourceDirectory;
};
