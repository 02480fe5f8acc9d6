/*
 * Turns the shared friend list into table rows for the lobby, asking the list again at each call
 * and storing nothing. The table asks for the row count and for single rows; a row is emptied or
 * created, gets a menu of its own, and AddFriend fills its left and right half. Pictures and name
 * hang on the cell, the button in the row's menu. A button carries its friend's list index to the
 * lobby's handlers, so the tables have to be reloaded when the list changes, or a press could name
 * the wrong friend.
 */
#include "scenes/GameMainSceneFriendSource.h"

#include "data/FriendList.h"
#include "data/PlayerInfo.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TableViewCell.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameMainSceneLook.h"
#include "ui/TextFit.h"

namespace {

constexpr float kSecondFriendX = 350;
// A friend's name from the friend's left edge, and the space it keeps before the button.
constexpr float kNameX = 90;
constexpr float kNameGap = 6;
const eng::Color3B& kNameColour = look::kBrown;

int FriendCount() {
    FriendList* list = FriendList::share();
    return list ? list->GetCount() : 0;
}

}  // namespace

eng::Size FriendListViewSource::cellSizeForTable(eng::TableView*) {
    return eng::Size(kCellWidth, kCellHeight);
}

// Rounds up so that an odd last friend still gets a row: 5 friends give (5 + 1) / 2 = 3 rows, none
// give 1 / 2 = 0.
unsigned FriendListViewSource::numberOfCellsInTableView(eng::TableView*) {
    return static_cast<unsigned>((FriendCount() + 1) / 2);
}

eng::TableViewCell* FriendListViewSource::tableCellAtIndex(eng::TableView* table, unsigned idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell still holds the friends of the row it showed before, so they go before new
        // ones are drawn.
        cell->removeAllChildren(true);
    } else {
        cell = eng::TableViewCell::create();
    }
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(eng::Vec2(0, 0));
    // Each row has its own menu, so the lobby's disabled state has to be taken over here for every
    // row built, also one scrolled in later.
    menu->setEnabled(table->getUserInt() == 1);
    int first = static_cast<int>(idx) * 2;
    AddFriend(table, cell, menu, first, 0);
    if (first + 1 < FriendCount()) AddFriend(table, cell, menu, first + 1, kSecondFriendX);
    cell->addChild(menu, 1, kTagCellMenu);
    return cell;
}

void FriendListViewSource::AddFriend(eng::TableView* table, eng::Node* cell, eng::Node* menu,
                                     int index, float x0) {
    FriendList* list = FriendList::share();
    FriendData* entry = list ? list->GetFriendAt(index) : nullptr;
    if (!entry) return;

    eng::Sprite* frame = eng::Sprite::create("FD_Box.png");
    const eng::Size& box = frame->getContentSize();
    frame->setPosition(eng::Vec2(x0 + box.width / 2, 45));
    // A waiting request comes without the requester's avatar: a neutral head till it is known.
    const char* picture = entry->state == FriendData::kStateWaiting ? "Head_Unknown_Big.png"
                          : entry->avatar                           ? "Head_Boy_Big.png"
                                                                    : "Head_Girl_Big.png";
    eng::Sprite* head = eng::Sprite::create(picture);
    // The height serves for both coordinates: the head is as far from the frame's left edge as
    // from its bottom.
    head->setPosition(eng::Vec2(box.height / 2, box.height / 2));
    frame->addChild(head);
    cell->addChild(frame);

    eng::Label* name = eng::Label::create(entry->name, lobby::kFont, 20);
    name->setColor(kNameColour);
    name->setAnchorPoint(eng::Vec2(0, 0.5f));
    name->setPosition(eng::Vec2(x0 + kNameX, 60));
    cell->addChild(name);

    const bool mayCheer =
        GameMainScene::MayCheerToday(GameMainScene::Today(), entry->cheerDate.year,
                                     entry->cheerDate.month, entry->cheerDate.day);
    if (entry->state == FriendData::kStateFriend) {
        eng::Sprite* heart = eng::Sprite::create(mayCheer ? "Heart_Red.png" : "Heart_Dark.png");
        heart->setPosition(eng::Vec2(x0 + 110, 30));
        if (mayCheer) {
            cell->addChild(heart, 0, kTagRedHeart);
            GameMainScene* lobby = GameMainScene::currentLobby();
            // Only a red heart can pulse: a chosen friend who may not cheer today gets the dark,
            // still one.
            if (lobby && index == PlayerInfo::share()->cheerFriend) lobby->ActionLoop(heart);
        } else {
            cell->addChild(heart);
        }
    }

    const bool friendTable = table->getTag() == GameMainScene::kTagFriendTable;
    eng::MenuItemLabel* button =
        friendTable ? lobby::ZoomButton("Button_Leave_Message.png", lobby_,
                                        MENU_HANDLER(GameMainScene::menuCallbackSendMsg),
                                        eng::Vec2(x0 + 270, 45))
                    : lobby::ZoomButton("Button_Team.png", lobby_,
                                        MENU_HANDLER(GameMainScene::menuCallbackSetTeam),
                                        eng::Vec2(x0 + 270, 45));
    button->setUserInt(index);
    // A long name shrinks to stay clear of the button.
    ShrinkToFit(name, button->boundingBox().getMinX() - kNameGap - (x0 + kNameX));
    if (!friendTable) button->setEnabled(mayCheer);
    menu->addChild(button);
}
