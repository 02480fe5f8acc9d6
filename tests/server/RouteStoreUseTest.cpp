// The HTTP layer answers a request on the I/O thread that read it unless the script's route
// says it writes; a script routed as a read that wrote would hold that thread, and every
// request behind it, while it waits for the store's lock or the disk's sync. Each GET routed
// as a read is called here with something to act on, and the database must not change.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "server/ScriptRouter.h"
#include "server/SqliteStore.h"
#include "server/StoreLocation.h"
#include "server/WebGameService.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"

namespace {

// The routes the service declares, from a service of its own over a throw-away store.
std::vector<ScriptRouter::Route> DeclaredRoutes(const std::string& folder) {
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(folder + "/routes.db", error);
    if (!store) {
        ADD_FAILURE() << error;
        return {};
    }
    return WebGameService(*store, "key", "password").router().Routes();
}

// Counts the commits of other connections to the database (SQLite's data_version).
class CommitCounter {
public:
    explicit CommitCounter(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~CommitCounter() { sqlite3_close(db_); }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;
    bool ok() const { return db_ != nullptr; }
    int64_t version() const {
        sqlite3_stmt* statement = nullptr;
        int64_t version = -1;
        if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(RouteStoreUseTest, NoGetRoutedAsAReadWritesTheDatabase) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    if (IsPostgresLocation(server.databasePath()))
        GTEST_SKIP() << "the commit count is SQLite's; the routes are the same on PostgreSQL";
    const std::string folder = std::filesystem::path(server.databasePath()).parent_path();
    const std::vector<ScriptRouter::Route> routes = DeclaredRoutes(folder);
    ASSERT_FALSE(routes.empty());

    // Something for every script to act on: a friend, a request waiting, a message waiting.
    ServiceClient alice(server.port()), bob(server.port()), carol(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    ASSERT_EQ(bob.Register("bob"), 0);
    ASSERT_EQ(carol.Register("carol"), 0);
    ASSERT_TRUE(MakeFriends(bob, "bob", alice, "alice"));
    ASSERT_EQ(carol.Post("friends_add.php", {{"frdlogin", "alice"}}), 0);
    ASSERT_EQ(bob.Post("rank_set.php", {{"score", "40"}}), 0);

    CommitCounter commits(server.databasePath());
    ASSERT_TRUE(commits.ok());
    const std::string prefix = "/webgame/";
    int reads = 0;
    for (const ScriptRouter::Route& route : routes) {
        if (route.method != "GET" || route.path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string script = route.path.substr(prefix.size());
        // A message waits before each call, for the chat fetch to drop.
        ASSERT_EQ(bob.Post("chat_post.php", {{"frdlogin", "alice"}, {"msg", "hello"}}), 0);
        const int64_t before = commits.version();
        alice.Get(script);
        EXPECT_EQ(alice.lastStatus, 200) << script;
        if (route.use == StoreUse::Reads) {
            ++reads;
            EXPECT_EQ(commits.version(), before) << script << " is routed as a read but wrote";
        } else {
            // The counter sees writes: the scripts routed as writers did write.
            EXPECT_NE(commits.version(), before) << script << " is routed as a writer";
        }
        if (script == "logout.php") {
            ASSERT_EQ(alice.Login("alice"), 0);
        }
    }
    EXPECT_GT(reads, 0);
}

}  // namespace
