/*
 * Describes the lobby to automation by reading its node tree on each call: which screen is up,
 * which controls are offered, and a few named values. A control is recognised by the menu handler
 * its item is bound to, then told apart from its siblings by tag, user integer or order, so the
 * names follow whatever menus are attached at that moment. An open alert replaces the whole
 * control list. The only state is the borrowed lobby pointer, so the lobby must outlive this
 * object.
 */
#include "scenes/GameMainSceneAutomation.h"

#include "data/BookShelf.h"
#include "data/WordStudy.h"
#include "scenes/GameMainScene.h"
#include "scenes/SceneAutomation.h"

namespace {

const automation::TagNames kDialogs = {
    {GameMainScene::kTagAvatarChoice, "avatar"},
    {GameMainScene::kAlertBuyCoins, "buy-coins"},
    {GameMainScene::kAlertPurchase, "purchase"},
    {GameMainScene::kAlertNotice, "notice"},
    {GameMainScene::kAlertFriendRequest, "friend-request"},
    {GameMainScene::kAlertChatMessage, "chat-message"},
    {GameMainScene::kAlertMessageInput, "message-input"},
};

const automation::TagNames kPanels = {
    {GameMainScene::kTagMap, "map"},
    {GameMainScene::kTagFriendPanel, "friends"},
    {GameMainScene::kTagTeamPanel, "cheer"},
    {GameMainScene::kTagMall, "mall"},
    {GameMainScene::kTagShop, "shop"},
    {GameMainScene::kTagBookPanel, "books"},
    {GameMainScene::kTagMistakesPanel, "mistakes"},
};

// Indexed by tag minus kTagFirstTab in controls(), so the order must follow the tab tags and each
// tag up to kTagLastTab needs a name here.
const char* const kTabNames[] = {"map", "friends", "cheer", "mall", "shop"};

// Items numbered by their tag from `firstTag` (1 for the first), or by their user data.
void AddIndexed(automation::Controls& controls, const std::string& role, const eng::Node* root,
                eng::MenuHandler handler, int firstTag, bool byUserData = false) {
    for (const eng::MenuItem* item : automation::ItemsWith(root, handler)) {
        // Both ways give an index from 0, and the name adds 1: an item tagged firstTag becomes
        // "mission-1", and a book entry with user integer 0 becomes "book-1". With byUserData set,
        // firstTag is ignored.
        const int index = byUserData ? item->getUserInt() : item->getTag() - firstTag;
        controls.push_back({role + "-" + std::to_string(index + 1), item});
    }
}

}  // namespace

std::string GameMainSceneAutomation::screen() const {
    std::string screen = automation::DialogOrPanel(lobby_, "lobby", kDialogs, kPanels);
    // An empty result means that neither a listed dialog nor a listed panel is showing.
    return screen.empty() ? "lobby" : screen;
}

std::vector<eng::AutomationControl> GameMainSceneAutomation::controls() const {
    // While an alert is up only its own controls are returned, so the lobby's buttons behind it
    // are not offered.
    if (const AlertLayer* alert = automation::TopAlert(lobby_))
        return automation::AlertControls(alert);
    automation::Controls controls;
    automation::AddAll(controls, "exit", lobby_, MENU_HANDLER(GameMainScene::menuCallbackExit));
    automation::AddAll(controls, "music", lobby_,
                       MENU_HANDLER(GameMainScene::menuCallbackMusicOnOff));
    automation::AddAll(controls, "speech", lobby_,
                       MENU_HANDLER(GameMainScene::menuCallbackSpeechOnOff));
    // One handler serves the tabs, the head and the info bar, so the tag decides the name; an item
    // with some other tag is left out.
    for (const eng::MenuItem* item :
         automation::ItemsWith(lobby_, MENU_HANDLER(GameMainScene::menuCallbackBtnPress))) {
        const int tag = item->getTag();
        if (tag >= GameMainScene::kTagFirstTab && tag <= GameMainScene::kTagLastTab)
            controls.push_back(
                {std::string("tab-") + kTabNames[tag - GameMainScene::kTagFirstTab], item});
        else if (tag == GameMainScene::kTagHead)
            controls.push_back({"head", item});
        else if (tag == GameMainScene::kTagInfoBar)
            controls.push_back({"info-bar", item});
    }
    AddIndexed(controls, "mission", lobby_, MENU_HANDLER(GameMainScene::menuCallbackStartGame),
               GameMainScene::kTagFirstStar);
    AddIndexed(controls, "package", lobby_, MENU_HANDLER(GameMainScene::menuCallbackBuyCoins),
               GameMainScene::kTagFirstPackage);
    AddIndexed(controls, "item", lobby_, MENU_HANDLER(GameMainScene::menuCallbackBuyItem),
               GameMainScene::kTagFirstMallItem);
    automation::AddAll(controls, "search", lobby_,
                       MENU_HANDLER(GameMainScene::menuCallbackSearchFD));
    AddIndexed(controls, "message", lobby_, MENU_HANDLER(GameMainScene::menuCallbackSendMsg), 0,
               true);
    AddIndexed(controls, "cheer", lobby_, MENU_HANDLER(GameMainScene::menuCallbackSetTeam), 0,
               true);
    automation::AddAll(controls, "books", lobby_, MENU_HANDLER(GameMainScene::menuCallbackBooks));
    // The user integer is the index in the whole book list, so the numbers run on from page to
    // page.
    AddIndexed(controls, "book", lobby_, MENU_HANDLER(GameMainScene::menuCallbackChooseBook), 0,
               true);
    automation::AddAll(controls, "mistakes", lobby_,
                       MENU_HANDLER(GameMainScene::menuCallbackMistakes));
    // These entries carry a question number as user integer, not a place in the list, so they are
    // counted in the order found; each page starts again at "mistake-1".
    int mistake = 0;
    for (const eng::MenuItem* item :
         automation::ItemsWith(lobby_, MENU_HANDLER(GameMainScene::menuCallbackHearMistake)))
        controls.push_back({"mistake-" + std::to_string(++mistake), item});
    automation::AddAll(controls, "mistakes-start", lobby_,
                       MENU_HANDLER(GameMainScene::menuCallbackStartMistakes));
    // A page arrow's user integer is its step, -1 or 1, so the sign gives the direction.
    for (const eng::MenuItem* item :
         automation::ItemsWith(lobby_, MENU_HANDLER(GameMainScene::menuCallbackPage)))
        controls.push_back({item->getUserInt() < 0 ? "page-prev" : "page-next", item});
    return controls;
}

std::string GameMainSceneAutomation::reading(const std::string& name) const {
    if (name == "book") {
        const WordStudy* study = WordStudy::share();
        // Without a WordStudy the classic bank counts as the chosen book, as it does on the book
        // panel.
        return study ? study->ChosenBook() : BookShelf::kClassicId;
    }
    return automation::PlayerReading(name);
}
