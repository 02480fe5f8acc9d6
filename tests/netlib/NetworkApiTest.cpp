#include <gtest/gtest.h>
#include <poll.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "RawPeer.h"
#include "TransportFixture.h"
#include "netlib/NETWORKAPI.h"
#include "netlib/NetFrame.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

namespace {

// Starts the transport for one scope. A failed ASSERT returns from the test early, and the
// destructor still shuts the transport down so that the next test can start its own.
struct Api {
    explicit Api(bool lanOnly) { ok = NETWORKAPI::Init(nullptr, 0, false, lanOnly); }
    ~Api() { NETWORKAPI::Shutdown(); }
    bool ok;
};

}  // namespace

TEST(NetworkApi, LanAddressesAreTheThreePrivatePrefixes) {
    const struct {
        const char* address;
        bool lan;
    } cases[] = {{"192.168.1.5", true}, {"10.0.0.7", true},   {"172.16.4.4", true},
                 {"8.8.8.8", false},    {"127.0.0.1", false}, {"192.169.0.1", false},
                 {"", false},           {nullptr, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.lan, NETWORKAPI::IsLanAddress(c.address)) << (c.address ? c.address : "null");
}

TEST(NetworkApi, LanOnlyDropsAPeerOutsideTheLanWhenItsEventIsTaken) {
    Api api(true);
    ASSERT_TRUE(api.ok);
    RawPeer peer;  // on loopback, which is no LAN address
    ASSERT_GE(peer.Handshake(NETWORKAPI::Port()), 0);
    int status = -1;
    char address[16];
    uint16_t port = 0;
    xnUDP_Socket* t = NETWORKAPI::Transport();
    // Waits on the statistics because OnConnectStatus would take the event, and taking it is the
    // step under test.
    ASSERT_TRUE(WaitFor([&] { return t->Statistics().connectEvents == 1; }));
    EXPECT_EQ(-1, NETWORKAPI::OnConnectStatus(status, address, port));
    // The dropped connection is closed: the peer is told, and its removal is reported.
    const std::vector<Command> cmds = peer.Collect(2000, frame::kDisconnectRequest);
    ASSERT_FALSE(cmds.empty());
    // The upper four bits of a command's type hold its kind.
    EXPECT_EQ(frame::kDisconnectRequest, cmds.back().type >> 4);
}

TEST(NetworkApi, ReciveRefusesASmallBufferAndKeepsThePayload) {
    Api api(false);
    ASSERT_TRUE(api.ok);
    Transport other;
    const int id = other->ConnectTo("127.0.0.1", NETWORKAPI::Port(), 3000);
    ASSERT_GT(id, 0);
    int status = -1, serverId = -1;
    char address[16];
    uint16_t port = 0;
    ASSERT_TRUE(WaitFor([&] {
        serverId = NETWORKAPI::OnConnectStatus(status, address, port);
        return serverId >= 0;
    }));
    EXPECT_EQ(0, status);
    // The reported port is the one the other transport is bound to.
    EXPECT_EQ(other->Port(), port);
    ASSERT_GE(other->SendData(id, "0123456789", 10, 0), 0);

    char small[4], big[64];
    int from = -1;
    // A one-byte probe cannot hold the ten bytes, so TakeData answers -2 and leaves them queued.
    // That makes it possible to wait for arrival without consuming the payload.
    ASSERT_TRUE(WaitFor([&] {
        char probe[1];
        int ignored;
        // Only a payload that does not fit leaves -1 with something still queued.
        return NETWORKAPI::Transport()->TakeData(ignored, probe, sizeof(probe)) == -2;
    }));
    EXPECT_EQ(NETWORKAPI::kBufferTooSmall, NETWORKAPI::Recive(from, small, sizeof(small)));
    // The refused Recive left the payload in place, so its full size is still reported.
    EXPECT_EQ(10, NETWORKAPI::WaitingSize());
    EXPECT_EQ(10, NETWORKAPI::Recive(from, big, sizeof(big)));
    EXPECT_EQ(NETWORKAPI::kNothingWaiting, NETWORKAPI::WaitingSize());
    EXPECT_EQ(serverId, from);
    EXPECT_EQ("0123456789", std::string(big, 10));
    // The payload was taken once, so nothing is left for a second call.
    EXPECT_EQ(-1, NETWORKAPI::Recive(from, big, sizeof(big)));
    // A send of zero bytes is refused even on a live connection.
    EXPECT_EQ(-1, NETWORKAPI::Send(serverId, big, 0, 0));
}

TEST(NetworkApi, OneConnectionPerServerAndConnectWantsADottedAddress) {
    Api api(false);
    ASSERT_TRUE(api.ok);
    Transport server;
    const int id = NETWORKAPI::Connect("127.0.0.1", server->Port(), 0, 3000);
    ASSERT_GT(id, 0);
    EXPECT_EQ(id, NETWORKAPI::Connect("127.0.0.1", server->Port(), 0, 3000));
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(server.t, e, 5000));
    EXPECT_EQ(kPeerConnected, e.status);
    EXPECT_FALSE(NextEvent(server.t, e, 200));  // the far end saw one connection
    EXPECT_EQ(-1, NETWORKAPI::Connect("localhost", server->Port(), 0, 200));
}

TEST(NetworkApi, AWaitingReciveIsWokenByTheDeliveryAndTheDescriptorFollowsTheQueue) {
    Api api(false);
    ASSERT_TRUE(api.ok);
    Transport other;
    const int id = other->ConnectTo("127.0.0.1", NETWORKAPI::Port(), 3000);
    ASSERT_GT(id, 0);
    char big[64];
    int from = -1;
    EXPECT_EQ(NETWORKAPI::kNothingWaiting, NETWORKAPI::Recive(from, big, sizeof(big), 20));
    const int fd = NETWORKAPI::ReceiveDescriptor();
    ASSERT_GE(fd, 0);
    pollfd wanted = {fd, POLLIN, 0};
    EXPECT_EQ(0, poll(&wanted, 1, 0));
    std::thread later([&] {
        xnSleep(50);
        EXPECT_GE(other->SendData(id, "late", 4, 0), 0);
    });
    EXPECT_EQ(4, NETWORKAPI::Recive(from, big, sizeof(big), 20000));
    later.join();
    EXPECT_EQ("late", std::string(big, 4));
    // The program's own poll loop: readable once data arrived, until Recive finds none.
    ASSERT_GE(other->SendData(id, "one", 3, 0), 0);
    ASSERT_GE(other->SendData(id, "two", 3, 0), 0);
    int taken = 0;
    while (taken < 2) {
        ASSERT_EQ(1, poll(&wanted, 1, 20000));
        while (NETWORKAPI::Recive(from, big, sizeof(big)) >= 0) ++taken;
    }
    EXPECT_EQ(2, taken);
    EXPECT_EQ(0, poll(&wanted, 1, 0));
}

// The id the transport gave the connection that other opened to it.
int AcceptedId() {
    int status = -1, id = -1;
    char address[16];
    uint16_t port = 0;
    WaitFor([&] { return (id = NETWORKAPI::OnConnectStatus(status, address, port)) >= 0; });
    return id;
}

TEST(NetworkApi, ShutdownRightAfterTheLastSendDeliversEverything) {
    Api api(false);
    ASSERT_TRUE(api.ok);
    Transport other;
    ASSERT_GT(other->ConnectTo("127.0.0.1", NETWORKAPI::Port(), 3000), 0);
    const int id = AcceptedId();
    ASSERT_GT(id, 0);
    const std::string block(1000, 'b');
    const int kPayloads = 5000;
    for (int i = 0; i < kPayloads; ++i) {
        const std::string payload = std::to_string(i) + block;
        // A small machine's send pool may be spent for a moment.
        for (int tries = 0; NETWORKAPI::Send(id, payload.data(), int(payload.size()), 0) < 0;
             ++tries) {
            ASSERT_LT(tries, 10000);
            xnSleep(1);
        }
    }
    NETWORKAPI::Shutdown();
    std::vector<Received> got;
    ASSERT_TRUE(WaitFor(
        [&] {
            Drain(other.t, got);
            return got.size() >= size_t(kPayloads);
        },
        20000))
        << got.size() << " of " << kPayloads;
    for (int i = 0; i < kPayloads; ++i)
        ASSERT_EQ(std::to_string(i) + block, got[size_t(i)].payload);
}

TEST(NetworkApi, DisconnectNowClosesAtOnceAndRefusesFurtherSends) {
    Api api(false);
    ASSERT_TRUE(api.ok);
    Transport other;
    ASSERT_GT(other->ConnectTo("127.0.0.1", NETWORKAPI::Port(), 3000), 0);
    const int id = AcceptedId();
    ASSERT_GT(id, 0);
    NETWORKAPI::DisconnectNow(id);
    EXPECT_EQ(-1, NETWORKAPI::Send(id, "late", 4, 0));
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(other.t, e, 10000));
    EXPECT_EQ(kConnectionClosed, e.status);
}

TEST(NetworkApi, QueueInfoListsConnectionsAndAppendsTheStatisticsLine) {
    Api api(false);
    ASSERT_TRUE(api.ok);
    Transport other;
    ASSERT_GT(other->ConnectTo("127.0.0.1", NETWORKAPI::Port(), 3000), 0);
    // The statistics line is appended, so a file left by an earlier run would put an old line
    // first, and getline below reads the first.
    std::remove("stat.txt");
    int ids[4], sends[4], recvs[4], count = 0;
    NETWORKAPI::SRQueueInfo(ids, sends, recvs, 4, count);
    EXPECT_EQ(1, count);
    EXPECT_GT(ids[0], 0);
    std::ifstream in("stat.txt");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ("AddEve:1   Add:1   Ipp:1   Del:0   Eve:0   Mad:0   Cli:1   Rcl:0 ", line);
    in.close();
    std::remove("stat.txt");
}

TEST(NetworkApi, OnlyOneTransportRunsAtATime) {
    Api api(false);
    ASSERT_TRUE(api.ok);
    EXPECT_FALSE(NETWORKAPI::Init(nullptr, 0, false, false));
    // The refused second Init must not disturb the transport already running, which keeps its
    // port.
    EXPECT_NE(0, NETWORKAPI::Port());
}

namespace {

void OwnSignalHandler(int) {}

}  // namespace

TEST(NetworkApi, LeavesTheProgramsSignalHandlerAndRandomSequenceAlone) {
    struct sigaction own = {}, seen = {};
    own.sa_handler = &OwnSignalHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction saved;
    ASSERT_EQ(0, sigaction(SIGUSR1, &own, &saved));
    // The seed and one draw fix the generator's position before the transport starts. After it
    // stops, the next value must be the second of the sequence, which is replayed below from the
    // same seed.
    srand48(42);
    lrand48();
    {
        // The inner scope ends both transports before the checks, so starting, traffic and
        // shutdown are all covered.
        Api api(false);
        ASSERT_TRUE(api.ok);
        Transport other;
        const int id = other->ConnectTo("127.0.0.1", NETWORKAPI::Port(), 3000);
        ASSERT_GT(id, 0);
        ASSERT_GE(other->SendData(id, "hello", 5, 0), 0);
        char buffer[16];
        int from = -1;
        ASSERT_TRUE(WaitFor([&] { return NETWORKAPI::Recive(from, buffer, sizeof(buffer)) == 5; }));
    }
    const long second = lrand48();
    // One call puts the saved handler back and reports in seen the one that was installed until
    // now.
    ASSERT_EQ(0, sigaction(SIGUSR1, &saved, &seen));
    EXPECT_EQ(&OwnSignalHandler, seen.sa_handler);
    srand48(42);
    lrand48();
    EXPECT_EQ(lrand48(), second) << "the transport drew from or reseeded the program's generator";
}

TEST(NetworkApi, BindsTheChosenAddressWithTheChosenThreadCount) {
    EXPECT_FALSE(NETWORKAPI::SetBindAddress("not an address"));
    ASSERT_TRUE(NETWORKAPI::SetBindAddress("127.0.0.2"));
    NETWORKAPI::SetThreadCount(2);
    {
        Api api(false);
        EXPECT_TRUE(NETWORKAPI::SetBindAddress(nullptr));
        NETWORKAPI::SetThreadCount(0);
        ASSERT_TRUE(api.ok);
        EXPECT_EQ(2, NETWORKAPI::Transport()->ThreadCount());
        Transport other;
        EXPECT_EQ(-1, other->ConnectTo("127.0.0.1", NETWORKAPI::Port(), 300));
        EXPECT_GT(other->ConnectTo("127.0.0.2", NETWORKAPI::Port(), 3000), 0);
    }
}
