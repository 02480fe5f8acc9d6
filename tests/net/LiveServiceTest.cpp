// The client against a real tesvo-server on a free loopback port.

#include <gtest/gtest.h>

#include <cstring>

#include "data/FriendList.h"
#include "data/MsgList.h"
#include "engine/FileUtils.h"
#include "net/AccountCalls.h"
#include "net/ChatCalls.h"
#include "net/FriendCalls.h"
#include "net/RankCalls.h"
#include "tests/net/WebClientFixture.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestDatabase.h"

namespace {

// Starts a fresh server process for a test and points the client at it. Players are switched
// within one test by signing in again, so the shared FriendList and MsgList carry over from one
// player to the next until a call changes them.
class LiveServiceTest : public WebClientFixture {
protected:
    void SetUp() override {
        WebClientFixture::SetUp();
        // A fatal failure here keeps the test body from running against a server that did not
        // start.
        ASSERT_TRUE(server.Start());
        PointClientAt(server.baseURL());
    }
    void TearDown() override {
        for (SaveData* record : rank) delete record;
        WebClientFixture::TearDown();
    }
    // Signs in as `login`, registering it first when the service does not know it, the
    // way the login scene does. Each player keeps its own cookie file.
    void SignInAs(const std::string& login) {
        // The path has to change before the login call, so that the session cookie lands in this
        // player's own directory and does not replace another's.
        eng::FileUtils::getInstance()->setWritablePath(directory + "/" + login);
        if (phpLogin(login.c_str()) == kSignInRefused) {
            ASSERT_EQ(Register(login.c_str()), kSignInOk);
            ASSERT_EQ(phpLogin(login.c_str()), kSignInOk);
        }
    }
    ServerProcess server;
    // Holds raw pointers that GetRank fills in and TearDown deletes, so they are freed even when
    // an ASSERT ends the test early.
    std::deque<SaveData*> rank;
};

// A session can end while the game runs (the cap on an account's sessions, its lifetime): a
// call then answered "not signed in" signs in again once and is repeated, so no save is lost.
TEST_F(LiveServiceTest, ACallWhoseSessionEndedSignsInAgainAndGoesThrough) {
    SignInAs("alice");
    SetValue("1_2");
    ASSERT_TRUE(ChangeTestDatabase(server.databasePath(), "DELETE FROM sessions"));
    SetValue("3_4");
    char out[1024] = {};
    EXPECT_TRUE(GetValue(out));
    EXPECT_STREQ(out, "3_4");
    ASSERT_TRUE(ChangeTestDatabase(server.databasePath(), "DELETE FROM sessions"));
    EXPECT_TRUE(GetValue(out)) << "a fetch too";

    // Signed out, nothing signs in behind the player's back.
    EXPECT_TRUE(phpLogout());
    EXPECT_FALSE(GetValue(out));
}

TEST_F(LiveServiceTest, RegistersSignsInAndKeepsTheValue) {
    eng::FileUtils::getInstance()->setWritablePath(directory + "/alice");
    char out[1024] = "untouched";
    EXPECT_FALSE(GetValue(out)) << "no cookie yet";
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(phpLogin("alice"), kSignInRefused);
    EXPECT_EQ(Register("alice"), kSignInOk);
    EXPECT_EQ(Register("alice"), kSignInRefused);
    EXPECT_EQ(phpLogin("alice"), kSignInOk);
    EXPECT_NE(CookieFileText().find("tesvo_session"), std::string::npos);

    EXPECT_TRUE(GetValue(out));
    EXPECT_STREQ(out, "") << "nothing stored yet";
    SetValue("1_3_4_40_120_85_1_2_0_5000");
    // Setting the avatar between the write and the read shows that it leaves the stored value text
    // alone, although that text starts with an avatar number of its own.
    SetAvator(0);
    EXPECT_TRUE(GetValue(out));
    EXPECT_STREQ(out, "1_3_4_40_120_85_1_2_0_5000");

    EXPECT_TRUE(phpLogout());
    std::strcpy(out, "after");
    EXPECT_FALSE(GetValue(out)) << "the session ended";
    EXPECT_STREQ(out, "after");
}

TEST_F(LiveServiceTest, FriendsRequestsCheerUpAndChat) {
    // Bob signs in first so that his account exists: a request to an unknown login is refused, as
    // "nobody" shows.
    SignInAs("bob");
    SignInAs("alice");
    EXPECT_FALSE(AddFriend("nobody"));
    EXPECT_TRUE(AddFriend("bob"));

    SignInAs("bob");
    EXPECT_EQ(GetFriendsList(), 1);
    FriendList* list = FriendList::share();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetFriendAt(0)->login, "alice");
    // hasWaitting gives the position of a waiting entry, here 0 for alice, and -1 once her request
    // is approved and her state has become 10.
    EXPECT_EQ(list->hasWaitting(), 0);
    ApproveFriend("alice", "1");
    EXPECT_EQ(GetFriendsList(), 1);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetFriendAt(0)->state, 10);
    EXPECT_EQ(list->hasWaitting(), -1);
    PostChatMsg("alice", "加油!");

    SignInAs("alice");
    EXPECT_TRUE(FriendCheerUp("bob", "115-0-5 00:00:00"));
    EXPECT_EQ(GetFriendsList(), 1);
    // The entry is looked up after GetFriendsList because that call replaces the entries of the
    // list; a pointer taken earlier could not be relied on.
    FriendData* bob = list->GetFriend("bob");
    ASSERT_NE(bob, nullptr);
    // The date parts are kept as sent, with no offset added: "115-0-5" gives year 115, month 0 and
    // day 5.
    EXPECT_EQ(bob->cheerDate.year, 115);
    EXPECT_EQ(bob->cheerDate.month, 0);
    EXPECT_EQ(bob->cheerDate.day, 5);
    EXPECT_EQ(int{bob->avatar}, 1);

    EXPECT_TRUE(GetChatMsg());
    EXPECT_FALSE(GetChatMsg()) << "each message arrives once";
    auto message = MsgList::share()->GetMsg();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->sender, "bob");
    EXPECT_EQ(message->senderName, "bob");
    EXPECT_EQ(message->text, "加油!");
}

TEST_F(LiveServiceTest, RankingListsBestScoresFirst) {
    const std::pair<const char*, int> scores[] = {{"ann", 40}, {"ben", 120}, {"cat", 85}};
    for (const auto& s : scores) {
        SignInAs(s.first);
        SubmitScore(s.second);
    }
    SignInAs("ann");
    SetAvator(0);
    SubmitScore(10);  // worse than ann's best; the best stays
    ASSERT_TRUE(GetRank(rank));
    ASSERT_EQ(rank.size(), 3u);
    EXPECT_STREQ(rank[0]->login, "ben");
    EXPECT_EQ(int{rank[0]->highScore}, 120);
    EXPECT_EQ(int{rank[0]->avatar}, 1);
    EXPECT_STREQ(rank[1]->login, "cat");
    EXPECT_STREQ(rank[2]->login, "ann");
    EXPECT_EQ(int{rank[2]->highScore}, 40);
    // Ann set her avatar to 0, while ben, who set none, is listed with 1.
    EXPECT_EQ(int{rank[2]->avatar}, 0);
}

}  // namespace
