// Stopping the server: SIGTERM under a write load answers every request that reached it and
// keeps every acknowledged write, kept-alive connections are told to close, and SIGHUP does
// not end the server.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "signing/RequestSigning.h"
#include "tests/server/RawConnection.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"

namespace {

// A SIGTERM sent as soon as the server says it listens (a supervisor's quick restart) is a
// graceful stop, not a kill.
TEST(GracefulStopTest, SigtermRightAfterTheListeningLineStopsCleanly) {
    for (int i = 0; i < 10; ++i) {
        ServerProcess server;
        ASSERT_TRUE(server.Start());
        EXPECT_EQ(server.Stop(), 0) << "start " << i << ": " << server.errorOutput();
    }
}

TEST(GracefulStopTest, SigtermUnderAWriteLoadAnswersEveryRequestAndKeepsEveryWrite) {
    ServerProcess server;
    // Each writer stores as fast as the server answers, far past what a game does.
    server.UseLimits(R"({"writes_per_account_per_minute": 100000000})");
    ASSERT_TRUE(server.Start());
    const int kWriters = 8;
    std::vector<std::string> cookies(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        ServiceClient player(server.port());
        ASSERT_EQ(player.Register("w" + std::to_string(w)), 0);
        cookies[static_cast<size_t>(w)] = player.cookie;
    }
    std::vector<int> acknowledged(kWriters, -1);
    std::atomic<int> unanswered{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            // One kept-alive connection each, as the front keeps them.
            httplib::Client client("127.0.0.1", server.port());
            client.set_keep_alive(true);
            for (int i = 0;; ++i) {
                std::string body = SignedBody({{"value", std::to_string(i)}}, TestSignKey());
                auto reply = client.Post("/webgame/value_set.php",
                                         {{"Cookie", cookies[static_cast<size_t>(w)]}}, body,
                                         "application/x-www-form-urlencoded");
                if (!reply) {
                    // Refused before it was sent is a stop; lost after it was sent is not.
                    if (reply.error() != httplib::Error::Connection) ++unanswered;
                    return;
                }
                if (reply->status != 200 || reply->body != R"({"code":0})") {
                    ++unanswered;
                    return;
                }
                acknowledged[static_cast<size_t>(w)] = i;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(server.pid(), SIGTERM), 0);
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(server.Stop(), 0) << "a clean exit: " << server.errorOutput();
    EXPECT_EQ(unanswered, 0) << "requests cut off by the stop";

    ServerProcess again(server.databasePath());
    ASSERT_TRUE(again.Start());
    for (int w = 0; w < kWriters; ++w) {
        ASSERT_GE(acknowledged[static_cast<size_t>(w)], 0) << "writer " << w << " did nothing";
        ServiceClient player(again.port());
        ASSERT_EQ(player.Login("w" + std::to_string(w)), 0);
        Json::Value reply;
        ASSERT_EQ(player.Get("value_get.php", &reply), 0);
        EXPECT_EQ(reply["user_value"]["value"].asString(),
                  std::to_string(acknowledged[static_cast<size_t>(w)]))
            << "every acknowledged write, and none that was not answered";
    }
}

TEST(GracefulStopTest, AnIdleConnectionIsClosedAtOnceAndSighupIsIgnored) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
    RawConnection idle(server.port());
    ASSERT_TRUE(idle.Send("GET /webgame/ping HTTP/1.1\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(idle.ReadStatus(), 200) << "still serving after SIGHUP";
    ASSERT_TRUE(server.Running());
    ASSERT_EQ(kill(server.pid(), SIGTERM), 0);
    EXPECT_TRUE(idle.ClosedWithin(3000));
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
