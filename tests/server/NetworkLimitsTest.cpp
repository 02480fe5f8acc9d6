// Limits counted by network and the connection cap: an IPv6 /64 counts as one address, the
// longest idle kept-alive connection makes room at the cap, and the cap fits below the
// descriptor limit, so that the connections past it are refused rather than left waiting.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "server/ClientAddress.h"
#include "signing/RequestSigning.h"
#include "tests/server/RawConnection.h"
#include "tests/server/ServerProcess.h"

namespace {

const char kPing[] = "GET /webgame/ping HTTP/1.1\r\nHost: t\r\n\r\n";

TEST(NetworkOfTest, IPv6CountsByItsPrefixAndIPv4ByItsAddress) {
    struct Case {
        const char* address;
        int bits;
        const char* network;
    } cases[] = {
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", 64, "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", 64, "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff::", 56, "2001:db8:1::/56"},
        {"2001:db8::1", 128, "2001:db8::1"},
        {"10.1.2.3", 64, "10.1.2.3"},
        {"::1", 64, "::/64"},
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkOf(c.address, c.bits), c.network) << c.address;
}

// Kept-alive connections waiting for their next request (or new ones for their first) hold
// the cap; the next player to connect is served, and the connection idle the longest is the
// one closed.
TEST(ConnectionCapTest, TheLongestIdleConnectionMakesRoomAtTheCap) {
    ServerProcess server;
    server.UseLimits(R"({"connections": 3})");
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(idle.back()->Send(kPing));
        ASSERT_EQ(idle.back()->ReadStatus(), 200) << i;
    }
    RawConnection newcomer(server.port());
    ASSERT_TRUE(newcomer.Send(kPing));
    EXPECT_EQ(newcomer.ReadStatus(), 200);
    EXPECT_TRUE(idle[0]->ClosedWithin(3000)) << "idle the longest";
    for (int i = 1; i < 3; ++i) {
        ASSERT_TRUE(idle[static_cast<size_t>(i)]->Send(kPing));
        EXPECT_EQ(idle[static_cast<size_t>(i)]->ReadStatus(), 200) << i;
    }
}

// With the descriptor limit far below the configured cap the server sizes the cap to fit,
// says so, and closes the connections past it at once instead of leaving them to time out.
TEST(ConnectionCapTest, ADescriptorLimitBelowTheCapRefusesInsteadOfHanging) {
    ServerProcess server;
    server.descriptorLimit = 300;
    server.extraArguments = {"--threads", "4"};
    server.UseLimits(R"({"connections": 20000})");
    ASSERT_TRUE(server.Start());
    std::smatch found;
    std::string log = server.errorOutput();
    ASSERT_TRUE(std::regex_search(log, found,
                                  std::regex("descriptor limit 300, connections at most (\\d+)")))
        << log;
    const int cap = std::stoi(found[1]);
    ASSERT_GT(cap, 0);
    ASSERT_LT(cap, 300);
    // Each in the middle of a request: none idle that could make room.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < cap; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(held.back()->Send("GET /webgame/ping HTTP/1.1\r\n")) << i;
    }
    // Past the cap a new player is answered or refused at once (a held connection not yet
    // seen mid-request may make room), never left waiting in the kernel's queue.
    for (int i = 0; i < 5; ++i) {
        RawConnection past(server.port());
        past.Send(kPing);
        int status = past.ReadStatus(3000);
        EXPECT_TRUE(status == 200 || past.ClosedWithin(1000)) << "left waiting: " << i;
    }
    held.front().reset();  // one goes: its place is free again
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        RawConnection next(server.port());
        served = next.Send(kPing) && next.ReadStatus(1000) == 200;
    }
    EXPECT_TRUE(served);
}

// In the child: registrations from `count` addresses of one /64 (and one from another
// /64); the number that went through, or -1 when a connection failed.
int RegistrationsFrom(const char* prefix, int count, int port, int& otherNetwork) {
    auto registerFrom = [port](const std::string& source, const std::string& login) {
        int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 local{};
        local.sin6_family = AF_INET6;
        inet_pton(AF_INET6, source.c_str(), &local.sin6_addr);
        sockaddr_in6 remote{};
        remote.sin6_family = AF_INET6;
        remote.sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, "2001:db8:64::1", &remote.sin6_addr);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            if (fd >= 0) close(fd);
            return -1;
        }
        std::string body =
            SignedBody({{"login", login}, {"password", TestAccountPassword()}, {"name", login}},
                       TestSignKey());
        std::string request =
            "POST /webgame/register.php HTTP/1.1\r\nHost: t\r\n"
            "Connection: close\r\nContent-Type: application/x-www-form-urlencoded"
            "\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        (void)!write(fd, request.data(), request.size());
        std::string reply;
        char chunk[512];
        ssize_t n;
        while ((n = read(fd, chunk, sizeof chunk)) > 0) reply.append(chunk, static_cast<size_t>(n));
        close(fd);
        return reply.find("{\"code\":0}") != std::string::npos ? 1 : 0;
    };
    int through = 0;
    for (int i = 0; i < count; ++i) {
        char source[64];
        std::snprintf(source, sizeof source, "%s%x:%x", prefix, i / 256 + 1, i % 256 + 1);
        int result = registerFrom(source, "n" + std::to_string(i));
        if (result < 0) return -1;
        through += result;
    }
    otherNetwork = registerFrom("2001:db8:65::9", "other");
    return through;
}

// 200 registrations from 200 addresses of one /64, in a network namespace of the test's own
// (its loopback holds the two /64s), count as one address's.
TEST(NetworkLimitsTest, TwoHundredRegistrationsFromOneSlash64CountAsOneAddress) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0) _exit(77);
        // Every address of the two /64s is the loopback's, and may be bound without being
        // configured one by one.
        if (std::system("ip link set lo up && ip -6 route add local 2001:db8:64::/64 dev lo &&"
                        " ip -6 route add local 2001:db8:65::/64 dev lo &&"
                        " echo 1 >/proc/sys/net/ipv6/ip_nonlocal_bind") != 0) {
            _exit(78);
        }
        int code = 1;
        {
            ServerProcess server;
            server.extraArguments = {"--host", "2001:db8:64::1"};
            server.UseLimits(R"({"registrations_per_address_per_minute": 30})");
            if (server.Start()) {
                int other = 0;
                int through = RegistrationsFrom("2001:db8:64::", 200, server.port(), other);
                std::fprintf(stderr, "registrations through: %d of 200, other /64: %d\n", through,
                             other);
                code = through == 30 && other == 1 ? 0 : 1;
            }
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "needs root for a network namespace";
    if (WEXITSTATUS(status) == 78) GTEST_SKIP() << "cannot set up addresses (ip from iproute2)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the counts above";
}

}  // namespace
