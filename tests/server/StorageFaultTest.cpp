// Faults of the disk under a SQLite file: syncs that fail (a preloaded shim makes fsync and
// fdatasync fail with EIO on demand) and a database file deleted or replaced while the
// server runs. Writes are then answered as failed and the health check says so, until the
// fault is gone.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "server/StoreLocation.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"

namespace {

// The reply code expected for a request the store could not complete; it comes with HTTP status
// 503.
const int kStoreFailed = 9;

// A new client for each call, so no connection is carried over from an earlier one. -1 means no
// HTTP reply at all, which cannot be mistaken for a status.
int PingStatus(const ServerProcess& server, const char* path = "/webgame/ping") {
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Get(path);
    return reply ? reply->status : -1;
}

class StorageFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running. The server member has been
        // constructed by then but not started.
        if (IsPostgresLocation(server.databasePath())) {
            GTEST_SKIP() << "PostgreSQL keeps its own files";
        }
    }
    ServerProcess server;
};

TEST_F(StorageFaultTest, AFailedSyncFailsTheWriteAndThePingUntilASyncWorks) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must come before any preloaded library";
#endif
    const std::string flag = server.directory() + "/syncs-fail";
    // Set before Start, since the environment is handed over at launch. The flag file does not
    // exist yet, so the syncs of the start and of the setup requests work.
    server.extraEnvironment = {std::string("LD_PRELOAD=") + TESVO_FAILING_SYNC_PATH,
                               "TESVO_FAIL_SYNC_FLAG=" + flag};
    ASSERT_TRUE(server.Start());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    ASSERT_EQ(alice.Post("value_set.php", {{"value", "before"}}), 0);
    ASSERT_EQ(alice.Post("rank_set.php", {{"score", "50"}}), 0);
    EXPECT_EQ(PingStatus(server), 200);
    EXPECT_EQ(PingStatus(server, "/webgame/ready"), 200);

    // Creating the file switches the fault on; the temporary stream has closed it before the next
    // request goes out.
    std::ofstream(flag).put('1');
    // The stored best is 50, so 10 changes nothing. The same request is repeated below, where only
    // the failed sync in between makes it fail.
    EXPECT_EQ(alice.Post("rank_set.php", {{"score", "10"}}), 0)
        << "a score that beats nothing writes nothing and waits for no sync";
    EXPECT_EQ(alice.Post("value_set.php", {{"value", "unsynced"}}), kStoreFailed);
    EXPECT_EQ(alice.lastStatus, 503) << "the front counts a failed database by the status";
    EXPECT_EQ(alice.Post("rank_set.php", {{"score", "10"}}), kStoreFailed)
        << "after a failed sync even that waits for one that works";
    EXPECT_EQ(alice.lastStatus, 503);
    EXPECT_EQ(PingStatus(server), 503);
    EXPECT_EQ(PingStatus(server), 503) << "until a sync works, not just once";
    EXPECT_EQ(PingStatus(server, "/webgame/ready"), 503) << "the last sync failed";
    // Liveness stays good during the fault: the process itself still answers.
    EXPECT_EQ(PingStatus(server, "/webgame/live"), 200);
    const std::string log = server.errorOutput();
    const size_t failure = log.find(R"("level":"error","event":"store_error")");
    ASSERT_NE(failure, std::string::npos) << "a line of its own for the store failure: " << log;
    // The search starts at the event found above, so a "cannot sync" written before it does not
    // count.
    EXPECT_NE(log.find("cannot sync", failure), std::string::npos) << log;

    std::filesystem::remove(flag);
    // The same process recovers once the flag is gone, without a restart.
    EXPECT_EQ(alice.Post("value_set.php", {{"value", "after"}}), 0);
    EXPECT_EQ(PingStatus(server), 200);
    EXPECT_EQ(PingStatus(server, "/webgame/ready"), 200);
    Json::Value reply;
    ASSERT_EQ(alice.Get("value_get.php", &reply), 0);
    EXPECT_EQ(reply["user_value"]["value"].asString(), "after");
}

TEST_F(StorageFaultTest, ADeletedOrReplacedDatabaseFileFailsWritesAndThePing) {
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        // Each round needs a server of its own, because the first leaves its database deleted. The
        // fixture's server only serves the check in SetUp.
        ServerProcess running;
        ASSERT_TRUE(running.Start());
        ServiceClient alice(running.port());
        ASSERT_EQ(alice.Register("alice"), 0);
        ASSERT_EQ(alice.Post("value_set.php", {{"value", "kept"}}), 0);
        const std::string path = running.databasePath();
        if (replaced) {
            // The copy has the same content but is another file, and the rename puts it at the old
            // path in one step. A check that the path exists would pass here, though the server
            // still holds the old file open.
            std::filesystem::copy_file(path, path + ".copy");
            std::filesystem::rename(path + ".copy", path);
        } else {
            std::filesystem::remove(path);
        }
        // On Linux an unlinked file that is still open can be written, so without a check the
        // write would seem to succeed and vanish when the server closes the file.
        EXPECT_EQ(alice.Post("value_set.php", {{"value", "into a ghost"}}), kStoreFailed);
        EXPECT_EQ(alice.lastStatus, 503);
        EXPECT_EQ(PingStatus(running), 503);
    }
}

}  // namespace
