#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RawPeer.h"
#include "TransportFixture.h"
#include "netlib/NetFrame.h"
#include "netlib/NetSettings.h"
#include "tests/support/ScopedValue.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

TEST(Transport, ConnectsAndCarriesDataBothWaysInOrder) {
    Transport a, b;
    const int ab = a->ConnectTo("127.0.0.1", b->Port(), 3000);
    ASSERT_GT(ab, 0);
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(b.t, e));
    EXPECT_EQ(kPeerConnected, e.status);
    EXPECT_STREQ("127.0.0.1", e.address);
    EXPECT_EQ(a->Port(), e.port);
    // Ids belong to one transport: a got ab from ConnectTo, b learns its own from the event, and
    // each side's payloads are matched against its own id.
    const int ba = e.id;

    for (int i = 0; i < 200; ++i) {
        const std::string text = "a" + std::to_string(i);
        ASSERT_GE(a->SendData(ab, text.data(), int(text.size()), 0), 0);
        const std::string back = "b" + std::to_string(i);
        ASSERT_GE(b->SendData(ba, back.data(), int(back.size()), 0), 0);
    }
    std::vector<Received> atA, atB;
    EXPECT_TRUE(WaitFor([&] {
        Drain(a.t, atA);
        Drain(b.t, atB);
        return atA.size() >= 200 && atB.size() >= 200;
    }));
    ASSERT_EQ(200u, atA.size());
    ASSERT_EQ(200u, atB.size());
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ("b" + std::to_string(i), atA[i].payload);
        EXPECT_EQ(ab, atA[i].id);
        EXPECT_EQ("a" + std::to_string(i), atB[i].payload);
        EXPECT_EQ(ba, atB[i].id);
    }
}

TEST(Transport, APeerThatAcknowledgesOnTheTimerStillGetsEverythingInBothDirections) {
    Transport a, b;
    b->SetAcknowledgeOnTimer(true);
    const int ab = a->ConnectTo("127.0.0.1", b->Port(), 3000);
    ASSERT_GT(ab, 0);
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(b.t, e));
    const int ba = e.id;
    const std::string block(1000, 'k');
    for (int i = 0; i < 500; ++i) {
        const std::string text = std::to_string(i) + block;
        ASSERT_GE(a->SendData(ab, text.data(), int(text.size()), 0), 0);
        ASSERT_GE(b->SendData(ba, text.data(), int(text.size()), 0), 0);
    }
    std::vector<Received> atA, atB;
    EXPECT_TRUE(WaitFor(
        [&] {
            Drain(a.t, atA);
            Drain(b.t, atB);
            return atA.size() >= 500 && atB.size() >= 500;
        },
        20000));
    ASSERT_EQ(500u, atA.size());
    ASSERT_EQ(500u, atB.size());
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(std::to_string(i) + block, atA[size_t(i)].payload);
        EXPECT_EQ(std::to_string(i) + block, atB[size_t(i)].payload);
    }
}

namespace {

// A raw peer connected to a transport: the transport's connection id and the link byte.
struct RawConnection {
    int id;
    int link;
};

RawConnection ConnectRaw(Transport& t, RawPeer& peer) {
    // The handshake has to come first, as it causes the event awaited below; id stays -1 unless
    // that event is kPeerConnected, which callers check before using it.
    RawConnection c = {-1, peer.Handshake(t->Port())};
    ConnectEvent e;
    if (NextEvent(t.t, e) && e.status == kPeerConnected) c.id = e.id;
    return c;
}

std::vector<std::string> Payloads(xnUDP_Socket* t, size_t want, int timeoutMs = 2000) {
    // A shortfall is not reported here: on timeout the caller gets whatever came, and compares.
    // Asking for more than should come therefore waits out timeoutMs, which is how a test shows
    // that nothing further arrives.
    std::vector<Received> got;
    WaitFor(
        [&] {
            Drain(t, got);
            return got.size() >= want;
        },
        timeoutMs);
    std::vector<std::string> out;
    for (const Received& r : got) out.push_back(r.payload);
    return out;
}

bool HasCommand(const std::vector<Command>& cmds, uint8_t kind, uint32_t value) {
    // The kind sits in the upper four bits of the type byte and the lower four are ignored, so
    // kind 3 matches 0x30 as well as 0x3f.
    for (const Command& c : cmds)
        if ((c.type >> 4) == kind && c.value == value) return true;
    return false;
}

}  // namespace

TEST(Transport, ReceiverDrawsTheLinkByteAndBothDirectionsCarryIt) {
    // The raw peer plays the receiver of a connect and hands out link byte 0x42.
    Transport a;
    RawPeer server;
    int id = -1;
    // ConnectTo waits for a reply that this thread has to send, so it runs on another one; id may
    // be read only after the join.
    std::thread connector([&] { id = a->ConnectTo("127.0.0.1", server.Port(), 3000); });
    std::vector<uint8_t> f;
    ASSERT_TRUE(server.Receive(f, 3000));
    EXPECT_EQ(frame::TypeByte(frame::kConnectRequest, 1), FrameType(f));
    EXPECT_EQ(frame::kNoLink, FrameLink(f));
    server.SendCommand(a->Port(), frame::kConnectReply, frame::kNoLink, 0x42);
    connector.join();
    ASSERT_GT(id, 0);
    ASSERT_GE(a->SendData(id, "hello", 5, 0), 0);
    std::vector<std::vector<uint8_t>> data;
    server.Collect(2000, frame::kData, &data);
    ASSERT_EQ(1u, data.size());
    EXPECT_EQ(0x42, FrameLink(data[0]));
    EXPECT_EQ(0u, FrameSequence(data[0]));
    EXPECT_EQ("hello", FramePayload(data[0]));

    // As the receiver of a connect, the transport draws the byte and expects it back.
    Transport b;
    RawPeer client;
    const RawConnection c = ConnectRaw(b, client);
    ASSERT_GE(c.link, 0);
    ASSERT_GT(c.id, 0);
    // The wrong frame goes first and has sequence 0 as well: if it were taken, it would use up
    // that number and "right link" would be missing. The cast wraps a link byte of 255 to 0.
    client.SendData(b->Port(), uint8_t(c.link + 1), 0, "wrong link");
    client.SendData(b->Port(), uint8_t(c.link), 0, "right link");
    EXPECT_EQ(std::vector<std::string>{"right link"}, Payloads(b.t, 1));
    ASSERT_GE(b->SendData(c.id, "back", 4, 0), 0);
    data.clear();
    client.Collect(2000, frame::kData, &data);
    ASSERT_EQ(1u, data.size());
    EXPECT_EQ(c.link, FrameLink(data[0]));
}

TEST(Transport, OutOfOrderFramesAreDeliveredInOrderAfterAResendRequest) {
    Transport b;
    RawPeer peer;
    const RawConnection c = ConnectRaw(b, peer);
    ASSERT_GT(c.id, 0);
    const uint8_t link = uint8_t(c.link);
    peer.SendData(b->Port(), link, 0, "zero");
    EXPECT_EQ(std::vector<std::string>{"zero"}, Payloads(b.t, 1));
    peer.SendData(b->Port(), link, 2, "two");
    // Frame 2 waits for 1; the receiver asks for 1 (requests are at least 100 ms apart).
    peer.SendData(b->Port(), link, 2, "two");
    const std::vector<Command> cmds = peer.Collect(1000, frame::kResendRequest);
    EXPECT_TRUE(HasCommand(cmds, frame::kResendRequest, 1));
    EXPECT_TRUE(Payloads(b.t, 1, 100).empty());
    peer.SendData(b->Port(), link, 1, "one");
    // Frame 2 was sent twice while the gap stood, yet comes out once.
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), Payloads(b.t, 2));
}

TEST(Transport, AGapIsAskedForAtMostEveryHundredMilliseconds) {
    Transport b;
    RawPeer peer;
    const RawConnection c = ConnectRaw(b, peer);
    ASSERT_GT(c.id, 0);
    const uint8_t link = uint8_t(c.link);
    peer.SendData(b->Port(), link, 0, "zero");
    peer.SendData(b->Port(), link, 2, "two");
    ASSERT_TRUE(HasCommand(peer.Collect(1000, frame::kResendRequest), frame::kResendRequest, 1));
    // Taken once the request has been seen, thus slightly after it was sent; checking for 90 ms
    // instead of 100 leaves room for that lag.
    const auto asked = std::chrono::steady_clock::now();
    // A new gap soon after may only be frames overtaking each other: not asked for at once.
    peer.SendData(b->Port(), link, 4, "four");
    const std::vector<Command> soon = peer.Collect(40, frame::kResendRequest);
    EXPECT_FALSE(HasCommand(soon, frame::kResendRequest, 3));
    EXPECT_FALSE(HasCommand(soon, frame::kResendRequest, 1));
    // Once the interval has passed, the whole gap is asked for.
    std::vector<Command> again = peer.Collect(1000, frame::kResendRequest);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(90));
    EXPECT_TRUE(HasCommand(again, frame::kResendRequest, 1));
    // The two requests may not be collected together. As again is overwritten here, the request
    // for 1 has to be checked before this.
    if (!HasCommand(again, frame::kResendRequest, 3))
        again = peer.Collect(300, frame::kResendRequest);
    EXPECT_TRUE(HasCommand(again, frame::kResendRequest, 3));
}

TEST(Transport, DuplicateIsAcknowledgedAgainButDeliveredOnce) {
    Transport b;
    RawPeer peer;
    const RawConnection c = ConnectRaw(b, peer);
    ASSERT_GT(c.id, 0);
    peer.SendData(b->Port(), uint8_t(c.link), 0, "once");
    EXPECT_TRUE(HasCommand(peer.Collect(1000, frame::kAck), frame::kAck, 0));
    peer.SendData(b->Port(), uint8_t(c.link), 0, "once");
    // The second acknowledgement matters when the first got lost: without it a sender would go on
    // resending a frame that had arrived.
    EXPECT_TRUE(HasCommand(peer.Collect(1000, frame::kAck), frame::kAck, 0));
    EXPECT_EQ(std::vector<std::string>{"once"}, Payloads(b.t, 2, 300));
}

TEST(Transport, SilentPeerTimesOutAndIsRemoved) {
    const ScopedValue<NetSettings> restore(NetConfig());
    NetConfig().peerSilenceMs = 600;
    NetConfig().drainTimeoutMs = 1000;
    {
        // The inner scope ends the transport before restore goes out of scope, so it runs under
        // the short limits for its whole life.
        Transport b;
        RawPeer peer;
        const RawConnection c = ConnectRaw(b, peer);
        ASSERT_GT(c.id, 0);
        ConnectEvent e;
        // Silence is reported first as kConnectionTimedOut; removal follows as a second event with
        // the same id, and only then are the refused send and the client count checked.
        ASSERT_TRUE(NextEvent(b.t, e, 3000));
        EXPECT_EQ(kConnectionTimedOut, e.status);
        EXPECT_EQ(c.id, e.id);
        ASSERT_TRUE(NextEvent(b.t, e, 3000));
        EXPECT_EQ(kConnectionClosed, e.status);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(-1, b->SendData(c.id, "x", 1, 0));
        EXPECT_EQ(0, b->Statistics().clients);
    }
}

namespace {

// Data frames for 300 ms, then on until `count` have come or 3 s have passed.
void CollectFrames(RawPeer& peer, std::vector<std::vector<uint8_t>>& data, size_t count) {
    const uint32_t began = xnGetTickCount();
    peer.Collect(300, -1, &data);
    while (data.size() < count && xnGetTickCount() - began < 3000)
        peer.Collect(100, frame::kData, &data);
}

}  // namespace

TEST(Transport, UnacknowledgedFramesGoAgainAfterAPongWithinTheCongestionWindow) {
    Transport a;
    RawPeer server;
    int id = -1;
    std::thread connector([&] { id = a->ConnectTo("127.0.0.1", server.Port(), 3000); });
    std::vector<uint8_t> f;
    ASSERT_TRUE(server.Receive(f, 3000));
    server.SendCommand(a->Port(), frame::kConnectReply, frame::kNoLink, 7);
    connector.join();
    ASSERT_GT(id, 0);
    const std::string payload(1000, 'p');
    for (int i = 0; i < 100; ++i) ASSERT_GE(a->SendData(id, payload.data(), 1000, 0), 0);
    std::vector<std::vector<uint8_t>> data;
    // The first sending, never acknowledged: 300 ms of it, and longer while a busy machine
    // (or a sanitizer) has not yet let the window's frames out.
    CollectFrames(server, data, 13);
    // The initial window of ten 1400-byte segments holds 13 frames of 1012 bytes.
    ASSERT_EQ(13u, data.size());

    // Without a round trip known yet, frames count as overdue 300 ms after they went out, and
    // the pong's resend is the only one. The last frame may have come just now on a slow
    // machine, so the pong waits until even that one is overdue.
    xnSleep(400);
    data.clear();
    server.SendCommand(a->Port(), frame::kPong, 7, 0);
    CollectFrames(server, data, 13);
    ASSERT_EQ(13u, data.size());
    EXPECT_EQ(0u, FrameSequence(data.front()));
    EXPECT_EQ(12u, FrameSequence(data.back()));
}

TEST(Transport, SendRefusesNothingToSendAndUnknownConnections) {
    Transport a;
    EXPECT_EQ(-1, a->SendData(1, "x", 0, 0));
    EXPECT_EQ(-1, a->SendData(1, nullptr, 4, 0));
    EXPECT_EQ(-1, a->SendData(12345, "x", 1, 0));
    std::string tooLong(xnUDP_Socket::kMaxPayload + 1, 'x');
    EXPECT_EQ(-1, a->SendData(1, tooLong.data(), int(tooLong.size()), 0));
}

TEST(Transport, FramesWithAWrongLinkByteCloseTheConnectionAfterTwoHundred) {
    Transport b;
    RawPeer peer;
    const RawConnection c = ConnectRaw(b, peer);
    ASSERT_GT(c.id, 0);
    // Flipping the lowest bit gives a wrong byte for whatever link was drawn, 0x42 becoming 0x43.
    // The count is one past two hundred.
    for (int i = 0; i < 201; ++i) peer.SendData(b->Port(), uint8_t(c.link ^ 1), 0, "bad");
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(b.t, e, 3000));
    EXPECT_EQ(kConnectionBadLink, e.status);
    EXPECT_EQ(c.id, e.id);
}

namespace {

// a connects to b: the connection's id at a (ab) and at b (ba).
void Connect(Transport& a, Transport& b, int& ab, int& ba) {
    ab = a->ConnectTo("127.0.0.1", b->Port(), 3000);
    // ASSERT macros work only in functions returning void, hence the reference parameters. A
    // failure here ends just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE;
    // otherwise they would go on with unset ids.
    ASSERT_GT(ab, 0);
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(b.t, e));
    ba = e.id;
}

}  // namespace

TEST(Transport, DisconnectClosesBothEnds) {
    Transport a, b;
    int ab, ba;
    ASSERT_NO_FATAL_FAILURE(Connect(a, b, ab, ba));
    ConnectEvent e;
    a->Disconnect(ab);
    // Closing starts at once: no more data is taken for the connection.
    EXPECT_TRUE(WaitFor([&] { return a->SendData(ab, "x", 1, 0) == -1; }));
    // This is the first event a holds: connecting put none in its queue, as ConnectTo returned the
    // id itself.
    ASSERT_TRUE(NextEvent(a.t, e));
    EXPECT_EQ(kConnectionClosed, e.status);
    EXPECT_EQ(ab, e.id);
    ASSERT_TRUE(NextEvent(b.t, e));
    EXPECT_EQ(kConnectionClosed, e.status);
    EXPECT_EQ(ba, e.id);
    EXPECT_EQ(-1, b->SendData(ba, "x", 1, 0));
}

TEST(Transport, ASendAfterTheConnectionWasFreedIsRefused) {
    // The sending side keeps the client it sent to last: that memory must not outlive the
    // client (AddressSanitizer sees it if it does).
    Transport a, b;
    int ab, ba;
    ASSERT_NO_FATAL_FAILURE(Connect(a, b, ab, ba));
    // Makes ba the client b sent to last, the state in which a stale pointer could be used after
    // the free.
    EXPECT_GE(b->SendData(ba, "x", 1, 0), 0);
    ConnectEvent e;
    a->Disconnect(ab);
    ASSERT_TRUE(NextEvent(b.t, e));
    EXPECT_EQ(kConnectionClosed, e.status);
    // Removed clients are freed five seconds later.
    EXPECT_TRUE(WaitFor([&] { return b->Statistics().freedRemoved > 0; }, 8000));
    // The counter has shown the client freed by now. The wait allows 8 seconds because the default
    // 5 would end about when the freeing is due.
    EXPECT_EQ(-1, b->SendData(ba, "x", 1, 0));
}

TEST(Transport, HolePunchSendsTenEmptyFramesThatArriveAsNothing) {
    Transport a;
    RawPeer peer;
    a->HolePunch("127.0.0.1", peer.Port());
    std::vector<uint8_t> f;
    int frames = 0;
    // Runs until 200 ms pass without a frame, so an eleventh would be counted too.
    while (peer.Receive(f, 200)) {
        EXPECT_EQ((std::vector<uint8_t>{0x34, 0x12, 0, 0, 0x67, 0, 0x21, 0x43}), f);
        ++frames;
    }
    EXPECT_EQ(10, frames);
    Transport b;
    a->HolePunch("127.0.0.1", b->Port());
    ConnectEvent e;
    EXPECT_FALSE(NextEvent(b.t, e, 200));
    EXPECT_EQ(0, b->Statistics().clients);
}

TEST(Transport, BeyondFiveThousandHeldFramesOnlyTheExpectedOneIsTaken) {
    Transport b;
    RawPeer peer;
    const RawConnection c = ConnectRaw(b, peer);
    ASSERT_GT(c.id, 0);
    const uint8_t link = uint8_t(c.link);
    // Frame 0 is missing: 1 .. 5001 are held, then the queue is full.
    for (uint32_t seq = 1; seq <= 5001; ++seq) {
        // Nothing in this test resends a frame, so one lost to a full socket buffer would leave a
        // second gap.
        peer.SendData(b->Port(), link, seq, "h");
        if (seq % 500 == 0) xnSleep(2);  // let the receive side keep pace
    }
    peer.Collect(300);
    peer.SendData(b->Port(), link, 5002, "refused");
    EXPECT_FALSE(HasCommand(peer.Collect(300, frame::kAck), frame::kAck, 5002));
    // Only the missing frame can still get in; it releases the whole queue, giving 0 to 5001,
    // which is 5002 payloads. The refused frame 5002 is not among them, as the last check
    // confirms.
    peer.SendData(b->Port(), link, 0, "h");
    const std::vector<std::string> got = Payloads(b.t, 5002, 5000);
    EXPECT_EQ(5002u, got.size());
    EXPECT_TRUE(Payloads(b.t, 1, 200).empty());
}

TEST(Transport, SendsFromSeveralThreadsAllArriveEachInItsOrder) {
    Transport a, b;
    const int ab = a->ConnectTo("127.0.0.1", b->Port(), 3000);
    ASSERT_GT(ab, 0);
    const int kThreads = 4, kEach = 500;
    std::vector<std::thread> senders;
    // Each thread needs its own copy of t, which changes while the threads run; the rest may be
    // shared by reference because the threads are joined before it goes away.
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                a->SendData(ab, text.data(), int(text.size()), 0);
            }
        });
    for (auto& s : senders) s.join();
    const std::vector<std::string> got = Payloads(b.t, kThreads * kEach, 5000);
    ASSERT_EQ(size_t(kThreads * kEach), got.size());
    int next[kThreads] = {0, 0, 0, 0};
    for (const std::string& text : got) {
        // Threads may interleave freely, but each one's numbers must rise without a gap: "2:17" is
        // right only if next[2] is 17. Reading one digit limits kThreads to ten.
        const int t = text[0] - '0';
        ASSERT_EQ(std::to_string(t) + ":" + std::to_string(next[t]), text);
        ++next[t];
    }
}

TEST(Transport, TheLargestPayloadArrivesWhole) {
    Transport a, b;
    const int ab = a->ConnectTo("127.0.0.1", b->Port(), 3000);
    ASSERT_GT(ab, 0);
    std::string big(xnUDP_Socket::kMaxPayload, 0);
    // The pattern starts 0, 131, 11 and repeats only after 251 bytes, so a piece that is lost or
    // moved by a round block size shows up.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 131 % 251);
    ASSERT_GE(a->SendData(ab, big.data(), int(big.size()), 0), 0);
    const std::vector<std::string> got = Payloads(b.t, 1);
    ASSERT_EQ(1u, got.size());
    // A plain comparison in EXPECT_TRUE keeps a failure from printing both payloads in full.
    EXPECT_TRUE(got[0] == big);
}

TEST(Transport, MessagesOfMixedSizesSentInOneGoArriveWholeAndInOrder) {
    // Runs of equal frames travel together; a shorter one, a longer one and one too large to
    // share a run each break it somewhere else.
    const int sizes[] = {100, 100, 100, 40, 100, 1000, 1000, 999, 1, 32756, 32756, 100, 100};
    Transport a, b;
    const int ab = a->ConnectTo("127.0.0.1", b->Port(), 3000);
    ASSERT_GT(ab, 0);
    std::vector<std::string> sent;
    for (int round = 0; round < 20; ++round) {
        for (int size : sizes) {
            std::string m(size_t(size), char('a' + sent.size() % 26));
            // The first byte is the low byte of the message's index, telling apart messages alike
            // in size and fill: 0 and 26 are both 100 bytes of 'a', but the second begins with 26.
            m[0] = char(sent.size());
            ASSERT_GE(a->SendData(ab, m.data(), size, 0), 0);
            sent.push_back(m);
        }
    }
    EXPECT_TRUE(Payloads(b.t, sent.size(), 5000) == sent);
}
