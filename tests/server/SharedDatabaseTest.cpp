// Two tesvo-server processes on one database, the way several machines share PostgreSQL.

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"

namespace {

// Each test gets a fresh pair of servers on a database of its own, so logins such as "alice" are
// free again every time.
class SharedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(second.Start());
    }

    // A client of `server` holding the session `cookie`.
    static ServiceClient On(const ServerProcess& server, const std::string& cookie) {
        // The returned client has its own copy of the cookie string; a later change in one client
        // does not reach the other, though both name the same session.
        ServiceClient client(server.port());
        client.cookie = cookie;
        return client;
    }

    ServerProcess first;
    // Must be declared after `first`, whose database path it needs. Destruction runs in reverse,
    // so this server stops before `first` drops the database they share.
    ServerProcess second{first.databasePath()};
};

// `alice` and `elsewhere` hold the same session cookie but talk to different servers. A value
// written through the second is read through the first, which would fail if a server kept sessions
// or values only in its own memory.
TEST_F(SharedDatabaseTest, ASessionStartedOnOneServerIsHonouredByTheOther) {
    ServiceClient alice(first.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    ServiceClient elsewhere = On(second, alice.cookie);
    EXPECT_EQ(elsewhere.Post("value_set.php", {{"value", "1_3_4_40_120_85_1_2_0_5000"}}), 0);
    Json::Value reply;
    ASSERT_EQ(alice.Get("value_get.php", &reply), 0);
    EXPECT_EQ(reply["user_value"]["value"].asString(), "1_3_4_40_120_85_1_2_0_5000");

    ServiceClient bob(second.port());
    ASSERT_EQ(bob.Register("bob"), 0);
    EXPECT_EQ(alice.Post("friends_add.php", {{"frdlogin", "bob"}}), 0)
        << "a player registered on the other server exists here too";

    EXPECT_EQ(elsewhere.Get("logout.php"), 0);
    // Alice's client still sends its cookie, since only `elsewhere` saw the logout reply. The
    // refusal therefore comes from the server and not from a missing cookie.
    EXPECT_NE(alice.Get("value_get.php"), 0) << "logging out on one server ends it on both";
}

// Both threads update the same account, but different parts of it. If a server read the whole
// account and wrote it all back, it could undo what the other had just stored. The final state
// doesn't depend on how the threads interleave, so it can be checked exactly.
TEST_F(SharedDatabaseTest, ConcurrentUpdatesOfOneAccountLoseNoWrite) {
    ServiceClient alice(first.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    const int kRounds = 60;
    // One client writes the value and odd scores through one server, the other the avatar
    // and even scores through the other, all at once.
    std::thread values([&] {
        // Each thread needs a client of its own, because requests change the client's cookie and
        // lastStatus without a lock.
        ServiceClient client = On(first, alice.cookie);
        for (int i = 1; i <= kRounds; ++i) {
            EXPECT_EQ(client.Post("value_set.php", {{"value", "v" + std::to_string(i)}}), 0);
            EXPECT_EQ(client.Post("rank_set.php", {{"score", std::to_string(2 * i - 1)}}), 0);
        }
    });
    std::thread avatars([&] {
        ServiceClient client = On(second, alice.cookie);
        for (int i = 1; i <= kRounds; ++i) {
            EXPECT_EQ(client.Post("avator_set.php", {{"avator", std::to_string(i)}}), 0);
            EXPECT_EQ(client.Post("rank_set.php", {{"score", std::to_string(2 * i)}}), 0);
        }
    });
    values.join();
    avatars.join();

    Json::Value reply;
    ASSERT_EQ(alice.Get("value_get.php", &reply), 0);
    // Each field has one writer, so its last write must stand: "v60" for the value and 60 for the
    // avatar.
    EXPECT_EQ(reply["user_value"]["value"].asString(), "v" + std::to_string(kRounds));
    ASSERT_EQ(alice.Get("rank.php", &reply), 0);
    ASSERT_EQ(reply["rank"].size(), 1u);
    // The scores run over 1, 3, ... 119 on one server and 2, 4, ... 120 on the other. The ranking
    // keeps the best, so 120 wins even if 119 arrives after it.
    EXPECT_EQ(reply["rank"][0]["score"].asString(), std::to_string(2 * kRounds));
    EXPECT_EQ(reply["rank"][0]["avator"].asString(), std::to_string(kRounds));
}

TEST_F(SharedDatabaseTest, MessagesPostedThroughBothServersAreEachDeliveredOnce) {
    ServiceClient alice(first.port()), carol(second.port()), bob(first.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    ASSERT_EQ(carol.Register("carol"), 0);
    ASSERT_EQ(bob.Register("bob"), 0);
    ASSERT_TRUE(MakeFriends(alice, "alice", bob, "bob"));
    ASSERT_TRUE(MakeFriends(carol, "carol", bob, "bob"));
    const int kEach = 40;
    std::set<std::string> received;
    int duplicates = 0;
    // Called from the main thread only, so `received` and `duplicates` need no lock. A refused
    // fetch is skipped silently here; messages lost that way would show in the final count.
    auto fetch = [&](const ServerProcess& server) {
        Json::Value reply;
        ServiceClient reader = On(server, bob.cookie);
        if (reader.Get("chat.php", &reply) != 0) return;
        for (const Json::Value& message : reply["msg"]) {
            // insert reports false for a text already in the set, which means the message was
            // delivered twice. This works because every text is unique: "alice0" to "alice39" and
            // "carol0" to "carol39".
            if (!received.insert(message["msg"].asString()).second) ++duplicates;
        }
    };
    auto post = [&](ServiceClient& sender, const std::string& name) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(sender.Post("chat_post.php",
                                  {{"frdlogin", "bob"}, {"msg", name + std::to_string(i)}}),
                      0);
        }
    };
    // Bob reads through alternating servers while both senders are still posting.
    std::thread fromAlice([&] { post(alice, "alice"); });
    std::thread fromCarol([&] { post(carol, "carol"); });
    for (int i = 0; i < 30; ++i) fetch(i % 2 ? second : first);
    fromAlice.join();
    fromCarol.join();
    // The loop above may end before the senders do, so what is left is collected after both have
    // joined.
    for (int i = 0; i < 4; ++i) fetch(i % 2 ? second : first);

    EXPECT_EQ(duplicates, 0);
    // 40 messages from each of two senders make 80; fewer would mean a lost one.
    EXPECT_EQ(received.size(), static_cast<size_t>(2 * kEach));
}

}  // namespace
