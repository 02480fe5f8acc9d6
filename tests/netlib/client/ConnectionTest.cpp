// The connection (xnUDP_Client) as a unit: handshake, goodbye, link bytes, command batches and
// the misconfiguration report, driven frame by frame on recording links, with no socket, no
// thread and no sleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordingConnectionLink.h"
#include "netlib/ConnectStatus.h"
#include "netlib/detail/FrameCheck.h"
#include "netlib/detail/NetLog.h"
#include "netlib/xnUDP_Client.h"
#include "util/xnDeque.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;
using namespace client_rig;

namespace {

// Filled by KeepLine, which SetLogSink receives as a plain function pointer and which therefore
// has no object of its own to write to. The test that installs the sink clears the vector first,
// since it outlives each test.
std::vector<std::string> gLog;

void KeepLine(const char* line) {
    gLog.emplace_back(line);
}

PeerInfo Peer(uint16_t port) {
    PeerInfo p;
    p.SetPeer("127.0.0.1", port);
    return p;
}

// Two connections, each on its own recording link, that only exchange what a test carries.
struct Pair {
    // Each connection is built with the other one's address: a speaks to port 2001 and b to port
    // 2000. Exchange stamps the carried blocks to match, so what a sent reaches b as coming from
    // 2000.
    Pair() : a(&linkA, Peer(2001)), b(&linkB, Peer(2000)) {
        a.AssignId(1);
        b.AssignId(2);
    }
    // Carries what a sent to b (and b to a) until neither has anything left to say.
    void Exchange(uint32_t now) {
        // Both records are emptied before either end receives, so frames sent at the same time
        // cross each other as they can on a network. Answers given during Receive land in the
        // links and are carried by the next pass. The loop ends only when a whole pass finds
        // nothing, so it relies on the two ends not answering each other for ever.
        for (;;) {
            const std::vector<UDP_Packet*> toB = linkA.TakeAsBlocks(Peer(2000), linkB);
            const std::vector<UDP_Packet*> toA = linkB.TakeAsBlocks(Peer(2001), linkA);
            if (toA.empty() && toB.empty()) return;
            for (UDP_Packet* block : toB) b.Receive(block, now);
            for (UDP_Packet* block : toA) a.Receive(block, now);
        }
    }

    // The links are declared before the connections, so they are constructed first and destroyed
    // last. Both connections keep working through the link pointers they were given, so this order
    // must stay.
    RecordingConnectionLink linkA, linkB;
    xnUDP_Client a, b;
};

// A connection that a peer has connected to: its link byte is the one in its reply. The
// connection event is taken out of the record.
uint8_t AcceptConnect(xnUDP_Client& c, RecordingConnectionLink& link, uint32_t now) {
    // The request is bare and carries link byte 0, because no link byte has been agreed on yet.
    // The answer is a connect reply whose 32-bit value holds the link byte in its lowest eight
    // bits. EXPECT is used because the ASSERT macros need a function returning void, which is also
    // why the return statement guards against an empty reply.
    c.Receive(NewBlock(link, c.Peer(), frame::TypeByte(frame::kConnectRequest, 1), 0, {}), now);
    const std::vector<SentFrame> reply = link.Take();
    EXPECT_EQ(1u, reply.size());
    EXPECT_EQ(1u, link.events.size());
    link.events.clear();
    return reply.empty() ? 0 : uint8_t(reply[0].Value());
}

}  // namespace

// Both directions are run because either end may start. The roles are bound by reference, so the
// same steps serve a and b.
TEST(Connection, HandshakeFromEitherEndConnectsBothWithTheAnsweringEndsLinkByte) {
    for (const bool aStarts : {true, false}) {
        SCOPED_TRACE(aStarts ? "a connects to b" : "b connects to a");
        Pair p;
        xnUDP_Client& starter = aStarts ? p.a : p.b;
        xnUDP_Client& answerer = aStarts ? p.b : p.a;
        RecordingConnectionLink& starterLink = aStarts ? p.linkA : p.linkB;
        RecordingConnectionLink& answererLink = aStarts ? p.linkB : p.linkA;
        const uint32_t now = xnGetTickCount();

        // The last argument sends the command at once, so two separate requests are on the wire
        // before the first exchange. The answerer therefore sees the second request when it is
        // already connected, and must still report only one event.
        starter.SendCommand(frame::kConnectRequest, 1, 0, true);
        starter.SendCommand(frame::kConnectRequest, 1, 0, true);  // a retry crosses the reply
        p.Exchange(now);

        EXPECT_TRUE(starter.Connected());
        EXPECT_TRUE(answerer.Connected());
        EXPECT_NE(frame::kNoLink, answerer.Link());
        EXPECT_EQ(answerer.Link(), starter.Link());
        // Only the answering end reports a new peer, once however often it is asked.
        ASSERT_EQ(1u, answererLink.events.size());
        EXPECT_EQ(kPeerConnected, answererLink.events[0].status);
        EXPECT_EQ(answerer.Id(), answererLink.events[0].id);
        EXPECT_TRUE(starterLink.events.empty());

        // Data flows one way and its acknowledgement the other, in the link byte agreed on.
        auto* frame = static_cast<Packet*>(calloc(1, 16));
        // The length covers the contents alone: four bytes for the sequence number and three for
        // the payload. With the 8 bytes around the contents the frame takes 15 of the 16
        // allocated. It comes from calloc because ReleaseSent gives sent frames back with free.
        frame->length = 4 + 3;
        const std::string payload = "abc";
        std::copy(payload.begin(), payload.end(), frame->contents + 4);
        starter.Channel().Send(frame, now);
        p.Exchange(now);
        // The frame has arrived but stays filed in the channel until Deliver hands it out.
        EXPECT_EQ(1, answerer.Channel().RecvQueueSize());
        // The acknowledgement waits in the answerer's command batch. Flushing puts it on the wire,
        // and only the exchange after that brings it to the starter, whose send queue can then
        // drop the frame.
        answerer.FlushCommands();
        p.Exchange(now);
        EXPECT_EQ(0, starter.Channel().SendQueueSize());
        xnDeque* out = xnDeque::Create();
        EXPECT_FALSE(answerer.Channel().Deliver(answerer.Id(), out, 10, now));
        ASSERT_EQ(1, out->Count());
        auto* delivered = static_cast<UDP_Packet*>(out->Pop_Front());
        EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(delivered->packet.contents + 4), 3));
        // A delivered block belongs to the caller. It goes back to the answerer's link, because
        // that is the link whose liveBlocks was raised when the frame was carried over.
        answererLink.ReleaseReceived(delivered);
        out->Free();
    }
}

// Three connections are used, one for each state a goodbye can meet: never connected, connected
// and asked to close, and connected but receiving a reply to a goodbye. Only the second may send
// anything.
TEST(Connection, GoodbyeIsAnsweredOnlyOnAnOpenConnectionAndNotedOtherwise) {
    const uint32_t now = xnGetTickCount();
    const uint8_t request = frame::TypeByte(frame::kDisconnectRequest, 1);
    const uint8_t reply = frame::TypeByte(frame::kDisconnectReply, 1);

    RecordingConnectionLink link;
    xnUDP_Client fresh(&link, Peer(3000));
    fresh.Receive(NewBlock(link, fresh.Peer(), request, 0, {}), now);
    EXPECT_EQ(1, link.goodbyesWithoutConnection);
    EXPECT_TRUE(link.Take().empty()) << "no answer without a connection";
    EXPECT_EQ(xnUDP_Client::kNew, fresh.CurrentState());

    RecordingConnectionLink openLink;
    xnUDP_Client open(&openLink, Peer(3001));
    // AcceptConnect takes the connect reply out of the record, so the Take further down sees
    // nothing but the answer to the goodbye.
    AcceptConnect(open, openLink, now);
    open.Receive(NewBlock(openLink, open.Peer(), request, 0, {}), now);
    const std::vector<SentFrame> answer = openLink.Take();
    ASSERT_EQ(1u, answer.size());
    EXPECT_EQ(frame::kDisconnectReply, answer[0].kind);
    EXPECT_EQ(xnUDP_Client::kDisconnected, open.CurrentState());
    EXPECT_EQ(0, openLink.goodbyesWithoutConnection);
    // Once closed, the next goodbye finds no connection.
    open.Receive(NewBlock(openLink, open.Peer(), request, 0, {}), now);
    EXPECT_TRUE(openLink.Take().empty());
    EXPECT_EQ(1, openLink.goodbyesWithoutConnection);

    RecordingConnectionLink answeredLink;
    xnUDP_Client answered(&answeredLink, Peer(3002));
    AcceptConnect(answered, answeredLink, now);
    // A disconnect reply needs a four-byte value to count as well formed, while a disconnect
    // request may be empty, hence Word(0) here and no contents above.
    answered.Receive(NewBlock(answeredLink, answered.Peer(), reply, 0, Word(0)), now);
    EXPECT_EQ(xnUDP_Client::kDisconnected, answered.CurrentState());
    EXPECT_TRUE(answeredLink.Take().empty()) << "a reply is not answered";

    // The connection must release every block it was given, on the answered, the ignored and the
    // closing path alike.
    for (RecordingConnectionLink* l : {&link, &openLink, &answeredLink})
        EXPECT_EQ(0, l->liveBlocks);
}

TEST(Connection, FramesWithAnotherLinkByteAreDroppedAndTooManyCloseTheConnectionOnce) {
    const uint32_t now = xnGetTickCount();
    RecordingConnectionLink link;
    xnUDP_Client c(&link, Peer(4000));
    c.AssignId(9);
    const uint8_t own = AcceptConnect(c, link, now);
    // The cast wraps 255 round to 0, so this byte differs from the agreed one whatever that is.
    const auto other = uint8_t(own + 1);
    const uint8_t data = frame::TypeByte(frame::kData, 0);

    // This frame is in the right link byte, so the channel keeps its block. It is the one block
    // still live at the end of the test.
    EXPECT_TRUE(c.Receive(NewBlock(link, c.Peer(), data, own, DataContents(0, {'x'})), now));
    // A batch in another link byte is not obeyed: its ping gets no pong.
    std::vector<uint8_t> batch = {1, frame::TypeByte(frame::kPing, 1), 0, 0, 0, 0};
    // The batch is well formed, with a count of 1 and one record of five bytes, so the link byte
    // is the only reason to drop it. It is also the first of the 200 foreign frames.
    EXPECT_FALSE(c.Receive(NewBlock(link, c.Peer(), frame::kBatchType, other, batch), now));
    EXPECT_TRUE(link.Take().empty());
    // Starting at 2 counts the batch above as frame one, so the loop brings the total to exactly
    // 200.
    for (int i = 2; i <= 200; ++i)
        EXPECT_FALSE(
            c.Receive(NewBlock(link, c.Peer(), data, other, DataContents(uint32_t(i), {})), now));
    EXPECT_TRUE(c.Connected()) << "200 frames in another link byte are tolerated";
    EXPECT_TRUE(link.events.empty());
    // The limit must be crossed within these three frames, 201 to 203. Sending more than one
    // checks that frames arriving around the close do not report the event a second time.
    for (int i = 0; i < 3; ++i)
        c.Receive(NewBlock(link, c.Peer(), data, other, DataContents(1, {})), now);
    EXPECT_EQ(xnUDP_Client::kDisconnected, c.CurrentState());
    ASSERT_EQ(1u, link.events.size());
    EXPECT_EQ(kConnectionBadLink, link.events[0].status);
    EXPECT_EQ(9, link.events[0].id);
    EXPECT_EQ(1, link.liveBlocks) << "only the frame the channel filed is still held";
}

// The last argument of SendCommand chooses between waiting in the batch (false) and leaving at
// once (true). No Receive is involved, so whatever appears on the link was sent by the batching
// alone.
TEST(Connection, CommandBatchesLeaveFullAtAHundredRecordsAndInOrderWithCommandsSentAtOnce) {
    RecordingConnectionLink link;
    xnUDP_Client c(&link, Peer(5000));
    // These 99 records stay one short of the limit, so nothing may leave yet. Each carries its own
    // index as value, which lets the order be checked afterwards.
    for (uint32_t i = 0; i < 99; ++i) c.SendCommand(frame::kAck, 1, i, false);
    EXPECT_TRUE(link.sent.empty());
    c.SendCommand(frame::kAck, 1, 99, false);
    std::vector<SentFrame> out = link.Take();
    ASSERT_EQ(1u, out.size()) << "a full batch leaves by itself";
    EXPECT_EQ(frame::kBatchType, out[0].type);
    // One count byte and 100 records of five bytes each, a type byte and a four-byte value, make
    // 501 bytes.
    EXPECT_EQ(1 + 100 * frame::kBatchRecordSize, out[0].contents.size());
    const auto records = out[0].Records();
    ASSERT_EQ(100u, records.size());
    for (uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(std::make_pair(uint8_t(frame::kAck), i), records[i]);

    // A command sent at once lets the waiting batch go first.
    c.SendCommand(frame::kAck, 1, 100, false);
    // If the ping overtook the waiting acknowledgement, the peer would see the commands in another
    // order than they were given. So two frames leave: a batch with the single record, then the
    // ping.
    c.SendCommand(frame::kPing, 1, 0, true);
    out = link.Take();
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(1u, out[0].Records().size());
    EXPECT_EQ(frame::kPing, out[1].kind);
    c.FlushCommands();
    EXPECT_TRUE(link.Take().empty()) << "an empty batch sends nothing";

    // After a receive pass, whatever waits leaves as one frame, unless the transport
    // acknowledges on the timer only.
    for (uint32_t i = 0; i < 3; ++i) c.SendCommand(frame::kAck, 1, i, false);
    // The flag is what AcknowledgesOnTimer returns. While it is set the flush after a pass must
    // leave the batch alone without losing it, and the same three records go out once the flag is
    // cleared.
    link.acknowledgeOnTimer = true;
    c.FlushCommandsAfterPass();
    EXPECT_TRUE(link.Take().empty());
    link.acknowledgeOnTimer = false;
    c.FlushCommandsAfterPass();
    out = link.Take();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(3u, out[0].Records().size());
}

TEST(Connection, ReceivedBatchesAreObeyedRecordByRecordUpToTheirCount) {
    const uint32_t now = xnGetTickCount();
    RecordingConnectionLink link;
    xnUDP_Client c(&link, Peer(5100));
    const uint8_t own = AcceptConnect(c, link, now);
    // Builds one record in the layout that SentFrame::Records reads back: the type byte first,
    // then the value in four bytes.
    auto record = [](uint8_t kind, uint32_t value) {
        std::vector<uint8_t> r = {frame::TypeByte(kind, 1)};
        const std::vector<uint8_t> w = Word(value);
        r.insert(r.end(), w.begin(), w.end());
        return r;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> records;
        unsigned int count;  // as the frame announces it
        size_t pongs;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0},
        {"acks around a ping",
         {record(frame::kAck, 7), record(frame::kPing, 0), record(frame::kAck, 8)},
         3,
         1},
        {"records beyond the count are ignored",
         {record(frame::kPing, 0), record(frame::kPing, 0)},
         1,
         1},
        {"a full batch", std::vector<std::vector<uint8_t>>(100, record(frame::kPing, 0)), 100, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The count byte is taken from the case and not from the number of records, so that the
        // two can disagree. The third case announces 1 but carries 2 records, 11 bytes in all.
        std::vector<uint8_t> contents = {uint8_t(k.count)};
        for (const auto& r : k.records) contents.insert(contents.end(), r.begin(), r.end());
        UDP_Packet* block = NewBlock(link, c.Peer(), frame::kBatchType, own, contents);
        // Surplus bytes do not make a batch malformed: a count of 1 needs 6 bytes, and the 11 of
        // the third case satisfy that. The record loop itself therefore has to stop at the count.
        ASSERT_TRUE(frame::Dispatchable(block->packet));
        c.Receive(block, now);
        size_t pongs = 0;
        // Pongs are counted as frames of their own, so the test also expects each one to leave at
        // once instead of joining a batch. The acknowledgements in the second case must not add to
        // the number.
        for (const SentFrame& f : link.Take()) pongs += f.kind == frame::kPong ? 1 : 0;
        EXPECT_EQ(k.pongs, pongs);
    }
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(0, link.liveBlocks);
}

// Dispatchable is called directly on blocks that no connection ever sees, so the result depends on
// the frame alone.
TEST(Connection, EveryKindIsCheckedOnceAgainstItsMinimumLength) {
    struct Case {
        uint8_t type;
        std::vector<uint8_t> contents;
        bool dispatchable;
    };
    auto type = [](uint8_t kind) { return frame::TypeByte(kind, 1); };
    // Three and four bytes lie on either side of the size of one 32-bit value, which is the
    // minimum for the kinds that carry a value or a sequence number.
    const std::vector<uint8_t> three(3), four(4);
    // The largest batch, 501 bytes, is right for its count of 100. The copy without its last byte
    // announces the same count and so must be refused.
    std::vector<uint8_t> fullBatch(1 + 100 * frame::kBatchRecordSize);
    fullBatch[0] = 100;
    std::vector<uint8_t> shortBatch(fullBatch.begin(), fullBatch.end() - 1);
    // A batch needs 1 + count * 5 bytes. With a count of 2 that is 11, so the row with 10 bytes
    // fails and the row with 11 passes, while an entirely empty batch lacks even its count. The
    // unknown kinds get four bytes, enough for the fixed-size kinds listed here, so length is not
    // what rules them out.
    const std::vector<Case> cases = {
        {type(frame::kConnectRequest), {}, true},  // older peers send it bare
        {type(frame::kConnectReply), three, false},
        {type(frame::kConnectReply), four, true},
        {type(frame::kDisconnectRequest), {}, true},
        {type(frame::kDisconnectReply), three, false},
        {type(frame::kPing), three, false},
        {type(frame::kPong), four, true},
        {type(frame::kHolePunch), {}, true},
        {type(frame::kData), three, false},
        {type(frame::kData), four, true},
        {type(frame::kAck), three, false},
        {type(frame::kResendRequest), four, true},
        {frame::kBatchType, {}, false},
        {frame::kBatchType, {0}, true},
        {frame::kBatchType, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {frame::kBatchType, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {frame::kBatchType, fullBatch, true},
        {frame::kBatchType, shortBatch, false},
        {0xB0, four, false},  // kinds this end does not know
        {0xFF, four, false},
    };
    RecordingConnectionLink link;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << int(k.type) << ", " << k.contents.size() << " bytes");
        UDP_Packet* block = NewBlock(link, Peer(1), k.type, 0, k.contents);
        EXPECT_EQ(k.dispatchable, frame::Dispatchable(block->packet));
        link.ReleaseReceived(block);
    }
}

TEST(Connection, MismatchedSettingsAreCountedEachTimeAndLoggedOnce) {
    gLog.clear();
    SetLogSink(&KeepLine);
    const uint32_t now = xnGetTickCount();
    RecordingConnectionLink link;
    auto c = std::make_unique<xnUDP_Client>(&link, Peer(6000));
    c->AssignId(4);
    // The data frames below must carry the agreed link byte. With another one they would be
    // dropped for that reason and never reach the check of the sequence number.
    const uint8_t own = AcceptConnect(*c, link, now);
    for (int i = 0; i < 3; ++i) c->Rejected();
    // Numbered with another mask, the sequence lands far beyond any sender's reach.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(c->Receive(NewBlock(link, c->Peer(), frame::TypeByte(frame::kData, 0), own,
                                         DataContents(0x5A5A0000u + uint32_t(i), {'?'})),
                                now));
    // The sink is taken out before the checks because a failing ASSERT leaves the test early, and
    // KeepLine would then stay installed for the tests that follow.
    SetLogSink(nullptr);

    EXPECT_EQ(3, c->BadFrames());
    EXPECT_EQ(2, c->BadSequences());
    // The link hears of all five signs in the order they occurred, although the log gets a single
    // line for both kinds together.
    const std::vector<ConnectionLink::Misconfiguration> expected = {
        ConnectionLink::kRejectedDatagram, ConnectionLink::kRejectedDatagram,
        ConnectionLink::kRejectedDatagram, ConnectionLink::kImplausibleSequence,
        ConnectionLink::kImplausibleSequence};
    EXPECT_EQ(expected, link.misconfigured);
    ASSERT_EQ(1u, gLog.size());
    EXPECT_NE(std::string::npos, gLog[0].find("127.0.0.1:6000 (connection 4)"));
    EXPECT_NE(std::string::npos, gLog[0].find("same settings"));
    EXPECT_TRUE(c->Connected()) << "a report, not a close";
    EXPECT_EQ(0, link.liveBlocks);
}
