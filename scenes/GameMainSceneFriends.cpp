// The friend and cheer panels, friend requests, chat messages and the cheering friend.
#include "data/FriendList.h"
#include "data/MsgList.h"
#include "data/PlayerInfo.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "net/ChatCalls.h"
#include "net/FriendCalls.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameMainSceneFriendSource.h"
#include "scenes/GameMainSceneLook.h"
#include "scenes/LaterDay.h"
#include "ui/AlertLayer.h"
#include "ui/FloatingText.h"
#include "ui/Look.h"
#include "ui/TableViewPro.h"
#include "ui/TextFit.h"

namespace {

// As wide as one cell of FriendListViewSource; the height shows two 90-high rows and 40 of a
// third.
constexpr float kTableWidth = 700;
constexpr float kTableHeight = 220;
constexpr int kSearchMaxLength = 16;
constexpr int kMessageMaxLength = 64;
constexpr int kEmptyHintSize = 22;
const char kNoFriendsHint[] = "还没有好友，用上面的搜索添加好友吧。";
const char kNoCheerHint[] = "有了好友，就能在这里请好友加油。";
// The confirmation of a sent message lies above the message input (z 2) it replaces.
constexpr int kSentNoticeZ = 3;
using look::kYellow;

FriendData* FriendAt(int index) {
    FriendList* list = FriendList::share();
    return list ? list->GetFriendAt(index) : nullptr;
}

// A title picture at (x, panel height − 27) on the panel picture.
void AddTitle(eng::Node* panel, const char* picture, float x) {
    eng::Sprite* title = eng::Sprite::create(picture);
    title->setPosition(eng::Vec2(x, panel->getContentSize().height - 27));
    panel->addChild(title);
}

}  // namespace

bool GameMainScene::MayCheerToday(const std::tm& today, int year, int month, int day) {
    return IsLaterDay(today, year, month, day);
}

// Walks from the lobby to the panel, its holder and the table, the last two under the same tag. A
// closed panel ends the walk with null, so callers can ask for either table at any time. Any tag
// but the friend table's leads to the cheer panel.
eng::TableView* GameMainScene::table(int tag) const {
    int panelTag = tag == kTagFriendTable ? kTagFriendPanel : kTagTeamPanel;
    eng::Node* panel = getChildByTag(panelTag);
    eng::Node* holder = panel ? panel->getChildByTag(tag) : nullptr;
    return holder ? holder->getChildByTagAs<eng::TableView>(tag) : nullptr;
}

eng::EditBox* GameMainScene::searchBox() const {
    eng::Node* panel = getChildByTag(kTagFriendPanel);
    eng::Node* holder = panel ? panel->getChildByTag(kTagSearch) : nullptr;
    return holder ? holder->getChildByTagAs<eng::EditBox>(kTagSearch) : nullptr;
}

// The panel must already be a child of the lobby under its own tag, because ShowEmptyHint at the
// end looks for the hint from the lobby down. The table hangs in an empty menu item, disabled so
// that it takes no presses itself.
eng::TableView* GameMainScene::BuildFriendTable(eng::Menu* panel, int tag,
                                                FriendListViewSource* source) {
    eng::Size win = lobby::WinSize();
    eng::MenuItem* holder = eng::MenuItem::create();
    holder->setEnabled(false);
    holder->setPosition(eng::Vec2(0, 0));
    TableViewPro* friends = TableViewPro::create(source, eng::Size(kTableWidth, kTableHeight));
    friends->setDirection(eng::ScrollViewDirection::VERTICAL);
    friends->setVerticalFillOrder(eng::TableViewVerticalFillOrder::TOP_DOWN);
    friends->setDelegate(this);
    friends->setUserInt(1);
    friends->setPosition(
        eng::Vec2((win.width - kTableWidth) / 2, (win.height - kTableHeight) / 2 - 26));
    holder->addChild(friends, 0, tag);
    // What a new player can do about an empty table, shown while it has no friend.
    eng::Label* hint = eng::Label::create(tag == kTagFriendTable ? kNoFriendsHint : kNoCheerHint,
                                          look::kFont, kEmptyHintSize);
    hint->setColor(look::kBrown);
    // The table's position is its lower-left corner, so half its size added gives the middle:
    // (350, 110) from that corner.
    hint->setPosition(friends->getPosition() + eng::Vec2(kTableWidth / 2, kTableHeight / 2));
    ShrinkToFit(hint, kTableWidth);
    holder->addChild(hint, 1, kTagEmptyHint);
    panel->addChild(holder, 0, tag);
    // The source tells the two tables apart by the tag that addChild gave above; a cell built
    // before that would get the cheer table's button.
    friends->reloadData();
    ShowEmptyHint(tag);
    return friends;
}

// Does nothing when that panel is closed, so ReloadTables may call it for both. A missing list
// counts as empty.
void GameMainScene::ShowEmptyHint(int tag) {
    eng::Node* panel = getChildByTag(tag == kTagFriendTable ? kTagFriendPanel : kTagTeamPanel);
    eng::Node* holder = panel ? panel->getChildByTag(tag) : nullptr;
    eng::Node* hint = holder ? holder->getChildByTag(kTagEmptyHint) : nullptr;
    FriendList* list = FriendList::share();
    if (hint) hint->setVisible(!list || list->GetCount() == 0);
}

void GameMainScene::LoadFriendMenu() {
    eng::Size win = lobby::WinSize();
    eng::Menu* panel = eng::Menu::create();
    panel->setPosition(eng::Vec2(0, 0));
    // Added before it is filled: the table, the hint and the search box are all found by tag
    // through this panel.
    addChild(panel, 0, kTagFriendPanel);

    eng::MenuItemImage* picture = lobby::CentredPicture("FD_Pannel2.png");
    AddTitle(picture, "Tittle_01.png", 80);
    eng::Sprite* bar = eng::Sprite::create("Sreach_Bar.png");
    bar->setScale(0.8f, 0.6f);
    bar->setPosition(eng::Vec2(430, picture->getContentSize().height - 27));
    picture->addChild(bar);
    panel->addChild(picture);

    BuildFriendTable(panel, kTagFriendTable, friendSource.get());

    eng::MenuItemLabel* search = lobby::ZoomButton(
        "Sreach_Button.png", this, MENU_HANDLER(GameMainScene::menuCallbackSearchFD),
        eng::Vec2(win.width / 2 + 230, win.height / 2 + 117));
    search->setPressedColor(kYellow);
    panel->addChild(search);

    eng::MenuItem* holder = eng::MenuItem::create();
    holder->setPosition(eng::Vec2(0, 0));
    eng::EditBox* box =
        eng::EditBox::create(eng::Size(380, 35), eng::Scale9Sprite::create("Message_Box01.png"));
    box->setFont(look::kFont, box->getFontSize());
    box->setColor(look::kWhite);
    box->setFontColor(look::kGrey);
    box->setMaxLength(kSearchMaxLength);
    box->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    box->setPlaceHolder("输入好友名称");
    box->setPosition(eng::Vec2(win.width / 2 - 5, win.height / 2 + 117));
    holder->addChild(box, 0, kTagSearch);
    panel->addChild(holder, 0, kTagSearch);

    CheckApproveFd();
}

void GameMainScene::LoadTeamMenu() {
    eng::Menu* panel = eng::Menu::create();
    panel->setPosition(eng::Vec2(0, 0));
    addChild(panel, 0, kTagTeamPanel);
    eng::MenuItemImage* picture = lobby::CentredPicture("FD_Pannel2.png");
    AddTitle(picture, "Tittle_06.png", picture->getContentSize().width / 2);
    panel->addChild(picture);
    BuildFriendTable(panel, kTagTeamTable, teamSource.get());
    CheckApproveFd();
}

// Belongs after each fetch of the list, since the cells' buttons keep list indexes from when they
// were built. A panel that is closed is passed over.
void GameMainScene::ReloadTables() {
    if (eng::TableView* friends = table(kTagFriendTable)) friends->reloadData();
    if (eng::TableView* team = table(kTagTeamTable)) team->reloadData();
    ShowEmptyHint(kTagFriendTable);
    ShowEmptyHint(kTagTeamTable);
}

void GameMainScene::menuCallbackSearchFD(eng::Ref*) {
    eng::EditBox* box = searchBox();
    std::string login = box ? box->getText() : std::string();
    bool sent = AddFriend(login.c_str());
    AddNotice(sent ? "等待对方确认添加好友。" : "没有此玩家，请重新搜索。", kAlertNotice, ALERT_OK,
              2);
}

// Fetches the list, redraws the tables and asks about one waiting request. approveFriend is that
// request's place in the list just fetched, or -1 without a list; AnswerFriendRequest uses it and
// calls back here, so several requests are asked one after another.
void GameMainScene::CheckApproveFd() {
    GetFriendsList();
    ReloadTables();
    FriendList* list = FriendList::share();
    approveFriend = list ? list->hasWaitting() : -1;
    FriendData* waiting = FriendAt(approveFriend);
    if (!waiting) return;
    AddNotice(lobby::Format("你愿意添加 %s 为好友吗？", waiting->name.c_str()), kAlertFriendRequest,
              ALERT_OK_CANCEL, 2);
}

void GameMainScene::AnswerFriendRequest(bool accept) {
    // The request may have left the list in the meantime; then nothing is sent, but the check
    // below still runs.
    if (FriendData* waiting = FriendAt(approveFriend)) {
        ApproveFriend(waiting->login.c_str(), accept ? "1" : "0");
    }
    CheckApproveFd();
}

void GameMainScene::CheckFdMsg() {
    // One message box at a time: it shares curMsg, and a reply while the input is open
    // would aim a second input at the same msgFriend. The next check tries again.
    if (curMsg || getChildByTag(kAlertChatMessage) || getChildByTag(kAlertMessageInput)) return;
    MsgList* messages = MsgList::share();
    if (!messages) return;
    curMsg = messages->GetMsg();
    // The service is asked only when the list has nothing to give; a message it brings is then
    // taken the same way.
    if (!curMsg && GetChatMsg()) curMsg = messages->GetMsg();
    if (!curMsg) return;
    AlertLayer* box =
        AlertLayer::CreateMsgBox(curMsg->senderName, curMsg->text, kAlertChatMessage, this);
    // curMsg stays set while the box is open, which holds back further messages until
    // AnswerMessage clears it.
    if (box) addChild(box, 9, kAlertChatMessage);
}

void GameMainScene::AnswerMessage(bool reply) {
    if (!reply || !curMsg) {
        curMsg.reset();
        return;
    }
    // Only a friend (or a player waiting for an answer to a request) can be answered. The
    // list may predate a request accepted since it was fetched, so a sender not in it is
    // looked for again in a fresh one.
    msgFriend = FriendIndexOf(curMsg->sender);
    if (msgFriend < 0) {
        GetFriendsList();
        ReloadTables();
        msgFriend = FriendIndexOf(curMsg->sender);
    }
    // Let go after the last use of the sender and before either way out, since a set curMsg would
    // keep CheckFdMsg from showing another message.
    curMsg.reset();
    if (msgFriend >= 0) {
        OpenMessageInput();
        return;
    }
    AddNotice("只能回复好友的留言。", kAlertNotice, ALERT_OK, 2);
}

// The first friend with this login, or -1 without a list or a match. The index holds until the
// list is fetched again.
int GameMainScene::FriendIndexOf(const std::string& login) const {
    FriendList* list = FriendList::share();
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (list->GetFriendAt(i)->login == login) return i;
    return -1;
}

void GameMainScene::menuCallbackSendMsg(eng::Ref* sender) {
    msgFriend = static_cast<eng::Node*>(sender)->getUserInt();
    OpenMessageInput();
}

void GameMainScene::OpenMessageInput() {
    FriendData* to = FriendAt(msgFriend);
    if (!to) return;
    AlertLayer* input =
        AlertLayer::CreateEditString(to->name, kAlertMessageInput, this, kMessageMaxLength, true);
    // Without an input nothing may be switched off: it is SendMessage that switches the lobby on
    // again, and it works from an open input.
    if (!input) return;
    addChild(input, 2, kAlertMessageInput);
    SetObjEnabled(false);
}

void GameMainScene::SendMessage(AlertLayer* input) {
    FriendData* to = FriendAt(msgFriend);
    auto* field = input->getChildByTagAs<eng::EditBox>(AlertLayer::kTagEditBox);
    // Sent as typed, also when empty; a short text at the box's place says whether the
    // service took it.
    if (to) {
        bool sent = SendChatMsg(to->login.c_str(), field ? field->getText().c_str() : "");
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        ShowFloatingText(this, sent ? "已发送" : "发送失败",
                         eng::Vec2(win.width / 2, win.height / 2 + 15),
                         sent ? look::kGain : look::kSpent, kSentNoticeZ);
    }
    // Outside the test for the friend: the lobby has to come back to life even when the friend is
    // gone and nothing was sent.
    SetObjEnabled(true);
}

// Freezes the lobby under the message input and frees it afterwards. The main menu comes first
// because a reply can open the input without the friend panel, and then the rest is passed over.
void GameMainScene::SetObjEnabled(bool enabled) {
    if (eng::Menu* menu = mainMenu()) menu->setEnabled(enabled);
    auto* panel = getChildByTagAs<eng::Menu>(kTagFriendPanel);
    if (!panel) return;
    if (eng::TableView* friends = table(kTagFriendTable)) {
        friends->setTouchEnabled(enabled);
        // The cells have menus of their own, which the source switches by this number while it
        // builds a cell, so the reload has to come after it.
        friends->setUserInt(enabled ? 1 : 0);
        friends->reloadData();
    }
    if (eng::EditBox* box = searchBox()) box->setEnabled(enabled);
    panel->setEnabled(enabled);
}

void GameMainScene::menuCallbackSetTeam(eng::Ref* sender) {
    int index = static_cast<eng::Node*>(sender)->getUserInt();
    // An index, not a login: the table source compares it to choose the pulsing heart, and
    // GameScene asks the friend at that place to cheer when a quiz starts. The reload below moves
    // the pulse to the new choice.
    PlayerInfo::share()->cheerFriend = index;
    if (eng::TableView* team = table(kTagTeamTable)) team->reloadData();
    FriendData* cheering = FriendAt(index);
    AddNotice(lobby::Format("成功邀请好友%s助威，提升3点游戏积分至游戏结束。",
                            cheering ? cheering->name.c_str() : ""),
              kAlertNotice, ALERT_OK, 2);
}
