// The numbered data stream of one connection: the frames sent and not yet acknowledged (send
// queue, in sending order), the frames waiting for room in the congestion window (the tail of
// the send queue), and the received frames waiting for their turn (receive queue, sorted by
// sequence number). Owned by its xnUDP_Client.
//
// The channel has no thread, socket or clock of its own: every call brings the current tick
// (now, in milliseconds), and everything it sends goes out through its ChannelLink. It is
// thread-safe: the send thread, a receive thread and the main thread call it under its lock.
//
// Frames in the send queue hold the plain sequence number; on the wire the number is masked
// (NetSettings::sequenceMask). Frames in the receive queue are UDP_Packet blocks.
//
// Loss recovery. A frame counts as lost, and goes again at once, when a frame sent after it has
// been acknowledged and it has itself waited longer than the smoothed round trip plus a
// reordering allowance: the largest of a quarter of the shortest round trip, four times the
// round-trip variation, and the recent spread of round trips above the smoothed one plus one
// tick (a whole round trip until the first samples have settled), but at most a round trip
// and at least one tick, widened whenever an acknowledgement shows that a resent frame
// arrived twice. A frame overtaken by later ones is therefore not
// resent while it may still be on its way. A resend request from the peer is answered unless
// the frame went out less than a round trip and the allowance ago; the resend after a pong
// leaves out the same recent frames, and stops after about 40 KB with a ping (the next pong
// continues). When nothing more is acknowledged (the last frames of a burst lost, or their
// acknowledgement, or a resend), the channel does not wait for the peer's resend request or
// the next pong: it asks its link for a check at the tick the oldest frame in flight falls
// due, and then resends what is overtaken and old; when nothing is, the oldest frame that waited
// two round trips and the allowance goes again alone, as a probe whose acknowledgement shows
// the others overtaken. The window lets waiting frames out a datagram's worth
// at a time, at most kBurstFrames a run of acknowledgements or a tick. Congestion control:
// detail/Congestion.h.
//
// Held acknowledgements. A peer on the plain timing acknowledges on its 100 ms timer, or when
// its batch of 100 is full, and sends its batch before it answers a ping. So when the oldest
// frame in flight has gone unacknowledged for the shortest round trip and 2 ms (a tick before
// any round trip is known), a ping asks for what the peer holds, before any frame goes again
// as a probe. When the acknowledgements then come all at once, just before the pong, the peer
// held them: their round trips count for the smoothed estimate only and the pong's for the
// path's shortest (a wait at the peer is no queue on the path), and from then on the window
// lets Congestion::kHeldAckFrames frames be in flight, so that the peer's batch fills and
// leaves on its own; the last frames of a burst are asked for a tick after they went. A peer
// that answered nothing is not asked again until it acknowledges something.
//
// Receiver's reach. Behind a gap the receiver holds at most kMaxHeldFrames frames and drops
// what comes beyond, unacknowledged. Acknowledged frames leave the window, so while a lost
// frame (or its lost resend) keeps a gap open the window alone would let the sender run on
// past what the receiver holds; everything it dropped would then go again, each arriving
// frame but the missing one dropped anew. So no frame goes out kMaxAhead or more numbers past
// the oldest frame not acknowledged.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "netlib/Packet.h"
#include "netlib/UDP_Packet.h"
#include "netlib/detail/BriefLock.h"
#include "netlib/detail/ChannelLink.h"
#include "netlib/detail/Congestion.h"

class xnDeque;

namespace tesvo::netlib {

class SegmentBatch;
class LazyRun;

class SocketChannel {
public:
    SocketChannel(tesvo::netlib::ChannelLink* link, uint8_t number, uint32_t now);
    virtual ~SocketChannel();

    // Empties both queues (their blocks go back through the link) and starts numbering from 0.
    void Reset();

    // Send thread: numbers the frame and keeps it; it goes out at once (or joins run) when the
    // congestion window has room, otherwise as acknowledgements make room. The channel owns
    // the frame.
    void Send(Packet* frame, uint32_t now, SegmentBatch* run = nullptr);
    // The same for n frames in their order, under one lock.
    void Send(Packet* const* frames, int n, uint32_t now, SegmentBatch* run = nullptr);
    // After a pong: sends again the frames that waited too long (see above). A closing
    // connection's frames are resent as well: its close delivers them, bounded by the
    // transport's linger (NetConfig().drainTimeoutMs).
    void Resend(uint32_t now);
    // The peer holds seq: its frame leaves the send queue.
    void Acknowledged(uint32_t seq, uint32_t now) { Acknowledged(&seq, 1, now); }
    // The same for a run of n numbers, under one lock.
    void Acknowledged(const uint32_t* seqs, int n, uint32_t now);
    // The peer asks for seq again.
    void ResendRequested(uint32_t seq, uint32_t now);
    // At the tick the channel asked its link for: resends the frames now taken for lost (see
    // above), and asks for the next check while frames are in flight.
    void CheckLost(uint32_t now);

    enum ReceiveResult { kDropped, kKept, kKeptExpected, kImplausible };
    // Receive thread: files a data frame by its sequence number and acknowledges it. On kKept
    // and kKeptExpected the channel owns the block; kKeptExpected means delivery can go on.
    // kImplausible: the number lies farther from the expected one than any sender can be
    // ahead or behind (the peer masks with another mask); dropped without acknowledgement.
    ReceiveResult Receive(UDP_Packet* block, uint32_t now);

    // Receive or main thread: moves up to limit in-order frames to out (the connection id written
    // into each sender record) and, at most every 100 ms, asks for the missing ones. True when
    // frames in order are left over.
    bool Deliver(int id, xnDeque* out, int limit, uint32_t now);

    int SendQueueSize() const { return sendCount_.load(std::memory_order_relaxed); }
    int RecvQueueSize() const { return recvCount_.load(std::memory_order_relaxed); }
    uint8_t Number() const { return number_; }

    // A consistent look at the sender's numbers, for statistics and tests.
    struct Figures {
        uint64_t window;         // congestion window, bytes
        uint64_t inFlightBytes;  // sent and not acknowledged
        int inFlightFrames;
        int unsent;                 // waiting for room in the window
        uint32_t smoothedRtt;       // ms
        uint32_t reorderAllowance;  // ms
        uint64_t transmissions;     // every sending of a data frame, first or again
        uint64_t resent;            // sendings again
        uint64_t duplicatesSeen;    // acknowledgements of frames no longer waiting
        uint32_t losses;            // frames found lost
        uint32_t noiseLosses;       // of those, lost without a queue (the window kept)
        uint32_t queueDelay;        // ms
    };
    Figures Snapshot() const;

private:
    // Farther from the expected number than this, a sequence number cannot be genuine.
    static constexpr uint32_t kPlausibleDistance = 1u << 20;
    // Frames the receiver holds past a gap before it drops what arrives beyond.
    static constexpr size_t kMaxHeldFrames = 5000;
    // How far past the oldest unacknowledged frame the sender numbers its sendings: within what
    // the receiver holds behind a gap, with room to spare (as many as may be in flight).
    static constexpr uint32_t kMaxAhead = 4000;
    // A missing number is asked for again at most this often.
    static constexpr uint32_t kResendRequestGapMs = 100;

    // A frame sent or waiting to go, with what the channel notes about it: acknowledging it
    // needs no look at the frame, which another thread wrote.
    struct Sent {
        Packet* frame;
        uint32_t seq;     // the plain sequence number
        uint32_t size;    // L + 8 bytes
        uint32_t stamp;   // order of its last sending among all sendings of the channel
        uint32_t sentAt;  // tick of its last sending
        uint32_t sends;   // 0 while it waits for room in the window
    };

    void ResetLocked();
    // The frame goes out (again) at once, or joins run.
    void Transmit(Sent& entry, uint32_t now, SegmentBatch* run);
    // Sends waiting frames while the window has room, at most limit of them.
    void Pump(uint32_t now, tesvo::netlib::LazyRun& run, int limit);
    // Resends the frames that count as lost (see above), at most about 40 KB; with probe also
    // those that waited past ProbeAge.
    void ResendLost(uint32_t now, tesvo::netlib::LazyRun& run, bool probe = false);
    // How long a frame may go without acknowledgement, when nothing later was acknowledged
    // either, before it is taken for lost.
    uint32_t ProbeAge() const;
    // How long the oldest frame in flight may go without acknowledgement, while frames wait for
    // room, before a ping asks the peer for the acknowledgements it holds (see above).
    uint32_t AskForAcksAge() const;
    uint32_t AskForAcksAt() const;  // the tick of the ask, with a frame in flight
    bool MayAskForAcks() const;
    // Asks the link for a check when the oldest frame in flight falls due.
    void ArmLossCheck(uint32_t now);
    uint32_t ReorderAllowance() const;
    // Whether a frame numbered seq may go out: the receiver can hold it, whatever it is still
    // missing.
    bool WithinReceiverReach(uint32_t seq) const;
    // The number of the first frame not sent yet.
    uint32_t NextUntransmitted() const;
    int FindSent(uint32_t seq) const;  // index in the send queue, or -1
    int Transmitted() const { return int(sent_.size()) - unsent_; }
    // Asks (batched) for the numbers from from on that are missing below the last held frame,
    // at most 202.
    void AskForMissing(uint32_t from);

    tesvo::netlib::ChannelLink* link_;
    uint8_t number_;
    mutable tesvo::netlib::BriefLock lock_;  // guards everything below
    uint32_t nextSend_ = 0;
    uint32_t transmissions_ = 0;  // stamps every sending of a frame
    uint32_t expected_ = 0;
    bool wrapped_ = false;
    uint32_t nextResendRequest_;
    uint32_t nextResend_;
    std::deque<Sent> sent_;
    std::deque<UDP_Packet*> held_;
    int unsent_ = 0;  // the last unsent_ frames of sent_ have not gone out yet
    uint64_t inFlightBytes_ = 0;
    int inFlightFrames_ = 0;
    bool anyAcked_ = false;
    uint32_t latestAckedStamp_ = 0;   // the last-sent frame that was acknowledged
    uint32_t spuriousAllowance_ = 0;  // ms added after resends that proved needless
    bool lossCheckArmed_ = false;
    uint32_t lossCheckAt_ = 0;
    bool askedForAcks_ = false;  // a ping asked for held acknowledgements; no pong yet
    bool ackedSinceAsk_ = true;
    uint32_t askedAt_ = 0;
    // Round trips of the frames sent before the ask and acknowledged since (0: none yet), and
    // when the first of them came.
    uint32_t heldShortest_ = 0, heldLongest_ = 0, firstHeldAt_ = 0;
    bool burstCut_ = false;  // the last pump stopped at its burst with room left
    tesvo::netlib::Congestion congestion_;
    uint64_t statTransmissions_ = 0, statResent_ = 0, statDuplicates_ = 0;
    std::atomic<int> sendCount_{0};
    std::atomic<int> recvCount_{0};
};

}  // namespace tesvo::netlib
