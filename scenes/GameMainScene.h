#pragma once
// GameMainScene: the lobby between the title screen and the quiz. A full-window background,
// the main menu (exit, music and 发音 switches, five tabs, the info bar with name, stamina and
// coins, the head picture) and exactly one tab panel at a time: the mission map, the friend panel,
// the cheer panel, the item mall or the coin shop. While shown it credits one stamina point
// a minute up to 50, looks for chat messages about once a minute, watches a store purchase
// until the host reports it, and signs out and ends the app once the host confirms the exit.
//
// The lobby reads and changes the signed-in player's record (PlayerInfo::share()->saveData)
// directly; the data singletons must exist before it is made. Every element is found again by
// the tags below; dialogs are AlertLayers whose answers come back through onAlertOk /
// onAlertCancel, told apart by their tags.
//
// The source is split by concern: GameMainScene.cpp (creation, main menu, tabs, info bar,
// avatar, music and speech switches), GameMainSceneDuties.cpp (per-frame duties, keys, dialog
// answers), GameMainSceneMap.cpp (mission map, starting a mission, stamina),
// GameMainSceneFriends.cpp (friend and cheer panels, requests, chat), GameMainSceneShop.cpp (item
// mall, coin shop, purchase watch), GameMainSceneBooks.cpp (the 词书 and 错题本 panels); the
// tables' data source is FriendListViewSource (GameMainSceneFriendSource.h).

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CoinPackages.h"
#include "engine/Layer.h"
#include "engine/TableViewDelegate.h"
#include "ui/AlertDelegate.h"

namespace eng {
class EditBox;
class Menu;
class MenuItem;
class Node;
class Scene;
class ScrollView;
class TableView;
class TableViewCell;
}  // namespace eng
struct MsgData;
struct SaveData;
class FriendListViewSource;

class GameMainScene : public eng::Layer, public eng::TableViewDelegate, public AlertDelegate {
public:
    // Children of the lobby layer.
    static constexpr int kTagMainMenu = 0;
    static constexpr int kTagAvatarChoice = 1;
    static constexpr int kTagShop = 2;
    static constexpr int kTagMall = 4;
    static constexpr int kTagMap = 5;
    static constexpr int kTagFriendPanel = 6;
    static constexpr int kTagTeamPanel = 8;
    // On the main menu.
    static constexpr int kTagInfoBar = 9;
    static constexpr int kTagHead = 10;
    static constexpr int kTagFirstTab = 11;  // 11 map, 12 friends, 13 cheer, 14 mall, 15 shop
    static constexpr int kTagLastTab = 15;
    static constexpr int kTagSpeechSwitch = 47;  // 发音: whether the quiz speaks its words
    // The on picture of a tab, the off picture of the music and speech switches.
    static constexpr int kTagSwitchPicture = 100;
    // On the info bar.
    static constexpr int kTagStaminaLabel = 100;
    static constexpr int kTagCoinsLabel = 101;
    // The counts' slots on the info bar, from the bar's right end: each count starts clear
    // of its icon (the bolt at 30, the coin at 130) and is fitted to its slot's width.
    static constexpr float kStaminaSlotLeft = 54, kStaminaSlotWidth = 62;
    static constexpr float kCoinSlotLeft = 144, kCoinSlotWidth = 60;
    // On the mission map: the stars 16 … 21.
    static constexpr int kTagFirstStar = 16;
    static constexpr int kMissionCount = 6;
    // On the friend and cheer panels.
    static constexpr int kTagFriendTable = 44;
    static constexpr int kTagTeamTable = 45;
    static constexpr int kTagSearch = 46;     // the holder item and its edit box
    static constexpr int kTagEmptyHint = 48;  // beside a table: what to do while it is empty
    // The word-book panel (词书) and the mistakes panel (错题本); the 词书 button on the main
    // menu; on the panels, the entries (book or word) carry their index in their user data.
    static constexpr int kTagBookPanel = 50;
    static constexpr int kTagMistakesPanel = 51;
    static constexpr int kTagBookButton = 17;
    static constexpr int kBooksPerPage = 6;
    static constexpr int kMistakesPerPage = 8;
    // On the shop: the coin packages 28 … 38; on the mall: the items 39 … 43.
    static constexpr int kTagFirstPackage = 28;
    static constexpr int kPackageCount = kCoinPackageCount;
    static constexpr int kTagFirstMallItem = 39;
    static constexpr int kMallItemCount = 5;
    // Dialogs.
    static constexpr int kAlertPurchase = 22;
    static constexpr int kAlertBuyCoins = 23;
    static constexpr int kAlertNotice = 24;
    static constexpr int kAlertMessageInput = 25;
    static constexpr int kAlertFriendRequest = 26;
    static constexpr int kAlertChatMessage = 27;

    static constexpr int kStaminaCap = 50;
    static constexpr int kMissionCost = 10;
    // Frames between two chat checks: the counter runs up to this and starts again at 0.
    static constexpr int kMessageCheckFrames = 2400;
    static constexpr int kStaminaCheckFrames = 40;

    // A new engine scene holding one new lobby layer; the layer becomes currentLobby().
    static eng::Scene* scene();
    // A new autoreleased lobby layer, or null when its creation fails.
    static GameMainScene* create();
    bool init() override;
    ~GameMainScene() override;

    // The lobby layer most recently made by scene(); it stays set after that lobby is gone,
    // so only the cells of a running lobby's tables may use it.
    static GameMainScene* currentLobby();

    // The wall clock the stamina and the friends' cheer dates are counted against (seconds
    // since 1970, the game clock's).
    static time_t Now();
    // Today's local date in the C calendar form (the game clock's).
    static std::tm Today();
    // The frame counter kept across lobby visits (for tests).
    static int FrameCounter();
    static void SetFrameCounter(int frames);

    // ---- frame
    void LoadMainMenu();
    void LoadInfoMenu();
    void UpdateInfo();
    // The stamina and coin counts on the info bar, each fitted to its slot.
    void ShowCounts();
    // Selects a tab (11-15) and opens its panel, or (9, 10) deselects all and opens the
    // avatar choice above the open panel.
    void SetButtonOn(int button);
    void menuCallbackBtnPress(eng::Ref* sender);
    void menuCallbackExit(eng::Ref* sender);
    void menuCallbackMusicOnOff(eng::Ref* sender);
    void menuCallbackSpeechOnOff(eng::Ref* sender);
    // The endless pulse: scale to 1.1 and back every second until the node goes.
    void ActionLoop(eng::Node* node);

    // ---- mission map and stamina
    void LoadMapMenu();
    void menuCallbackStartGame(eng::Ref* sender);

    // ---- friends, requests, chat, cheer
    void LoadFriendMenu();
    void LoadTeamMenu();
    void CheckApproveFd();
    void CheckFdMsg();
    void SetObjEnabled(bool enabled);
    void menuCallbackSearchFD(eng::Ref* sender);
    void menuCallbackSendMsg(eng::Ref* sender);
    void menuCallbackSetTeam(eng::Ref* sender);
    // Whether a friend who last cheered on (year, month, day) may cheer on `today`: each of
    // year, month and day compared on its own.
    static bool MayCheerToday(const std::tm& today, int year, int month, int day);

    // ---- word books and mistakes (GameMainSceneBooks.cpp)
    void LoadBookMenu();
    void LoadMistakesMenu();
    void menuCallbackBooks(eng::Ref* sender);
    void menuCallbackChooseBook(eng::Ref* sender);
    void menuCallbackMistakes(eng::Ref* sender);
    void menuCallbackHearMistake(eng::Ref* sender);
    void menuCallbackStartMistakes(eng::Ref* sender);
    void menuCallbackPage(eng::Ref* sender);
    // Whether a game of the chosen book has anything to play now; false shows the map's
    // notice that the day is done. Always true for the classic bank.
    bool BookDayHasWork();
    // The book ids of the panel in its order: "classic" first, then the shelf's books.
    static std::vector<std::string> PanelBooks();

    // ---- mall and coin shop
    void LoadMallMenu();
    void LoadShopMenu();
    void menuCallbackBuyItem(eng::Ref* sender);
    void menuCallbackBuyCoins(eng::Ref* sender);
    void IAP_Update(float dt);
    // The coins of package `index` (0 … 10) and its store product identifier ("001" …).
    static int PackageCoins(int index);
    static std::string PackageProduct(int index);

    // ---- per frame, keys and delegates
    void update(float dt) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    void onAlertOk(AlertLayer* alert) override;
    void onAlertCancel(AlertLayer* alert) override;
    void scrollViewDidScroll(eng::ScrollView* view) override { (void)view; }
    void scrollViewDidZoom(eng::ScrollView* view) override { (void)view; }
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;

    // ---- state, for the screens and tests
    bool isBuyingCoins() const { return isBuying; }
    int getBuyIndex() const { return buyIndex; }
    int getMsgFriend() const { return msgFriend; }
    int getApproveFriend() const { return approveFriend; }
    const MsgData* getCurrentMessage() const { return curMsg.get(); }
    eng::Menu* mainMenu() const;
    // The friend (44) or cheer (45) table when its panel is open, else null.
    eng::TableView* table(int tag) const;
    // The search box of the open friend panel, or null.
    eng::EditBox* searchBox() const;

    const char* getDescription() const override { return "GameMainScene"; }

private:
    GameMainScene();
    SaveData& Player() const;
    // PlayerDBase::Save() then PlayerInfo::Save(true).
    static void StoreRecord();
    void AddNotice(const std::string& text, int tag, int type, int z);
    // A mall purchase's price floating off the coin count and its gains off the item's button.
    void ShowPurchase(int price, const std::string& gains, const eng::Node* button);
    void CatchUpStamina();
    void CreditStaminaMinute();
    eng::Node* CreateHeadButton();
    void ChooseAvatar(int avatar);
    void OpenMessageInput();
    void SendMessage(AlertLayer* input);
    void AnswerMessage(bool reply);
    void AnswerFriendRequest(bool accept);
    void StartCoinPurchase();
    eng::TableView* BuildFriendTable(eng::Menu* panel, int tag, FriendListViewSource* source);
    void ReloadTables();
    // Shows the hint of the friend (44) or cheer (45) table while the friend list is empty.
    void ShowEmptyHint(int tag);
    // The position of the player with this login in FriendList, or -1.
    int FriendIndexOf(const std::string& login) const;

    // Lights the tab `button` (11-15) and releases the others; any other value releases all.
    void HighlightTab(int button);
    void RemovePanels();
    void AddBookButton(eng::Menu* menu);
    void AddPageArrows(eng::Node* panel, eng::Node* picture, int pages);
    void StartMission(int level, bool mistakes);

    bool isBuying = false;
    int buyIndex = -1;
    int panelPage = 0;
    int openTab = kTagFirstTab;  // the tab of the open panel, -1 for a word panel
    int msgFriend = -1;
    int approveFriend = -1;
    std::unique_ptr<MsgData> curMsg;
    std::unique_ptr<FriendListViewSource> friendSource;
    std::unique_ptr<FriendListViewSource> teamSource;
};
