// Liveness and readiness: live answers while the process and its loops run; ready only while
// the database takes a write and holds the schema this binary knows. Ping stays as it was.

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <sstream>

#include "server/SchemaVersion.h"
#include "tests/server/ServerProcess.h"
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

}  // namespace
