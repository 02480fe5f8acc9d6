// Liveness and readiness: live answers while the process and its loops run; ready only while
// the database takes a write and holds the schema this binary knows. Ping stays as it was.
// The full disk is a small tmpfs of the test's own (mounting one needs root).

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/SchemaVersion.h"
#include "server/StoreLocation.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "tests/server/TestDatabase.h"

namespace {

int Status(const ServerProcess& server, const char* path, Json::Value* body = nullptr) {
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Get(path);
    if (!reply) return -1;
    if (body) {
        Json::CharReaderBuilder builder;
        std::istringstream in(reply->body);
        Json::parseFromStream(builder, in, body, nullptr);
    }
    return reply->status;
}

TEST(HealthTest, ReadinessFailsOnANewerSchemaWhileLivenessAndPingStayUp) {
    ServerProcess server;
    server.UseLimits("{}", R"(["127.0.0.1"])");  // a front on this machine
    ASSERT_TRUE(server.Start());
    Json::Value body;
    EXPECT_EQ(Status(server, "/webgame/ready", &body), 200);
    EXPECT_TRUE(body["ready"].asBool()) << body;
    EXPECT_TRUE(body["writes"].asBool()) << body;
    EXPECT_EQ(body["schema"].asInt(), kSchemaVersion);
    EXPECT_EQ(Status(server, "/webgame/live", &body), 200);
    EXPECT_TRUE(body["live"].asBool());

    // A newer binary migrated the database under this one.
    ASSERT_TRUE(ChangeTestDatabase(server.databasePath(), "UPDATE schema_version SET version = " +
                                                              std::to_string(kSchemaVersion + 1)));
    EXPECT_EQ(Status(server, "/webgame/ready", &body), 503);
    EXPECT_FALSE(body["ready"].asBool());
    EXPECT_EQ(body["schema"].asInt(), kSchemaVersion + 1) << body;
    EXPECT_EQ(Status(server, "/webgame/live"), 200);
    EXPECT_EQ(Status(server, "/webgame/ping"), 200) << "ping only asks for a trivial query";

    // A player behind the front learns only ready or not.
    httplib::Client client("127.0.0.1", server.port());
    auto fromPlayer = client.Get("/webgame/ready", {{"X-Real-IP", "203.0.113.9"}});
    ASSERT_TRUE(fromPlayer);
    EXPECT_EQ(fromPlayer->body.find("schema"), std::string::npos) << fromPlayer->body;
}

// Writes `path` until the file system it is on has no room left.
bool FillDisk(const std::string& path) {
    std::ofstream filler(path, std::ios::binary);
    const std::string block(64 * 1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    filler.close();
    return std::filesystem::exists(path);
}

// A 2 MB tmpfs in a fresh folder, unmounted and removed when it goes.
class SmallDisk {
public:
    SmallDisk() {
        char pattern[] = "/tmp/tesvo-full-disk-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        path_ = pattern;
        mounted_ = mount("tesvo-full-disk", pattern, "tmpfs", MS_NOSUID | MS_NODEV, "size=2m") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) rmdir(path_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

private:
    std::string path_;
    bool mounted_ = false;
    std::string why_ = "no folder for it";
};

TEST(HealthTest, ReadinessFailsWhileTheDatabaseDiskIsFull) {
    if (!TestPostgresServer().empty()) {
        GTEST_SKIP() << "the PostgreSQL run's cluster is not on a disk of the test's own";
    }
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << disk.why();
    ServerProcess server(disk.path() + "/game.db");
    server.UseLimits("{}", R"(["127.0.0.1"])");
    ASSERT_TRUE(server.Start());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    ASSERT_EQ(alice.Post("value_set.php", {{"value", "before"}}), 0);
    Json::Value body;
    EXPECT_EQ(Status(server, "/webgame/ready", &body), 200) << body;

    const std::string filler = disk.path() + "/filler";
    ASSERT_TRUE(FillDisk(filler));
    EXPECT_EQ(Status(server, "/webgame/ready", &body), 503) << "the write did not fit";
    EXPECT_FALSE(body["writes"].asBool()) << body;
    EXPECT_EQ(Status(server, "/webgame/live"), 200);
    EXPECT_EQ(alice.Post("value_set.php", {{"value", "no room"}}), 9);
    EXPECT_EQ(alice.lastStatus, 503);

    std::filesystem::remove(filler);
    EXPECT_EQ(Status(server, "/webgame/ready", &body), 200) << body;
    Json::Value reply;
    ASSERT_EQ(alice.Get("value_get.php", &reply), 0);
    EXPECT_EQ(reply["user_value"]["value"].asString(), "before");
}

}  // namespace
