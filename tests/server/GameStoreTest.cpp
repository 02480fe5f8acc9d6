// The store behind the service, on whichever database the run uses (see TestDatabase.h).

#include "server/GameStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "server/StoreLocation.h"
#include "tests/server/TestDatabase.h"

namespace {

// Times handed to the store are offsets from this fixed second, so lifetimes and waits are crossed
// by arithmetic, not by sleeping.
const int64_t kNow = 1800000000;

// Gives each test its own folder and database. SetUp only prepares the location; a test calls Open
// itself, and may do so several times to get independent stores on the same data. Stores held in
// the test body are destroyed before TearDown drops the database.
class GameStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tesvo-store-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        location = NewTestDatabase(directory + "/store.db");
        ASSERT_FALSE(location.empty());
    }
    void TearDown() override {
        DropTestDatabase(location);
        std::filesystem::remove_all(directory);
    }
    // A failed open is recorded but does not end the test, since a fatal assertion cannot be used
    // in a function that returns a value. Callers must check for null before using the store.
    std::unique_ptr<GameStore> Open() {
        std::string error;
        std::unique_ptr<GameStore> store = OpenGameStore(location, error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::string directory;
    std::string location;
};

// Six threads race to set up the same new database, each filling its own slot, so the array needs
// no lock. Afterwards an account created through the first store must be found through the last
// and refused as a duplicate by another.
TEST_F(GameStoreTest, ServersStartingTogetherOnANewDatabaseAllOpenIt) {
    const int kServers = 6;
    std::unique_ptr<GameStore> stores[kServers];
    std::thread starts[kServers];
    // `i` is captured by value because the loop changes it while the threads run.
    for (int i = 0; i < kServers; ++i) starts[i] = std::thread([&, i] { stores[i] = Open(); });
    for (std::thread& start : starts) start.join();
    for (const auto& store : stores) ASSERT_TRUE(store);
    EXPECT_EQ(stores[0]->CreateAccount("alice", "Alice", "salt$digest", ""), StoreStatus::Ok);
    Account found;
    EXPECT_EQ(stores[kServers - 1]->FindAccount("alice", found), StoreStatus::Ok);
    EXPECT_EQ(stores[1]->CreateAccount("alice", "Other", "salt$digest", ""), StoreStatus::Exists);
}

// Names, values and messages come back byte for byte, whether or not they are UTF-8.
TEST_F(GameStoreTest, FreeTextsKeepEveryByte) {
    // Holds the 255 byte values from 1 to 255; a zero byte is not covered here. The counter is an
    // int because a char could not reach 256 to end the loop.
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte.push_back(static_cast<char>(c));
    // "\xe9" is an accented e in Latin-1 but an unfinished sequence in UTF-8, and "\xff" occurs
    // nowhere in valid UTF-8.
    const std::string latin1Name = "Jos\xe9 \xff";
    {
        // This store lives only in the inner block, so it is gone before the second opening and
        // the later reads must come from the database.
        std::unique_ptr<GameStore> store = Open();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->CreateAccount("jose", latin1Name, "salt$digest", ""), StoreStatus::Ok);
        ASSERT_EQ(store->CreateAccount("ana", "Ana", "salt$digest", ""), StoreStatus::Ok);
        Account jose, ana;
        ASSERT_EQ(store->FindAccount("jose", jose), StoreStatus::Ok);
        ASSERT_EQ(store->FindAccount("ana", ana), StoreStatus::Ok);
        ASSERT_EQ(store->SetValue(jose.id, everyByte), StoreStatus::Ok);
        // With the default bounds a message between players who are not friends is refused; the
        // same pair gets Ok below once the request is accepted.
        EXPECT_EQ(store->QueueMessage(jose.id, ana.id, "strangers", ChatBounds(), kNow),
                  StoreStatus::NotFound);
        ASSERT_EQ(store->FileFriendRequest(jose.id, ana.id, FriendRequestBounds(), kNow),
                  StoreStatus::Ok);
        // The one who answers comes first and the requester second, the reverse of the order in
        // FileFriendRequest.
        ASSERT_EQ(store->AnswerFriendRequest(ana.id, jose.id, true, kNow), StoreStatus::Ok);
        ASSERT_EQ(
            store->QueueMessage(jose.id, ana.id, "\xc3\x28 half a character", ChatBounds(), kNow),
            StoreStatus::Ok);
    }
    // A second opening sees what the first stored: the schema is created only once.
    std::unique_ptr<GameStore> store = Open();
    ASSERT_TRUE(store);
    Account jose, ana;
    ASSERT_EQ(store->FindAccount("jose", jose), StoreStatus::Ok);
    ASSERT_EQ(store->FindAccount("ana", ana), StoreStatus::Ok);
    EXPECT_EQ(jose.name, latin1Name);
    StoredValue value;
    ASSERT_EQ(store->GetValue(jose.id, value), StoreStatus::Ok);
    EXPECT_TRUE(value.present);
    EXPECT_EQ(value.text, everyByte);
    std::vector<ChatMessage> messages;
    // The last number is the oldest time still shown; 0 lets a message of any age through.
    ASSERT_EQ(store->PeekMessages(ana.id, 10, 0, messages), StoreStatus::Ok);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "\xc3\x28 half a character");
    EXPECT_EQ(messages[0].senderName, latin1Name);
}

// What waits for one player is bounded: the newest messages and requests are kept, old
// messages expire, and a refused requester waits before asking again.
TEST_F(GameStoreTest, WaitingMessagesAndRequestsAreBounded) {
    std::unique_ptr<GameStore> store = Open();
    ASSERT_TRUE(store);
    std::vector<Account> players(6);
    for (size_t i = 0; i < players.size(); ++i) {
        std::string login = "p" + std::to_string(i);
        ASSERT_EQ(store->CreateAccount(login, login, "salt$digest", ""), StoreStatus::Ok);
        ASSERT_EQ(store->FindAccount(login, players[i]), StoreStatus::Ok);
    }
    const int64_t to = players[0].id;
    ChatBounds chat;
    chat.friendsOnly = false;
    chat.waitingPerPlayer = 3;
    chat.lifetimeSeconds = 1000;
    // Sent 2000 seconds ago with a lifetime of 1000, so it must not appear among the results
    // below.
    ASSERT_EQ(store->QueueMessage(players[1].id, to, "expired", chat, kNow - 2000),
              StoreStatus::Ok);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(store->QueueMessage(players[1].id, to, "m" + std::to_string(i), chat, kNow + i),
                  StoreStatus::Ok);
    }
    std::vector<ChatMessage> messages;
    ASSERT_EQ(store->PeekMessages(to, 10, kNow - chat.lifetimeSeconds, messages), StoreStatus::Ok);
    std::vector<std::string> texts;
    for (const ChatMessage& message : messages) texts.push_back(message.text);
    // Four live messages meet a limit of three: m1 gives way to m4, and the rest come back oldest
    // first.
    EXPECT_EQ(texts, (std::vector<std::string>{"m2", "m3", "m4"}));
    // Past its lifetime a message is not shown, and the next message queued (to anyone)
    // removes it.
    ASSERT_EQ(store->QueueMessage(players[1].id, players[5].id, "old", chat, kNow - 2000),
              StoreStatus::Ok);
    ASSERT_EQ(store->PeekMessages(players[5].id, 10, kNow - chat.lifetimeSeconds, messages),
              StoreStatus::Ok);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(store->QueueMessage(players[1].id, to, "m5", chat, kNow + 5), StoreStatus::Ok);
    // A cut-off of 0 hides nothing by age, so an empty answer shows that the row itself was
    // deleted, not just filtered out as in the previous read.
    ASSERT_EQ(store->PeekMessages(players[5].id, 10, 0, messages), StoreStatus::Ok);
    EXPECT_TRUE(messages.empty()) << "still stored";

    FriendRequestBounds requests;
    requests.waitingPerPlayer = 2;
    requests.refusedWaitSeconds = 100;
    for (int i = 1; i <= 3; ++i) {
        // The three requests carry the same time, so the order checked below cannot come from the
        // time alone.
        ASSERT_EQ(store->FileFriendRequest(players[i].id, to, requests, kNow), StoreStatus::Ok);
    }
    std::vector<std::string> waiting;
    ASSERT_EQ(store->PendingRequests(to, 10, waiting), StoreStatus::Ok);
    EXPECT_EQ(waiting, (std::vector<std::string>{"p3", "p2"})) << "newest first, the oldest gone";
    ASSERT_EQ(store->PendingRequests(to, 1, waiting), StoreStatus::Ok);
    EXPECT_EQ(waiting, std::vector<std::string>{"p3"});
    ASSERT_EQ(store->AnswerFriendRequest(to, players[3].id, false, kNow), StoreStatus::Ok);
    // Only 50 of the 100 seconds have passed: the call still reports Ok, but the request is not
    // listed. At 101 seconds the same call puts it back in front.
    EXPECT_EQ(store->FileFriendRequest(players[3].id, to, requests, kNow + 50), StoreStatus::Ok);
    ASSERT_EQ(store->PendingRequests(to, 10, waiting), StoreStatus::Ok);
    EXPECT_EQ(waiting, std::vector<std::string>{"p2"}) << "refused a moment ago";
    EXPECT_EQ(store->FileFriendRequest(players[3].id, to, requests, kNow + 101), StoreStatus::Ok);
    ASSERT_EQ(store->PendingRequests(to, 10, waiting), StoreStatus::Ok);
    EXPECT_EQ(waiting, (std::vector<std::string>{"p3", "p2"}));
    // Player 3 already has one request waiting at player 0, so with a limit of one a request to
    // somebody else is turned down.
    requests.pendingPerRequester = 1;
    EXPECT_EQ(store->FileFriendRequest(players[3].id, players[4].id, requests, kNow),
              StoreStatus::LimitReached);
}

// As after a database restart: every connection the store holds is closed by the server.
TEST_F(GameStoreTest, ServesTheNextRequestAfterTheDatabaseDroppedItsConnections) {
    if (!IsPostgresLocation(location)) GTEST_SKIP() << "a SQLite file has no connections";
    std::unique_ptr<GameStore> store = Open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->CreateAccount("alice", "Alice", "salt$digest", ""), StoreStatus::Ok);
    Account alice;
    ASSERT_EQ(store->FindAccount("alice", alice), StoreStatus::Ok);

    int64_t dropped = 0;
    // Ends the sessions on this test's database except the one running the query, which would
    // otherwise cut off its own answer. The count is the number of sessions signalled.
    ASSERT_TRUE(QueryTestDatabase(location,
                                  "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                                  " WHERE datname = current_database() AND pid <> pg_backend_pid()",
                                  dropped));
    // Without at least one dropped session the calls below would prove nothing about reconnecting.
    ASSERT_GE(dropped, 1);
    // pg_terminate_backend only signals the sessions; the pause gives them time to exit, so the
    // next call meets a closed connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The very first call must succeed: the caller sees no error from the lost connection and does
    // not open the store again.
    EXPECT_EQ(store->FindAccount("alice", alice), StoreStatus::Ok);
    EXPECT_EQ(store->SetValue(alice.id, "0_5"), StoreStatus::Ok);
    StoredValue value;
    EXPECT_EQ(store->GetValue(alice.id, value), StoreStatus::Ok);
    EXPECT_EQ(value.text, "0_5");
}

// Uses no fixture, so it needs no working database. Port 1 on the local machine stands for a
// server that does not answer.
TEST(PostgresLocationTest, AnUnreachableServerIsAClearErrorAndPasswordsStayOutOfLogs) {
    std::string error;
    EXPECT_FALSE(OpenGameStore("postgresql://tesvo@127.0.0.1:1/none", error));
    EXPECT_FALSE(error.empty());

    struct Case {
        const char* location;
        const char* shown;
    } cases[] = {
        {"postgresql://u:secret@db:5432/tesvo", "postgresql://u:***@db:5432/tesvo"},
        {"postgres://u:p@ss@db/tesvo", "postgres://u:***@db/tesvo"},
        {"postgresql://u@db/tesvo?password=secret&sslmode=require",
         "postgresql://u@db/tesvo?password=***&sslmode=require"},
        {"postgresql://db:5432/tesvo", "postgresql://db:5432/tesvo"},
        {"/var/lib/tesvo/u:secret@server.db", "/var/lib/tesvo/u:secret@server.db"},
    };
    // In "u:p@ss@db" the password runs to the last "@", so stopping at the first would leak "ss".
    // A password in the query is masked too, while a file path stays unchanged even if it looks
    // like "user:password@host".
    for (const Case& c : cases) EXPECT_EQ(LoggableLocation(c.location), c.shown) << c.location;
    EXPECT_TRUE(IsPostgresLocation("postgres://db/x"));
    // The scheme needs its "://"; a file name that merely begins with "postgresql" is not a server
    // location.
    EXPECT_FALSE(IsPostgresLocation("postgresql.db"));
}

}  // namespace
