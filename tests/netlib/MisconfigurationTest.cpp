// Mismatched settings at the two ends are counted and logged instead of passing in silence.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "RawPeer.h"
#include "TransportFixture.h"
#include "netlib/ClientNet.h"
#include "netlib/NETPacket.h"
#include "netlib/NetFrame.h"
#include "netlib/NetSettings.h"
#include "netlib/ServerNet.h"
#include "netlib/detail/NetLog.h"
#include "netlib/detail/ZeroKeyWarning.h"
#include "tests/support/ScopedValue.h"
#include "util/xnTime.h"

namespace {

// Guards gLines, which the log sink fills and the test reads, possibly on different threads.
std::mutex gLinesLock;
std::vector<std::string> gLines;

void Keep(const char* line) {
    std::lock_guard<std::mutex> hold(gLinesLock);
    gLines.push_back(line);
}

// Collects the library's log lines for the life of the object.
struct LogCapture {
    LogCapture() {
        std::lock_guard<std::mutex> hold(gLinesLock);
        gLines.clear();
        tesvo::netlib::SetLogSink(&Keep);
    }
    ~LogCapture() { tesvo::netlib::SetLogSink(nullptr); }
    // The lines but the start-up warnings about zero keys.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(gLinesLock);
        std::vector<std::string> kept;
        for (const std::string& line : gLines)
            if (line.rfind("warning:", 0) != 0) kept.push_back(line);
        return kept;
    }
    std::vector<std::string> Warnings() {
        std::lock_guard<std::mutex> hold(gLinesLock);
        std::vector<std::string> kept;
        for (const std::string& line : gLines)
            if (line.rfind("warning:", 0) == 0) kept.push_back(line);
        return kept;
    }
};

}  // namespace

TEST(Misconfiguration, BadFramesAndForeignSequenceMasksFromAPeerAreCountedAndLoggedOnce) {
    LogCapture log;
    Transport b;
    RawPeer peer, stranger;
    const int link = peer.Handshake(b->Port());
    ASSERT_GE(link, 0);
    // By the layout RawPeer builds, bytes 2 and 3 give a length of 0, which would make a frame of
    // eight bytes, yet ten are sent.
    const std::vector<uint8_t> garbage = {0x12, 0x99, 0, 0, 0x70, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        peer.SendBytes(b->Port(), garbage);
        stranger.SendBytes(b->Port(), garbage);  // no connection: noise, not settings
    }
    // Numbers masked with another mask land far from the expected one.
    const uint32_t otherMask = NetConfig().sequenceMask ^ 0x5A5A0000u;
    // SendData masks its argument with the configured mask, so masking it here first cancels that
    // and puts seq ^ otherMask on the wire. For seq 0 the receiver then decodes 0x5A5A0000 instead
    // of 0.
    for (uint32_t seq = 0; seq < 4; ++seq)
        peer.SendData(b->Port(), uint8_t(link), (seq ^ otherMask) ^ NetConfig().sequenceMask,
                      "lost in translation");
    // Six garbage frames were sent but three are expected, because the stranger's are not counted.
    ASSERT_TRUE(WaitFor([&] {
        const TransportStatistics s = b->Statistics();
        return s.badFrames == 3 && s.badSequences == 4;
    }));
    xnSleep(50);
    // Checked again after the pause, since a late count for the stranger's frames would show only
    // now.
    EXPECT_EQ(3, b->Statistics().badFrames);
    int id = -1;
    char buffer[64];
    EXPECT_EQ(-1, b->TakeData(id, buffer, sizeof(buffer)));
    const std::vector<std::string> lines = log.Lines();
    // Seven faults from the same peer, three bad frames and four bad sequences, leave a single
    // line.
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("127.0.0.1:" + std::to_string(peer.Port())));
    // Frames numbered as they should be still go through.
    peer.SendData(b->Port(), uint8_t(link), 0, "fine");
    // Sequence number 0 is still the one expected, so the foreign numbers did not move the
    // receiver on. The 4 is the length of "fine".
    EXPECT_TRUE(WaitFor([&] { return b->TakeData(id, buffer, sizeof(buffer)) == 4; }));
}

TEST(Misconfiguration, MessagesPackedWithAnotherKeyAreCountedAndLoggedOncePerConnection) {
    LogCapture log;
    // The keys differ in the last word only, which is enough to make a message unreadable.
    const uint32_t key[4] = {1, 2, 3, 4}, otherKey[4] = {1, 2, 3, 5};
    ClientNet* net = ClientNet::Create(nullptr, nullptr, key[0], key[1], key[2], key[3]);
    ASSERT_NE(nullptr, net);
    Transport server;
    const int id = net->Connect("127.0.0.1", server->Port(), 3000);
    ASSERT_GT(id, 0);
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(server.t, e));
    CMiniLzo other;
    ASSERT_TRUE(other.Create(otherKey[0], otherKey[1], otherKey[2], otherKey[3], false));
    std::vector<uint8_t> plain(20 + NETPacket::kHeaderSize);
    NETPacket::Write(plain.data(), 7, 7, "twenty bytes of text", 20);
    uint8_t packed[256];
    const unsigned n =
        NETPacket::Pack(other, reinterpret_cast<const NETPacket*>(plain.data()), packed, 256);
    ASSERT_GT(n, 0u);
    for (int i = 0; i < 3; ++i) ASSERT_GE(server->SendData(e.id, packed, int(n), 0), 0);
    // A plain message follows the three unreadable ones, to show that the connection goes on
    // delivering.
    ASSERT_GE(server->SendData(e.id, plain.data(), int(plain.size()), 0), 0);
    std::vector<NETPacket*> got;
    // Four messages were sent and four packets are awaited, so the unreadable ones are handed over
    // too and must be freed like the rest.
    ASSERT_TRUE(WaitFor([&] {
        while (NETPacket* p = net->RecvPacket(id)) got.push_back(p);
        return got.size() >= 4;
    }));
    EXPECT_EQ(3, net->UnreadablePackets());
    EXPECT_EQ(1u, log.Lines().size());
    for (NETPacket* p : got) free(p);
    net->Free();
}

TEST(Misconfiguration, ZeroKeysAndZeroTransportSettingsWarnOnceEach) {
    const ScopedValue<NetSettings> restore(NetConfig());
    NetConfig().cycleConstant = 0;
    NetConfig().sequenceMask = 0;
    ForgetZeroKeyWarnings();
    LogCapture log;
    { Transport first, second; }
    ServerNet zero, alsoZero, keyed;
    ASSERT_TRUE(zero.Create(0, 0, 0, 0));
    ASSERT_TRUE(alsoZero.Create(0, 0, 0, 0));
    ASSERT_TRUE(keyed.Create(0, 0, 0, 9));
    const std::vector<std::string> warnings = log.Warnings();
    ASSERT_EQ(2u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("cycleConstant and sequenceMask zero"));
    EXPECT_NE(std::string::npos, warnings[1].find("ServerNet"));
    // Set settings say nothing.
    ForgetZeroKeyWarnings();
    NetConfig().cycleConstant = 0x1234;
    { Transport keyedTransport; }
    EXPECT_EQ(2u, log.Warnings().size());
}

TEST(Misconfiguration, AServerCountsAndLogsOncePerConnectionWhatItCannotRead) {
    LogCapture log;
    const uint32_t key[4] = {1, 2, 3, 4}, otherKey[4] = {1, 2, 3, 5};
    CMiniLzo other;
    ASSERT_TRUE(other.Create(otherKey[0], otherKey[1], otherKey[2], otherKey[3], false));
    std::vector<uint8_t> plain(20 + NETPacket::kHeaderSize);
    NETPacket::Write(plain.data(), 7, 7, "twenty bytes of text", 20);
    std::vector<uint8_t> packed(256);
    packed.resize(NETPacket::Pack(other, reinterpret_cast<const NETPacket*>(plain.data()),
                                  packed.data(), unsigned(packed.size())));
    ASSERT_FALSE(packed.empty());
    // Connection 5 sends two packed with the other key, 6 one and then a plain message.
    std::deque<std::pair<int, std::vector<uint8_t>>> arriving = {
        {5, packed}, {6, packed}, {5, packed}, {6, plain}};
    ServerNet front;
    ASSERT_TRUE(front.Create(
        key[0], key[1], key[2], key[3], [](int, const void*, int n, int) { return n; },
        [&](int& id, void* buffer, int size) {
            if (arriving.empty()) return int(ServerNet::kNothingWaiting);
            auto next = arriving.front();
            arriving.pop_front();
            id = next.first;
            if (int(next.second.size()) > size) return -2;
            memcpy(buffer, next.second.data(), next.second.size());
            return int(next.second.size());
        }));
    std::vector<NETPacket*> got;
    int from = -1, results = 0;
    while (front.Receive(from, got) != ServerNet::kNothingWaiting) ++results;
    EXPECT_EQ(4, results);
    EXPECT_EQ(3, front.UnreadablePackets());
    ASSERT_EQ(1u, got.size());  // the plain one
    for (NETPacket* p : got) free(p);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("connection 5"));
    EXPECT_NE(std::string::npos, lines[1].find("connection 6"));
}
