/*
 * Exercises the client side of the network library against transports on the local machine, from
 * the packet formats up to the shared xnNetwork object. A message given to SendPacket may be
 * gathered with others into a multi-packet, is packed under the key and reaches the test's server,
 * where FromWire and Unwrap turn it back into messages. The other way, SendPacked feeds the client
 * and UpdatePackets hands the messages out. Both ends must use kKey, or packets stay
 * undecipherable. Packets from FromWire and RecvPacket, and multi-packets from Create, belong to
 * the caller, who releases them with free.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TransportFixture.h"
#include "netlib/CMiniLzo.h"
#include "netlib/ClientNet.h"
#include "netlib/MULTI_PACKET_Data.h"
#include "netlib/NETPacket.h"
#include "netlib/xnNetwork.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

namespace {

const uint32_t kKey[4] = {11, 22, 33, 44};

// What the server side of a test sees of a message.
struct Message {
    int command, sub;
    std::string data;
};

// Copies the data by its length, so zero bytes survive and the result stays good after the packet
// is freed.
Message Of(const NETPacket* p) {
    return {p->command, p->sub, std::string(reinterpret_cast<const char*>(p->data), p->length)};
}

bool operator==(const Message& a, const Message& b) {
    return a.command == b.command && a.sub == b.sub && a.data == b.data;
}

// Gives the messages in p, in order: a plain packet yields one, a multi-packet its sub-packets, a
// malformed multi-packet none. p stays the caller's to free.
std::vector<Message> Unwrap(NETPacket* p) {
    std::vector<Message> out;
    if (!p->IsMulti()) return {Of(p)};
    // The walk below goes by lengths that came over the wire, so they are checked first.
    if (!MULTI_PACKET_Data::Validate(p->data, p->length)) return out;
    auto* m = reinterpret_cast<MULTI_PACKET_Data*>(p->data);
    for (NETPacket* sub = m->GotoFirst(); sub; sub = m->GetNextPacket()) out.push_back(Of(sub));
    return out;
}

// The client object, connected to a transport of the test's own.
struct Front {
    // EXPECT is used here because a failing ASSERT returns from its function, which a constructor
    // does not allow.
    Front() {
        EXPECT_TRUE(xnNetwork::Create(kKey[0], kKey[1], kKey[2], kKey[3]));
        net = xnNetwork::shareNetwork();
        EXPECT_TRUE(lzo.Create(kKey[0], kKey[1], kKey[2], kKey[3], false));
    }
    // This body runs before the members are destroyed, so the client closes while the server is
    // still there to hear it. The network object is shared, so only one Front may exist at a time.
    ~Front() { xnNetwork::Destroy(); }
    // Connects to the server and returns the server's id for the connection.
    int Connect() {
        if (!net->Connect("localhost", server->Port())) return -1;
        ConnectEvent e;
        // A true result from Connect is only a start: the server must also report the connection
        // and the client must see itself connected. Callers check for an id above 0, since -1
        // means failure.
        if (!NextEvent(server.t, e) || !WaitFor([&] { return !net->IsDisconnected(); })) return -1;
        return e.id;
    }
    // Packs a plain packet under the common key and sends it from the server to connection id. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void SendPacked(int id, const std::vector<uint8_t>& packet) {
        uint8_t out[4096];
        const unsigned n = NETPacket::Pack(lzo, reinterpret_cast<const NETPacket*>(packet.data()),
                                           out, sizeof(out));
        ASSERT_GT(n, 0u);
        ASSERT_GE(server->SendData(id, out, int(n), 0), 0);
    }
    xnNetwork* net;
    Transport server;
    CMiniLzo lzo;
};

// Builds a plain packet, the six-byte header and then the data, so three data bytes give nine in
// all. command and sub are cut to one byte each and must lie in 0 to 255.
std::vector<uint8_t> MakePacket(int command, int sub, const std::string& data) {
    std::vector<uint8_t> p(data.size() + NETPacket::kHeaderSize);
    NETPacket::Write(p.data(), uint8_t(command), uint8_t(sub), data.data(), unsigned(data.size()));
    return p;
}

// Keeps what Handle was given. It lasts from test to test, so a test must clear it before use.
std::vector<Message> gHandled;
void Handle(NETPacket* p, void*, void*) {
    gHandled.push_back(Of(p));
}

}  // namespace

// Each sub-packet costs six header bytes plus its data, and the total must stay strictly below the
// capacity. With 30, 6 + 4 = 10 fits, 10 + 6 + 8 = 24 fits, and 24 + 6 = 30 is refused. The
// refusal leaves used and count as they were.
TEST(MultiPacket, AddsWhileThereIsRoomBelowTheCapacity) {
    MULTI_PACKET_Data* m = MULTI_PACKET_Data::Create(30);
    EXPECT_TRUE(m->AddSubData(1, 2, "abcd", 4));      // used 10
    EXPECT_TRUE(m->AddSubData(1, 3, "abcdefgh", 8));  // used 24
    EXPECT_FALSE(m->AddSubData(1, 4, nullptr, 0));    // 24 + 6 is not below 30
    EXPECT_EQ(24, m->used);
    EXPECT_EQ(2, m->count);
    std::vector<Message> got;
    for (NETPacket* p = m->GotoFirst(); p; p = m->GetNextPacket()) got.push_back(Of(p));
    EXPECT_EQ((std::vector<Message>{{1, 2, "abcd"}, {1, 3, "abcdefgh"}}), got);
    m->Clear();
    EXPECT_EQ(nullptr, m->GotoFirst());
    free(m);

    MULTI_PACKET_Data* many = MULTI_PACKET_Data::Create(2000);
    // 128 empty messages take 128 * 6 = 768 bytes, far below 2000, so the refusal after them comes
    // from a limit on the count, not from lack of room.
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(many->AddSubData(1, 1, nullptr, 0)) << i;
    EXPECT_FALSE(many->AddSubData(1, 1, nullptr, 0));
    free(many);
}

TEST(MultiPacket, ValidateRejectsPacketsThatDoNotTileTheUsedBytes) {
    MULTI_PACKET_Data* m = MULTI_PACKET_Data::Create(100);
    EXPECT_TRUE(m->AddSubData(5, 6, "xyz", 3));
    EXPECT_TRUE(m->AddSubData(7, 8, "", 0));
    std::vector<uint8_t> good(reinterpret_cast<uint8_t*>(m),
                              reinterpret_cast<uint8_t*>(m) + m->WireSize());
    free(m);
    // Damages one byte of the good packet per case. The first sub-packet starts at byte 7 with its
    // tag and has its length at byte 9: the real length is 3, while 50 runs past the (6 + 3) + 6 =
    // 15 bytes in use.
    auto changed = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool valid;
    } cases[] = {
        {"well formed", good, true},
        {"used beyond the bytes", changed(4, 200), false},
        {"sub-packet length beyond used", changed(9, 50), false},
        {"bad sub-packet tag", changed(7, 0), false},
        {"header only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 5), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, MULTI_PACKET_Data::Validate(c.bytes.data(), c.bytes.size())) << c.what;
}

// FromWire copies a plain packet, unpacks a packed one, and hands back a packed one that does not
// decode under its key as it came. An unknown tag or a packet cut short by a byte gives null.
TEST(NetPacket, FromWireCopiesUnpacksOrRefuses) {
    CMiniLzo lzo, other;
    EXPECT_TRUE(lzo.Create(1, 2, 3, 4, false));
    EXPECT_TRUE(other.Create(4, 3, 2, 1, false));
    const std::vector<uint8_t> plain = MakePacket(9, 8, "payload payload payload");
    uint8_t packed[256];
    const unsigned n =
        NETPacket::Pack(lzo, reinterpret_cast<const NETPacket*>(plain.data()), packed, 256);
    ASSERT_GT(n, 0u);
    // The packed tag, 0x8759, stands on the wire low byte first.
    EXPECT_EQ(0x59, packed[0]);
    EXPECT_EQ(0x87, packed[1]);

    NETPacket* copy = NETPacket::FromWire(lzo, plain.data(), unsigned(plain.size()));
    NETPacket* unpacked = NETPacket::FromWire(lzo, packed, n);
    NETPacket* undecipherable = NETPacket::FromWire(other, packed, n);
    ASSERT_TRUE(copy && unpacked && undecipherable);
    EXPECT_TRUE(Of(copy) == (Message{9, 8, "payload payload payload"}));
    EXPECT_TRUE(Of(unpacked) == (Message{9, 8, "payload payload payload"}));
    // The tag is how a caller recognises this case: the result is not null, but it is still
    // packed.
    EXPECT_EQ(0x8759, undecipherable->tag);
    EXPECT_EQ(0, memcmp(undecipherable, packed, n));
    free(copy);
    free(unpacked);
    free(undecipherable);

    std::vector<uint8_t> unknownTag = plain;
    unknownTag[0] = 0;
    EXPECT_EQ(nullptr, NETPacket::FromWire(lzo, unknownTag.data(), unsigned(unknownTag.size())));
    EXPECT_EQ(nullptr, NETPacket::FromWire(lzo, plain.data(), unsigned(plain.size() - 1)));
    EXPECT_EQ(nullptr, NETPacket::FromWire(lzo, packed, n - 1));
}

// The limit holds for one message and applies even without a connection, for this test never
// connects. A null pointer passes with length 0 and is refused with length 3.
TEST(Front, SendPacketTakesUpTo449DataBytes) {
    Front f;
    std::vector<uint8_t> data(450, 1);
    EXPECT_TRUE(f.net->SendPacket(1, 1, data.data(), 449));
    EXPECT_FALSE(f.net->SendPacket(1, 1, data.data(), 450));
    EXPECT_FALSE(f.net->SendPacket(1, 1, nullptr, 3));
    EXPECT_TRUE(f.net->SendPacket(1, 1, nullptr, 0));
}

TEST(Front, SmallMessagesTravelTogetherInOneMultiPacketInOrder) {
    Front f;
    const int id = f.Connect();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(f.net->SendPacket(3, 1, "one", 3));
    ASSERT_TRUE(f.net->SendPacket(3, 2, "two", 3));
    ASSERT_TRUE(f.net->SendPacket(4, 1, "three", 5));
    // Until here the messages are only gathered; the flush sends them off as one packet.
    f.net->FlushPacket();
    std::vector<Received> got;
    ASSERT_TRUE(WaitFor([&] {
        Drain(f.server.t, got);
        return !got.empty();
    }));
    ASSERT_EQ(1u, got.size());
    NETPacket* p =
        NETPacket::FromWire(f.lzo, got[0].payload.data(), unsigned(got[0].payload.size()));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->IsMulti());
    EXPECT_EQ((std::vector<Message>{{3, 1, "one"}, {3, 2, "two"}, {4, 1, "three"}}), Unwrap(p));
    free(p);
}

TEST(Front, HandlersSeeTheMessagesOfAMultiPacketNeverTheWrapper) {
    Front f;
    gHandled.clear();
    f.net->SetProcessPacketFunc(1, 1, &Handle, nullptr);
    f.net->SetProcessPacketFunc(255, 254, &Handle, nullptr);  // the far end of the table
    // 255/255 is the wrapper's own command pair. With a handler there, a wrapper handed out by
    // mistake would show up in gHandled.
    f.net->SetProcessPacketFunc(255, 255, &Handle, nullptr);
    const int id = f.Connect();
    ASSERT_GT(id, 0);
    MULTI_PACKET_Data* m = MULTI_PACKET_Data::Create(480);
    EXPECT_TRUE(m->AddSubData(1, 1, "first", 5));
    // No handler is set for 2/7: it must appear in the debug list, yet neither reach gHandled nor
    // hold up the message after it.
    EXPECT_TRUE(m->AddSubData(2, 7, "nobody handles this", 19));
    EXPECT_TRUE(m->AddSubData(255, 254, "last", 4));
    std::vector<uint8_t> wrapper(m->WireSize() + NETPacket::kHeaderSize);
    // Write copies m into the wrapper, so m can be freed before the send.
    NETPacket::Write(wrapper.data(), 255, 255, m, m->WireSize());
    free(m);
    f.SendPacked(id, wrapper);
    f.SendPacked(id, MakePacket(1, 1, "alone"));

    std::vector<DebugData> debug;
    // UpdatePackets appends to the list, so the count builds up over several rounds if the two
    // packets arrive apart. Four entries are the three wrapped messages and the one sent alone.
    ASSERT_TRUE(WaitFor([&] {
        f.net->UpdatePackets(&debug, nullptr);
        return debug.size() >= 4;
    }));
    ASSERT_EQ(4u, debug.size());
    const int expected[4][3] = {{1, 1, 5}, {2, 7, 19}, {255, 254, 4}, {1, 1, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i][0], debug[i].command) << i;
        EXPECT_EQ(expected[i][1], debug[i].sub) << i;
        EXPECT_EQ(expected[i][2], debug[i].length) << i;
    }
    EXPECT_EQ((std::vector<Message>{{1, 1, "first"}, {255, 254, "last"}, {1, 1, "alone"}}),
              gHandled);
}

// Tells whether fd has something to read right now; the zero time-out keeps poll from waiting.
bool Readable(int fd) {
    pollfd wanted = {fd, POLLIN, 0};
    return poll(&wanted, 1, 0) == 1;
}

TEST(Front, WaitingForPacketsWakesOnArrivalAndTheDescriptorFollowsTheQueue) {
    Front f;
    const int id = f.Connect();
    ASSERT_GT(id, 0);
    const int fd = f.net->PacketDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(f.net->WaitForPackets(20));  // nothing sent: the time runs out
    EXPECT_FALSE(Readable(fd));
    // The delay gives the main thread time to enter its wait, so that the arrival has to wake it.
    std::thread later([&] {
        xnSleep(50);
        f.SendPacked(id, MakePacket(1, 1, "woken"));
    });
    EXPECT_TRUE(f.net->WaitForPackets(20000));
    // The thread uses f's server and packer, so it must end before the test sends with them again.
    later.join();
    // Waiting takes nothing off the queue, so the descriptor stays readable until UpdatePackets
    // empties it.
    EXPECT_TRUE(Readable(fd));
    std::vector<DebugData> debug;
    f.net->UpdatePackets(&debug, nullptr);
    ASSERT_EQ(1u, debug.size());
    EXPECT_FALSE(Readable(fd));  // everything taken
    f.SendPacked(id, MakePacket(1, 2, "polled"));
    pollfd wanted = {fd, POLLIN, 0};
    ASSERT_EQ(1, poll(&wanted, 1, 20000));
    f.net->UpdatePackets(&debug, nullptr);
    ASSERT_EQ(2u, debug.size());
    EXPECT_EQ(2, debug[1].sub);
}

TEST(Front, DisconnectAndDestroyRightAfterTheLastSendDeliverEveryMessageBeforeTheClose) {
    Front f;
    const int id = f.Connect();
    ASSERT_GT(id, 0);
    const int kMessages = 300;
    std::vector<Message> sent;
    for (int i = 0; i < kMessages; ++i) {
        // Lengths run from 9 bytes to 210 (message 199 is 11 characters plus 199 x's), so no send
        // is refused for its size.
        sent.push_back({9, 1, "message " + std::to_string(i) + std::string(size_t(i % 200), 'x')});
        // The network thread's message pool may be busy for a moment.
        for (int tries = 0;
             !f.net->SendPacket(9, 1, sent.back().data.data(), unsigned(sent.back().data.size()));
             ++tries) {
            // A retry offers the same message again before any later one, which keeps the order;
            // the bound turns a stuck pool into a failure instead of a hang.
            ASSERT_LT(tries, 10000);
            xnSleep(1);
        }
    }
    f.net->Disconnect();
    // Nothing waits between the last send and this shutdown, so Disconnect and Destroy have to
    // push out whatever is still queued. ~Front calls Destroy once more, so a repeat must do no
    // harm.
    xnNetwork::Destroy();
    // The server sees every message, in order, and then the close.
    std::vector<Received> raw;
    bool closed = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            Drain(f.server.t, raw);
            ConnectEvent e;
            while (f.server->TakeEvent(e)) closed = closed || e.status == kConnectionClosed;
            return closed;
        },
        20000));
    // Messages that came in between the last Drain and the close event are still to be taken.
    Drain(f.server.t, raw);
    std::vector<Message> got;
    for (const Received& r : raw) {
        NETPacket* p = NETPacket::FromWire(f.lzo, r.payload.data(), unsigned(r.payload.size()));
        ASSERT_NE(nullptr, p);
        for (const Message& m : Unwrap(p)) got.push_back(m);
        free(p);
    }
    EXPECT_EQ(sent.size(), got.size());
    EXPECT_TRUE(got == sent);
}

TEST(Front, IsDisconnectedOnceTheServerDropsTheConnection) {
    Front f;
    EXPECT_TRUE(f.net->IsDisconnected());
    const int id = f.Connect();
    ASSERT_GT(id, 0);
    EXPECT_FALSE(f.net->IsDisconnected());
    f.server->Disconnect(id);
    EXPECT_TRUE(WaitFor([&] { return f.net->IsDisconnected(); }, 5000));
}

TEST(Front, ConnectRefusesAHostThatDoesNotResolve) {
    Front f;
    // The .invalid domain is reserved, so this name resolves on no network.
    EXPECT_FALSE(f.net->Connect("no-such-host.invalid", f.server->Port()));
    EXPECT_FALSE(f.net->Connect("", f.server->Port()));
    EXPECT_EQ(f.net->CurrentSocket(), -2);  // nothing was asked of the network thread
    EXPECT_GT(f.Connect(), 0);              // a name that resolves still connects
}

TEST(Front, ConnectingAgainToTheSameServerClosesTheOldConnectionAndStaysConnected) {
    Front f;
    const int first = f.Connect();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(f.net->Connect("127.0.0.1", f.server->Port()));
    // The server sees the old connection closed, then a new one.
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(f.server.t, e, 5000));
    EXPECT_EQ(kConnectionClosed, e.status);
    EXPECT_EQ(first, e.id);
    ASSERT_TRUE(NextEvent(f.server.t, e, 5000));
    EXPECT_EQ(kPeerConnected, e.status);
    const int second = e.id;
    EXPECT_NE(first, second);
    ASSERT_TRUE(WaitFor([&] { return !f.net->IsDisconnected(); }));
    // Nothing of the old close catches the new connection afterwards.
    xnSleep(1500);
    EXPECT_FALSE(f.net->IsDisconnected());
    ASSERT_TRUE(f.net->SendPacket(5, 5, "still here", 10));
    f.net->FlushPacket();
    std::vector<Received> got;
    ASSERT_TRUE(WaitFor([&] {
        Drain(f.server.t, got);
        return !got.empty();
    }));
    // The id shows that the message travelled over the new connection.
    EXPECT_EQ(second, got[0].id);
}

TEST(ClientNetFiling, PacketsAreFiledUnderTheConnectionTheyCameFrom) {
    ClientNet* net = ClientNet::Create(nullptr, nullptr, kKey[0], kKey[1], kKey[2], kKey[3]);
    ASSERT_NE(nullptr, net);
    Transport s1, s2;
    const int to1 = net->Connect("127.0.0.1", s1->Port(), 3000);
    const int to2 = net->Connect("127.0.0.1", s2->Port(), 3000);
    ASSERT_GT(to1, 0);
    ASSERT_GT(to2, 0);
    ConnectEvent e1, e2;
    ASSERT_TRUE(NextEvent(s1.t, e1));
    ASSERT_TRUE(NextEvent(s2.t, e2));
    const std::vector<uint8_t> a = MakePacket(1, 1, "from one"), b = MakePacket(2, 2, "from two");
    // The servers send in the opposite order to the connects, so packets filed by arrival instead
    // of by connection would be mixed up.
    ASSERT_GE(s2->SendData(e2.id, b.data(), int(b.size()), 0), 0);
    ASSERT_GE(s1->SendData(e1.id, a.data(), int(a.size()), 0), 0);
    NETPacket* p1 = nullptr;
    NETPacket* p2 = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        // Each pointer is fetched only until it is set; another call would overwrite a packet
        // already received and leak it.
        if (!p1) p1 = net->RecvPacket(to1);
        if (!p2) p2 = net->RecvPacket(to2);
        return p1 && p2;
    }));
    EXPECT_TRUE(Of(p1) == (Message{1, 1, "from one"}));
    EXPECT_TRUE(Of(p2) == (Message{2, 2, "from two"}));
    EXPECT_EQ(nullptr, net->RecvPacket(to1));
    free(p1);
    free(p2);
    net->Free();
}

TEST(ClientNetFiling, FreeingAfterClosingStillTellsTheServer) {
    ClientNet* net = ClientNet::Create(nullptr, nullptr, kKey[0], kKey[1], kKey[2], kKey[3]);
    ASSERT_NE(nullptr, net);
    Transport server;
    ASSERT_GT(net->Connect("127.0.0.1", server->Port(), 3000), 0);
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(server.t, e));
    EXPECT_EQ(kPeerConnected, e.status);
    net->Free();  // closes every connection, then shuts the transport down at once
    ASSERT_TRUE(NextEvent(server.t, e, 3000));
    EXPECT_EQ(kConnectionClosed, e.status);
}

TEST(ClientNetSending, ReportsWhatItCannotSendAndNeverSendsAMessageAskedToBePackedInTheClear) {
    ClientNet* net = ClientNet::Create(nullptr, nullptr, kKey[0], kKey[1], kKey[2], kKey[3]);
    ASSERT_NE(nullptr, net);
    Transport server;
    const int id = net->Connect("127.0.0.1", server->Port(), 3000);
    ASSERT_GT(id, 0);
    // Noise: it does not shrink, so packing it needs more than the packing area.
    std::string big(ClientNet::kMaxMessage, 0);
    // The fixed seed gives the same bytes in each run. The unsigned sum wraps at 32 bits and its
    // top byte is kept: the first step turns 12345 into 3554416254, whose top byte is 211.
    uint32_t noise = 12345;
    for (char& ch : big) ch = char((noise = noise * 1103515245u + 12345u) >> 24);
    struct Case {
        const char* what;
        int id;
        unsigned int n;
        bool pack;
        bool sent;
    };
    const Case cases[] = {
        {"negative id", -1, 10, false, false},
        {"unknown connection", id + 100, 10, false, false},
        {"one byte too many", id, ClientNet::kMaxMessage + 1, false, false},
        {"the largest, plain", id, ClientNet::kMaxMessage, false, true},
        // Too large for the packing area: refused, never sent in the clear.
        {"the largest, packing asked for", id, ClientNet::kMaxMessage, true, false},
    };
    int expected = 0;
    for (const Case& c : cases) {
        // For the case that is one byte too long, the extra byte is the string's closing zero, so
        // the length still covers readable memory.
        const int r = net->Send(c.id, 9, 9, big.data(), c.n, 0, c.pack);
        EXPECT_EQ(c.sent, r >= 0) << c.what << " " << r;
        if (c.pack) {
            // A packing failure has its own negative result, so a caller can tell it from other
            // refusals by this value.
            EXPECT_EQ(ClientNet::kCannotPack, r);
        }
        expected += c.sent ? 1 : 0;
    }
    std::vector<Received> got;
    EXPECT_TRUE(WaitFor([&] {
        Drain(server.t, got);
        return int(got.size()) >= expected;
    }));
    ASSERT_EQ(size_t(expected), got.size());
    for (const Received& r : got) {
        // The exact size and the unchanged bytes after the header show that the one message
        // received is the plain one.
        ASSERT_EQ(big.size() + NETPacket::kHeaderSize, r.payload.size());
        EXPECT_EQ(0, memcmp(r.payload.data() + NETPacket::kHeaderSize, big.data(), big.size()));
    }
    net->Free();
}
