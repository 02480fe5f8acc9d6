// The service's HTTP layer against hostile or broken clients: every case runs against a real
// tesvo-server on a free loopback port.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/server/RawConnection.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps fractions of a millisecond, and a change of the system time does not disturb it.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The peak resident memory of a process, in megabytes.
double PeakMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The kernel gives this value in kB, and stod skips the blanks before the number and stops
        // at the unit: "VmHWM:   20480 kB" gives 20.0. Without such a line the result is -1, which
        // callers must tell from a real size.
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

// A normal client's ping, as the game would send it; its time in ms, or -1 when unanswered.
double TimedPing(int port) {
    // The clock starts before the client exists, so the time to connect counts too. A reply other
    // than 200 is treated like no reply.
    auto began = Clock::now();
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(3);
    client.set_read_timeout(3);
    auto reply = client.Get("/webgame/ping");
    if (!reply || reply->status != 200) return -1;
    return MillisecondsSince(began);
}

// Lifts only the soft limit, and no further than the hard one, which an ordinary process cannot
// exceed. A limit that is already high enough is left alone. Child processes inherit the value in
// force when they are created, so call this before starting the server.
void RaiseDescriptorLimit(rlim_t wanted) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

const char kHost[] = "Host: 127.0.0.1\r\n";

TEST(HttpLayerTest, RefusesMalformedOversizedAndUnknownRequests) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    std::string chunks;
    for (int i = 0; i < 5; ++i) chunks += "3e8\r\n" + std::string(1000, 'a') + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"two different lengths",
         std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
             "Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde",
         400},
        {"unknown method", std::string("BREW /webgame/ping HTTP/1.1\r\n") + kHost + "\r\n", 501},
        {"known method the script does not take",
         std::string("DELETE /webgame/rank.php HTTP/1.1\r\n") + kHost + "\r\n", 405},
        {"unknown script", std::string("GET /webgame/admin.php HTTP/1.1\r\n") + kHost + "\r\n",
         404},
        {"not HTTP", "hello there\r\n\r\n", 400},
        {"headers over 8 KB",
         std::string("GET /webgame/ping HTTP/1.1\r\n") + kHost +
             "X-Filler: " + std::string(9000, 'a') + "\r\n\r\n",
         431},
        {"declared body over 4 KB",
         std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
             "Content-Length: 5000\r\n\r\n" + std::string(5000, 'a'),
         413},
        {"chunked body over 4 KB",
         std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
             "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n",
         413},
        {"length and chunked together",
         std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
             "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n",
         400},
        {"a transfer encoding that does not end in chunked",
         std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
             "Transfer-Encoding: gzip\r\n\r\nGET /webgame/ping HTTP/1.1\r\n" + kHost + "\r\n",
         400},
        {"chunked, then another coding",
         std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
             "Transfer-Encoding: chunked, identity\r\n\r\n0\r\n\r\n",
         400},
        {"chunked, then another coding on a second line",
         std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
             "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n0\r\n\r\n",
         400},
        {"HTTP/1.1 without Host", "GET /webgame/ping HTTP/1.1\r\n\r\n", 400},
        {"HTTP/1.0 needs no Host", "GET /webgame/ping HTTP/1.0\r\n\r\n", 200},
    };
    for (const Case& c : cases) {
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        connection.Send(c.request);
        EXPECT_EQ(connection.ReadStatus(), c.status) << c.what;
    }
    EXPECT_GT(TimedPing(server.port()), 0) << "the server goes on serving";
}

// A HEAD request must not run a script: logout.php would sign the player out.
TEST(HttpLayerTest, AHeadRequestRunsNoScript) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    httplib::Client client("127.0.0.1", server.port());
    // Carries alice's cookie, so if the script did run it would end her session and the last check
    // would fail.
    auto reply = client.Head("/webgame/logout.php", {{"Cookie", alice.cookie}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 405);
    EXPECT_EQ(alice.Get("value_get.php"), 0) << "the session is still there";
}

// 200 MB of chunked body and 64 MB of headers, sent as fast as loopback takes them: the
// server answers or closes early and its memory stays small.
TEST(HttpLayerTest, HugeBodiesAndHeadersAreCutOffWithinBoundedMemory) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    // 1 << 20 bytes is hex 100000, the chunk size written before each piece below. The two must
    // change together.
    const std::string megabyte(1 << 20, 'a');
    // Returns how many one-megabyte pieces could be sent before the connection failed. Socket
    // buffers take some data that the server never reads, so the checks below ask only for fewer
    // than all pieces, not for an exact count.
    auto flood = [&](const std::string& head, const std::string& piece, int pieces) {
        RawConnection connection(server.port());
        if (!connection.Send(head)) return 0;
        int sent = 0;
        while (sent < pieces && connection.Send(piece)) ++sent;
        return sent;
    };
    int bodyMegabytes = 0, headerMegabytes = 0;
    // Both floods run at once, and each thread writes only its own counter, which is read after
    // the joins.
    std::thread body([&] {
        bodyMegabytes = flood(std::string("POST /webgame/value_set.php HTTP/1.1\r\n") + kHost +
                                  "Transfer-Encoding: chunked\r\n\r\n",
                              "100000\r\n" + megabyte + "\r\n", 200);
    });
    std::thread headers([&] {
        headerMegabytes = flood(std::string("GET /webgame/ping HTTP/1.1\r\n") + kHost,
                                "X-Filler: " + megabyte + "\r\n", 64);
    });
    body.join();
    headers.join();
    EXPECT_LT(bodyMegabytes, 200) << "the server stops reading a body past its cap";
    EXPECT_LT(headerMegabytes, 64) << "the server stops reading headers past their cap";
    // This is a high-water mark, so a spike during the floods still shows after they have ended.
    // Keeping everything that is offered would take about 264 MB, far over the bound.
    double peak = PeakMegabytes(server.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 100.0);
    EXPECT_GT(TimedPing(server.port()), 0);
}

TEST(HttpLayerTest, ANormalRequestIsAnsweredWhileThousandsOfConnectionsIdleOrCrawl) {
    const int kIdle = 2000, kSlow = 200;
    // One descriptor for each of the 2200 connections, and 256 to spare for whatever else the
    // process has open.
    RaiseDescriptorLimit(kIdle + kSlow + 256);
    ServerProcess server;
    // All of them come from 127.0.0.1, as from one big shared address.
    server.UseLimits(R"({"connections_per_address": 5000})");
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<RawConnection>> idle, slow;
    for (int i = 0; i < kIdle; ++i) idle.push_back(std::make_unique<RawConnection>(server.port()));
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        // The header line is left unfinished, so these requests stay incomplete and each further
        // byte only lengthens the value of X-Slow.
        slow.back()->Send("GET /webgame/ping HTTP/1.1\r\nX-Slow: ");
    }
    for (const auto& connection : idle) ASSERT_TRUE(connection->connected());
    // The slow ones go on sending one header byte at a time while the normal client asks.
    std::atomic<bool> stop{false};
    // Uses the connections in slow without a lock, so that vector must stay unchanged until the
    // thread has been joined.
    std::thread crawl([&] {
        while (!stop) {
            for (auto& connection : slow) connection->Send("a");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        double ms = TimedPing(server.port());
        EXPECT_GT(ms, 0) << "ping " << i << " was not answered";
        worst = std::max(worst, ms);
    }
    stop = true;
    crawl.join();
    // TimedPing waits up to three seconds to connect and to read, so an answer can arrive and
    // still be too late here.
    EXPECT_LT(worst, 2000.0);
}

TEST(HttpLayerTest, SlowRequestsAndIdleKeepAlivesAreClosedInTime) {
    ServerProcess server;
    server.UseLimits(R"({"request_deadline_ms": 1000, "idle_timeout_ms": 1000})");
    ASSERT_TRUE(server.Start());

    RawConnection crawler(server.port());
    std::atomic<bool> stop{false};
    auto began = Clock::now();
    // Sends a byte every 100 ms, so the connection is never quiet for the idle timeout of 1000 ms;
    // only the deadline for the whole request can end it. This thread only sends while the test's
    // own thread waits for the close.
    std::thread crawl([&] {
        crawler.Send("GET /webgame/ping HTTP/1.1\r\n");
        while (!stop && crawler.Send("a"))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    EXPECT_TRUE(crawler.ClosedWithin(4000)) << "a request still incomplete after its deadline";
    // Closing much earlier would mean the request was refused for some other reason. The bound
    // lies below 1000 because the clock starts only after the connection was made.
    EXPECT_GT(MillisecondsSince(began), 800.0);
    stop = true;
    crawl.join();

    RawConnection keptAlive(server.port());
    keptAlive.Send(std::string("GET /webgame/ping HTTP/1.1\r\n") + kHost + "\r\n");
    EXPECT_EQ(keptAlive.ReadStatus(), 200);
    // A second answer on the same connection shows that it was really kept open, so the close
    // awaited below is due to idleness.
    keptAlive.Send(std::string("GET /webgame/ping HTTP/1.1\r\n") + kHost + "\r\n");
    EXPECT_EQ(keptAlive.ReadStatus(), 200) << "a kept-alive connection serves the next request";
    EXPECT_TRUE(keptAlive.ClosedWithin(4000)) << "an idle kept-alive connection";
}

TEST(HttpLayerTest, ConnectionsPerAddressAreCappedAndEachRefusalIsLoggedOncePerMinute) {
    ServerProcess server;
    server.UseLimits(R"({"connections_per_address": 20})");
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 20; ++i) held.push_back(std::make_unique<RawConnection>(server.port()));
    for (int i = 0; i < 5; ++i) {
        RawConnection extra(server.port());
        EXPECT_TRUE(extra.ClosedWithin(2000)) << "connection " << 21 + i;
    }
    std::string log = server.errorOutput();
    const std::string line =
        R"("event":"refused","client":"127.0.0.1","limit":"connections_per_address"})";
    size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once a minute: " << log;
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(TimedPing(server.port()), 0) << "closed connections give their places back";
}

// Regression: connections still queued in the event loop when the server stopped gave their
// place back into a count already destroyed (a double free at every stop under load).
TEST(HttpLayerTest, StopsCleanlyWhileConnectionsAreOpen) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    RawConnection keptAlive(server.port());
    keptAlive.Send(std::string("GET /webgame/ping HTTP/1.1\r\n") + kHost + "\r\n");
    ASSERT_EQ(keptAlive.ReadStatus(), 200);
    // At the stop one connection is idle after its reply and the other is in the middle of its
    // headers, so both states are covered.
    RawConnection halfSent(server.port());
    halfSent.Send("GET /webgame/ping HTTP/1.1\r\n");
    EXPECT_EQ(server.Stop(), 0) << server.errorOutput();
}

TEST(HttpLayerTest, APortInUseIsAnErrorAtStart) {
    ServerProcess first;
    ASSERT_TRUE(first.Start());
    ServerProcess second;
    EXPECT_EQ(second.RunToExit({"--port", std::to_string(first.port())}, 10), 1);
    EXPECT_NE(second.errorOutput().find("cannot listen"), std::string::npos)
        << second.errorOutput();
    // The failed start of the second server must not disturb the one that holds the port.
    EXPECT_GT(TimedPing(first.port()), 0);
}

TEST(HttpLayerTest, HelpListsEveryOption) {
    std::FILE* help = popen(TESVO_SERVER_PATH " --help", "r");
    ASSERT_NE(help, nullptr);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, help)) > 0) text.append(buffer, n);
    // pclose gives the wait status of the command, which is zero only when --help ended normally
    // with exit code 0.
    EXPECT_EQ(pclose(help), 0);
    // The blank after --db matters: without it, --db-password-file alone would satisfy the search.
    for (const char* option : {"--host", "--port", "--db ", "--db-password-file", "--settings",
                               "--instance", "--trusted-proxy", "--threads", "--help"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

}  // namespace
