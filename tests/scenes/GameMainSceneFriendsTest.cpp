// The lobby's social side against the real service: the friend and cheer tables, friend
// requests asked one after another, the search, chat messages and their reply, and the
// cheering friend.

#include <gtest/gtest.h>

#include <vector>

#include "data/FriendList.h"
#include "data/MsgList.h"
#include "data/PlayerInfo.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TableViewCell.h"
#include "engine/TestText.h"
#include "engine/TextureCache.h"
#include "net/AccountCalls.h"
#include "net/ChatCalls.h"
#include "net/FriendCalls.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameMainSceneFriendSource.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "ui/AlertLayer.h"

namespace {

// Plays the lobby's social features against the real service and checks both ends: what the lobby
// shows, and what the service holds afterwards. A test usually sets up friends, requests or
// messages first, then opens the lobby, which fetches them, and works through tabs, table buttons
// and dialogs. Changes made on the service after the lobby is open need a new check to reach it,
// which tests force through the frame counter or a direct call. The game has one session and
// shared friend and message lists, so a helper that signs in as someone else must sign the player
// in again.
class GameMainSceneFriendsTest : public GameMainSceneFixture {
protected:
    // Friends sit two to a cell: index 3 is in cell 1 on the right, so its heart is sought at x
    // 350 + 110 = 460, y 30. Null means that the friend has no heart, but also that the table or
    // the cell is absent, so a test expecting no heart should check by other means that the row
    // exists.
    eng::Node* Heart(int tableTag, int index) const {
        eng::TableView* table = lobby->table(tableTag);
        eng::Node* row = table ? table->cellAtIndex(static_cast<unsigned>(index / 2)) : nullptr;
        if (!row) return nullptr;
        // Hearts sit 110 points right of their friend's left edge.
        float x = (index % 2) * 350.0f + 110;
        for (eng::Node* child : row->getChildren()) {
            if (child->getPosition().x == x && child->getPosition().y == 30) return child;
        }
        return nullptr;
    }
    // The picture of the head on friend `index`'s frame in the table.
    eng::Texture2D* HeadPicture(int tableTag, int index) const {
        eng::TableView* table = lobby->table(tableTag);
        eng::Node* row = table ? table->cellAtIndex(static_cast<unsigned>(index / 2)) : nullptr;
        if (!row) return nullptr;
        for (eng::Node* child : row->getChildren()) {
            bool onTheRight = child->getPosition().x >= 350;
            // Frames are recognised by their height of 45, and the half of the cell they stand in
            // must match the index: even indexes on the left, odd ones from x 350 on.
            if (child->getPosition().y != 45 || onTheRight != (index % 2 == 1)) continue;
            if (child->getChildren().empty()) continue;
            // The head is expected as the frame's first child. If that child is not a sprite the
            // cast gives null and the search moves on to the next node.
            auto* head = dynamic_cast<eng::Sprite*>(child->getChildren().front());
            if (head) return head->getTexture();
        }
        return nullptr;
    }
    // The hint beside the friend (44) or cheer (45) table, when it shows.
    eng::Label* VisibleEmptyHint(int tableTag) const {
        // Any tag other than the friend table's is taken to mean the cheer panel. The hint is
        // looked up under the node that carries the table's tag, and a hidden hint gives null just
        // as a missing one does.
        int panelTag = tableTag == GameMainScene::kTagFriendTable ? GameMainScene::kTagFriendPanel
                                                                  : GameMainScene::kTagTeamPanel;
        eng::Node* panel = lobby->getChildByTag(panelTag);
        eng::Node* holder = panel ? panel->getChildByTag(tableTag) : nullptr;
        auto* hint =
            holder ? holder->getChildByTagAs<eng::Label>(GameMainScene::kTagEmptyHint) : nullptr;
        return hint && hint->isVisible() ? hint : nullptr;
    }
    // Today as the cheer-up call writes it.
    static std::string TodayText() {
        // The numbers are written without leading zeros: a day value of 5 ends the text in "-5
        // 00:00:00".
        std::tm today = GameMainScene::Today();
        return std::to_string(today.tm_year) + "-" + std::to_string(today.tm_mon) + "-" +
               std::to_string(today.tm_mday) + " 00:00:00";
    }
    // Messages waiting on the service for `who` (signs in as them and back).
    std::vector<MsgData> MessagesFor(const std::string& who) {
        // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(phpLogin(who.c_str()), kSignInOk);
        GetChatMsg();
        // GetChatMsg puts the messages into the shared list, and the loop takes them out until
        // GetMsg gives null, so the list is empty when the player signs in again.
        std::vector<MsgData> out;
        while (auto message = MsgList::share()->GetMsg()) out.push_back(*message);
        // Calls made by the lobby after this must run in the player's name again, not in the name
        // of the recipient.
        EXPECT_EQ(phpLogin(login.c_str()), kSignInOk);
        return out;
    }
};

TEST_F(GameMainSceneFriendsTest, ThreeFriendsFillTwoCellsTheLastOnTheLeft) {
    std::vector<std::string> friends = {UniqueLogin("ann"), UniqueLogin("bo"), UniqueLogin("cy")};
    for (const std::string& name : friends) MakeFriend(name);
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(12));
    eng::TableView* table = lobby->table(GameMainScene::kTagFriendTable);
    ASSERT_NE(table, nullptr);
    // Two friends to a cell, rounded up: three friends need two cells, and the second holds a
    // single button.
    EXPECT_EQ(table->getDataSource()->numberOfCellsInTableView(table), 2u);
    ASSERT_NE(CellMenu(GameMainScene::kTagFriendTable, 1), nullptr);
    EXPECT_EQ(CellMenu(GameMainScene::kTagFriendTable, 1)->getChildrenCount(), 1u);
    // A button stands 270 points into its half of the cell. Index 2 starts a new cell on the left
    // at 270, while index 1 is on the right at 350 + 270 = 620.
    EXPECT_EQ(FriendButton(GameMainScene::kTagFriendTable, 2)->getPosition().x, 270);
    EXPECT_EQ(FriendButton(GameMainScene::kTagFriendTable, 1)->getPosition().x, 350 + 270);
    // The whole list of labels is compared, so a leftover name in the empty right half of the cell
    // would fail the test as well.
    std::vector<std::string> names = eng::TestText::allLabelTexts(table->cellAtIndex(1));
    EXPECT_EQ(names, std::vector<std::string>{friends[2]});
}

// Long names used to run into the 留言 and 助威 buttons.
TEST_F(GameMainSceneFriendsTest, ALongFriendNameShrinksToStayClearOfItsButton) {
    const std::vector<std::string> friends = {UniqueLogin("averylongfriendsname"),
                                              UniqueLogin("al")};
    for (const std::string& name : friends) MakeFriend(name);
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(12));
    for (int tableTag : {GameMainScene::kTagFriendTable, GameMainScene::kTagTeamTable}) {
        SCOPED_TRACE(tableTag);
        // The friend table is already open from the tap on tab 12; the cheer table exists on
        // screen only after its own tab is selected.
        if (tableTag == GameMainScene::kTagTeamTable) lobby->SetButtonOn(13);
        eng::TableView* table = lobby->table(tableTag);
        ASSERT_NE(table, nullptr);
        for (int index = 0; index < 2; ++index) {
            const std::string& name = FriendList::share()->GetFriendAt(index)->name;
            eng::Node* label = nullptr;
            // The name label is found by its text because the cell also holds other nodes. Both
            // friends are in cell 0, so one cell is enough for the two indexes.
            for (eng::Node* child : table->cellAtIndex(0)->getChildren()) {
                auto* text = dynamic_cast<eng::Label*>(child);
                if (text && text->getString() == name) label = text;
            }
            ASSERT_NE(label, nullptr) << name;
            // The label and the button hang under different parents, so their edges can be
            // compared only in world coordinates.
            EXPECT_LT(WorldBox(label).getMaxX(), WorldBox(FriendButton(tableTag, index)).getMinX())
                << name;
            // A name of up to 10 bytes must keep its full size, and one of 11 or more must be
            // scaled down. The check works in both directions, so shrinking a short name fails
            // too.
            EXPECT_EQ(label->getScale() < 1, name.size() > 10) << name;
        }
    }
}

TEST_F(GameMainSceneFriendsTest, HeartsAndCheerButtonsFollowTheFriendsState) {
    std::string fresh = UniqueLogin("fresh"), cheered = UniqueLogin("tired"),
                waiting = UniqueLogin("asker");
    MakeFriend(fresh);
    MakeFriend(cheered);
    // The cheer-up carries today's date, which is what makes this friend's heart dark and its
    // button disabled for the rest of the day.
    ASSERT_TRUE(FriendCheerUp(cheered.c_str(), TodayText().c_str()));
    RequestFriendship(waiting);
    ASSERT_NE(OpenLobby(), nullptr);
    // The request's question covers the lobby; the panel is opened beneath it.
    lobby->SetButtonOn(13);
    // The cases below address friends by index, so the order is pinned first: the two friends as
    // they were made, then the waiting request.
    ASSERT_EQ(FriendList::share()->GetCount(), 3);
    ASSERT_EQ(FriendList::share()->GetFriendAt(2)->login, waiting);

    // One row for each state: a friend who can cheer, one who has cheered today, and a requester
    // who is not a friend yet and has no heart.
    struct Case {
        int index;
        const char* heart;  // null: none
        bool mayCheer;
    };
    // (The waiting request's button follows the same date rule; it is not checked here.)
    for (Case c : {Case{0, "red", true}, Case{1, "dark", false}, Case{2, nullptr, false}}) {
        SCOPED_TRACE(c.index);
        eng::Node* heart = Heart(GameMainScene::kTagTeamTable, c.index);
        EXPECT_EQ(heart != nullptr, c.heart != nullptr);
        if (heart) {
            // The red heart is known by its tag; a heart without that tag counts as the dark one.
            bool red = heart->getTag() == FriendListViewSource::kTagRedHeart;
            EXPECT_EQ(red, std::string(c.heart) == "red");
        }
        ASSERT_NE(FriendButton(GameMainScene::kTagTeamTable, c.index), nullptr);
        if (c.heart) {
            EXPECT_EQ(FriendButton(GameMainScene::kTagTeamTable, c.index)->isEnabled(), c.mayCheer);
        }
    }
}

TEST_F(GameMainSceneFriendsTest, EmptyTablesSayWhatToDoAndAWaitingRequesterIsNeutral) {
    ASSERT_NE(OpenLobby(), nullptr);
    for (int tab : {12, 13}) {
        SCOPED_TRACE(tab);
        lobby->SetButtonOn(tab);
        int tableTag = tab == 12 ? GameMainScene::kTagFriendTable : GameMainScene::kTagTeamTable;
        eng::Label* hint = VisibleEmptyHint(tableTag);
        ASSERT_NE(hint, nullptr);
        // Looks only for the word for friends, so the hint's wording can change without breaking
        // the test.
        EXPECT_NE(hint->getString().find("好友"), std::string::npos);
        // 700 points is the width of the two 350-point halves of a cell.
        EXPECT_LE(WorldBox(hint).size.width, 700);
    }

    std::string known = UniqueLogin("known"), asker = UniqueLogin("asker");
    MakeFriend(known);
    RequestFriendship(asker);
    // Both players were added while the lobby was already open, so the lobby has to check again
    // and the tab has to be reopened before they can show in the table.
    lobby->CheckApproveFd();
    lobby->SetButtonOn(12);
    ASSERT_EQ(FriendList::share()->GetCount(), 2);
    ASSERT_EQ(FriendList::share()->GetFriendAt(1)->login, asker);
    EXPECT_EQ(VisibleEmptyHint(GameMainScene::kTagFriendTable), nullptr);
    eng::TextureCache* pictures = eng::TextureCache::getInstance();
    // The friend's avatar is known; the requester's is not.
    const char* friendsHead =
        FriendList::share()->GetFriendAt(0)->avatar ? "Head_Boy_Big.png" : "Head_Girl_Big.png";
    // Comparing textures by pointer relies on the cache returning the same object when a picture
    // is asked for twice by name.
    EXPECT_EQ(HeadPicture(GameMainScene::kTagFriendTable, 0), pictures->addImage(friendsHead));
    EXPECT_EQ(HeadPicture(GameMainScene::kTagFriendTable, 1),
              pictures->addImage("Head_Unknown_Big.png"));
}

TEST_F(GameMainSceneFriendsTest, TheChosenFriendCheersAndItsHeartPulsesInBothTables) {
    std::string first = UniqueLogin("one"), second = UniqueLogin("two");
    MakeFriend(first);
    MakeFriend(second);
    // A choice left over from earlier, set so that the reset on entering the lobby can be seen.
    PlayerInfo::share()->cheerFriend = 1;
    ASSERT_NE(OpenLobby(), nullptr);
    EXPECT_EQ(PlayerInfo::share()->cheerFriend, -1);  // nobody until chosen here
    Tap(MainMenuItem(13));
    Tap(FriendButton(GameMainScene::kTagTeamTable, 1));
    EXPECT_EQ(PlayerInfo::share()->cheerFriend, 1);
    AlertLayer* notice = Dialog(GameMainScene::kAlertNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "成功邀请好友" + second + "助威，提升3点游戏积分至游戏结束。");
    // The pulse is an action running on the heart node. The count must be above zero for the
    // chosen friend and exactly zero for the other, so a pulse on both hearts would fail.
    EXPECT_GT(Heart(GameMainScene::kTagTeamTable, 1)->numberOfRunningActions(), 0u);
    EXPECT_EQ(Heart(GameMainScene::kTagTeamTable, 0)->numberOfRunningActions(), 0u);
    ASSERT_TRUE(Answer(GameMainScene::kAlertNotice, AlertLayer::kButtonOk));

    // The friend table is opened after the choice was made in the cheer table, so the pulse here
    // must come from the remembered friend and not from the tap itself.
    Tap(MainMenuItem(12));
    EXPECT_GT(Heart(GameMainScene::kTagFriendTable, 1)->numberOfRunningActions(), 0u);
}

TEST_F(GameMainSceneFriendsTest, WaitingRequestsAreAskedOneAfterTheOther) {
    std::string first = UniqueLogin("knock"), second = UniqueLogin("ring");
    RequestFriendship(first);
    RequestFriendship(second);
    ASSERT_NE(OpenLobby(), nullptr);
    // The service lists the newest request first.
    AlertLayer* question = Dialog(GameMainScene::kAlertFriendRequest);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getText(), "你愿意添加 " + second + " 为好友吗？");
    // Refusing the first question must bring up the next one without another message check being
    // forced.
    ASSERT_TRUE(Answer(GameMainScene::kAlertFriendRequest, AlertLayer::kButtonCancel));

    question = Dialog(GameMainScene::kAlertFriendRequest);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getText(), "你愿意添加 " + first + " 为好友吗？");
    ASSERT_TRUE(Answer(GameMainScene::kAlertFriendRequest, AlertLayer::kButtonOk));
    EXPECT_EQ(Dialog(GameMainScene::kAlertFriendRequest), nullptr);

    // The service kept the answers: one friend, nothing waiting.
    ASSERT_EQ(GetFriendsList(), 1);
    // This list was fetched again from the service. The count of 1 covers both answers: the
    // accepted player is there and the refused one left no entry.
    FriendList* list = FriendList::share();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetFriendAt(0)->login, first);
    EXPECT_EQ(list->GetFriendAt(0)->state, FriendData::kStateFriend);
}

TEST_F(GameMainSceneFriendsTest, TheSearchFilesARequestOrSaysThereIsNoSuchPlayer) {
    std::string known = UniqueLogin("known");
    Register(known.c_str());
    // The search must be filed in the player's name, so the session is taken back from the newly
    // registered account before the lobby opens.
    ASSERT_EQ(phpLogin(login.c_str()), kSignInOk);
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(12));
    struct Case {
        std::string typed;
        const char* notice;
    };
    // A registered login, one that was never registered, and an empty box. The last two must end
    // in the same notice, so an empty search is treated as a player who does not exist.
    const Case cases[] = {
        {known, "等待对方确认添加好友。"},
        {UniqueLogin("ghost"), "没有此玩家，请重新搜索。"},
        {"", "没有此玩家，请重新搜索。"},
    };
    // The panel holds its picture, the table, the search button and the search box.
    eng::Node* searchButton =
        lobby->getChildByTag(GameMainScene::kTagFriendPanel)->getChildren()[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        lobby->searchBox()->setText(c.typed);
        Tap(searchButton);
        AlertLayer* notice = Dialog(GameMainScene::kAlertNotice);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getText(), c.notice);
        EXPECT_EQ(notice->getZOrder(), 2);
        // Closing the notice matters for the next round too: one left open would be found again
        // and its old text compared.
        ASSERT_TRUE(Answer(GameMainScene::kAlertNotice, AlertLayer::kButtonOk));
    }
    // The known player now sees the request.
    ASSERT_EQ(phpLogin(known.c_str()), kSignInOk);
    ASSERT_EQ(GetFriendsList(), 1);
    ASSERT_EQ(FriendList::share()->GetCount(), 1);
    EXPECT_EQ(FriendList::share()->GetFriendAt(0)->login, login);
}

TEST_F(GameMainSceneFriendsTest, AStrangersMessageClosesWithoutTheInput) {
    // The sender never becomes a friend, which is the one difference from the tests where OK opens
    // the input.
    SendChatFrom(UniqueLogin("stranger"), "hello there");
    ASSERT_NE(OpenLobby(), nullptr);
    AlertLayer* box = Dialog(GameMainScene::kAlertChatMessage);
    ASSERT_NE(box, nullptr);
    // Chat messages get a higher z-order than the notices, which the search test finds at 2.
    EXPECT_EQ(box->getZOrder(), 9);
    EXPECT_TRUE(eng::TestText::hasLabelText(box, "hello there"));
    ASSERT_TRUE(Answer(GameMainScene::kAlertChatMessage, AlertLayer::kButtonOk));
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    EXPECT_EQ(Dialog(GameMainScene::kAlertMessageInput), nullptr);
    // The message must be let go although no reply was written.
    EXPECT_EQ(lobby->getCurrentMessage(), nullptr);
    // The player is told why the reply did not open.
    AlertLayer* notice = Dialog(GameMainScene::kAlertNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(eng::TestText::hasLabelText(notice, "只能回复好友的留言。"));
}

TEST_F(GameMainSceneFriendsTest, AReplyToAFriendAcceptedSinceTheListWasFetchedOpensTheInput) {
    ASSERT_NE(OpenLobby(), nullptr);  // the lobby's friend list is fetched now, still empty
    std::string pal = UniqueLogin("newpal");
    MakeFriend(pal);
    SendChatFrom(pal, "thanks for adding me");
    GameMainScene::SetFrameCounter(GameMainScene::kMessageCheckFrames);
    driver->step();
    ASSERT_NE(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    // OK on a message means reply. The list fetched at opening does not hold this friend, so the
    // lobby has to learn of the friendship before it decides whether the input may open.
    ASSERT_TRUE(Answer(GameMainScene::kAlertChatMessage, AlertLayer::kButtonOk));
    AlertLayer* input = Dialog(GameMainScene::kAlertMessageInput);
    ASSERT_NE(input, nullptr) << "the reply found no friend to answer";
    EXPECT_TRUE(eng::TestText::hasLabelText(input, pal));
}

TEST_F(GameMainSceneFriendsTest, TheMessageInputTakesTheKeyboardAndOneEnterSends) {
    std::string pal = UniqueLogin("typer");
    MakeFriend(pal);
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(12));
    Tap(FriendButton(GameMainScene::kTagFriendTable, 0));
    ASSERT_NE(Dialog(GameMainScene::kAlertMessageInput), nullptr);
    // Typed without tapping the field first, then one Enter.
    driver->typeText("typed at once");
    // One Enter has to do both jobs, send the text and close the dialog; the checks below cover
    // the closing, the sent notice and the arrival.
    EXPECT_TRUE(driver->pressReturn());
    EXPECT_EQ(Dialog(GameMainScene::kAlertMessageInput), nullptr);
    EXPECT_TRUE(eng::TestText::hasLabelText(lobby, "已发送"));
    std::vector<MsgData> received = MessagesFor(pal);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "typed at once");
}

TEST_F(GameMainSceneFriendsTest, AFriendsMessageIsAnsweredThroughTheInput) {
    std::string pal = UniqueLogin("pal");
    MakeFriend(pal);
    SendChatFrom(pal, "are you there?");
    ASSERT_NE(OpenLobby(), nullptr);
    // The sender is a friend already known when the lobby opened, so OK leads straight to the
    // input.
    ASSERT_TRUE(Answer(GameMainScene::kAlertChatMessage, AlertLayer::kButtonOk));
    AlertLayer* input = Dialog(GameMainScene::kAlertMessageInput);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(eng::TestText::hasLabelText(input, pal));
    EXPECT_FALSE(lobby->mainMenu()->isEnabled());
    auto* field = input->getChildByTagAs<eng::EditBox>(AlertLayer::kTagEditBox);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getMaxLength(), 64);
    // A message arriving while the input is open waits until it is closed.
    SendChatFrom(pal, "again?");
    // Forces a check while the input is open. The new message must neither open its box nor change
    // whom the reply goes to, which stays friend 0.
    GameMainScene::SetFrameCounter(GameMainScene::kMessageCheckFrames);
    driver->step();
    EXPECT_EQ(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    EXPECT_EQ(lobby->getMsgFriend(), 0);

    eng::TestText::typeInto(field, "yes, here");
    ASSERT_TRUE(Answer(GameMainScene::kAlertMessageInput, AlertLayer::kButtonOk));
    EXPECT_TRUE(lobby->mainMenu()->isEnabled());
    // The first check after the input has closed must deliver the message that was held back.
    GameMainScene::SetFrameCounter(GameMainScene::kMessageCheckFrames);
    driver->step();
    ASSERT_NE(Dialog(GameMainScene::kAlertChatMessage), nullptr);
    EXPECT_EQ(lobby->getCurrentMessage()->text, "again?");

    // Reads the reply as the friend receives it: exactly one message, with the player as its
    // sender.
    std::vector<MsgData> received = MessagesFor(pal);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "yes, here");
    EXPECT_EQ(received[0].sender, login);
}

TEST_F(GameMainSceneFriendsTest, TheLobbyRespondsAgainAfterSendAndCancel) {
    std::string pal = UniqueLogin("mate");
    MakeFriend(pal);
    ASSERT_NE(OpenLobby(), nullptr);
    Tap(MainMenuItem(12));
    eng::Menu* panel = lobby->getChildByTagAs<eng::Menu>(GameMainScene::kTagFriendPanel);
    eng::TableView* table = lobby->table(GameMainScene::kTagFriendTable);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(table, nullptr);
    // Send and Cancel run through the same steps in one lobby, so the second round also shows that
    // the first left the controls usable.
    for (int button : {AlertLayer::kButtonOk, AlertLayer::kButtonCancel}) {
        SCOPED_TRACE(button);
        Tap(FriendButton(GameMainScene::kTagFriendTable, 0));
        ASSERT_NE(Dialog(GameMainScene::kAlertMessageInput), nullptr);
        EXPECT_EQ(lobby->getMsgFriend(), 0);
        // The main menu, the panel, the table, the search box and the cell's own menu take touches
        // separately, so each is checked for being locked now and released after the dialog
        // closes.
        EXPECT_FALSE(lobby->mainMenu()->isEnabled());
        EXPECT_FALSE(panel->isEnabled());
        EXPECT_FALSE(table->isTouchEnabled());
        EXPECT_FALSE(lobby->searchBox()->isEnabled());
        EXPECT_FALSE(CellMenu(GameMainScene::kTagFriendTable, 0)->isEnabled());

        // A different text for each button lets the final fetch tell which round reached the
        // service.
        eng::TestText::typeInto(Dialog(GameMainScene::kAlertMessageInput)
                                    ->getChildByTagAs<eng::EditBox>(AlertLayer::kTagEditBox),
                                button == AlertLayer::kButtonOk ? "sent" : "kept back");
        ASSERT_TRUE(Answer(GameMainScene::kAlertMessageInput, button));
        EXPECT_EQ(Dialog(GameMainScene::kAlertMessageInput), nullptr);
        EXPECT_TRUE(lobby->mainMenu()->isEnabled());
        EXPECT_TRUE(panel->isEnabled());
        EXPECT_TRUE(table->isTouchEnabled());
        EXPECT_TRUE(lobby->searchBox()->isEnabled());
        EXPECT_TRUE(CellMenu(GameMainScene::kTagFriendTable, 0)->isEnabled());
    }
    // Send went out; Cancel sent nothing.
    std::vector<MsgData> received = MessagesFor(pal);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "sent");
    // And a tab still works.
    Tap(MainMenuItem(14));
    EXPECT_NE(lobby->getChildByTag(GameMainScene::kTagMall), nullptr);
}

}  // namespace
