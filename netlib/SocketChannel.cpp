#include "netlib/SocketChannel.h"

#include <algorithm>
#include <cstring>

#include "netlib/NetSettings.h"

namespace tesvo::netlib {

using tesvo::netlib::Congestion;

namespace {

const uint32_t kFirstResendMs = 40;
const uint32_t kResendAfterSendMs = 10;
const uint32_t kResendIntervalMs = 50;
const unsigned int kResendBurstBytes = 0x9FFF;
// The clock counts milliseconds: on a path shorter than one the allowance is one tick, and
// resends that prove needless widen it.
const uint32_t kMinAllowanceMs = 1;
// The peer holds acknowledgements back a little to batch them.
const uint32_t kAckDelayMs = 5;
// A peer on the plain timing holds them for its 100 ms timer, or until its batch is full: when
// frames wait for room and the flight's acknowledgements are this much later than the path
// explains, a ping asks for them (the peer sends its batch before the pong).
const uint32_t kAskForAcksMs = 2;
// In flight after a burst, for asking such a peer at once.
const int kAskAfterBurst = 16;

bool Reached(uint32_t now, uint32_t when) {
    return int32_t(now - when) >= 0;
}

bool Before(uint32_t a, uint32_t b) {
    return int32_t(a - b) < 0;
}

}  // namespace

// Opens a run through the link the first time a frame needs one, unless the caller brought
// its own, and ends it when done.
class LazyRun {
public:
    LazyRun(tesvo::netlib::ChannelLink* link, SegmentBatch* given) : link_(link), run_(given) {}
    ~LazyRun() {
        if (opened_) link_->EndRun(run_);
    }
    // The run for one more frame: none is opened for the first frame of a call, which mostly
    // stays the only one.
    SegmentBatch* ForFrame() {
        if (frames_++ == 0 || run_ || opened_) return run_;
        Open();
        return run_;
    }
    // Several frames are going out at once: the first joins them.
    void Open() {
        if (run_ || opened_) return;
        run_ = link_->BeginRun();
        opened_ = true;
    }

private:
    tesvo::netlib::ChannelLink* link_;
    SegmentBatch* run_;
    bool opened_ = false;
    int frames_ = 0;
};

SocketChannel::SocketChannel(tesvo::netlib::ChannelLink* link, uint8_t number, uint32_t now)
    : link_(link), number_(number) {
    nextResendRequest_ = now + kResendRequestGapMs;
    nextResend_ = now + kFirstResendMs;
}

SocketChannel::~SocketChannel() {
    Reset();
}

void SocketChannel::Reset() {
    lock_.Enter();
    ResetLocked();
    lock_.Leave();
}

void SocketChannel::ResetLocked() {
    for (const Sent& e : sent_) link_->ReleaseSent(e.frame);
    for (UDP_Packet* p : held_) link_->ReleaseReceived(p);
    sent_.clear();
    held_.clear();
    sendCount_ = 0;
    recvCount_ = 0;
    unsent_ = 0;
    inFlightBytes_ = 0;
    inFlightFrames_ = 0;
    anyAcked_ = false;
    latestAckedStamp_ = 0;
    spuriousAllowance_ = 0;
    lossCheckArmed_ = false;
    askedForAcks_ = false;
    ackedSinceAsk_ = true;
    burstCut_ = false;
    congestion_.Reset();
    nextSend_ = 0;
    expected_ = 0;
    wrapped_ = false;
}

void SocketChannel::Transmit(Sent& entry, uint32_t now, SegmentBatch* run) {
    // The stored frame keeps its plain number, and another thread may resend it meanwhile, so
    // the masked form goes out from a copy.
    if (entry.size > frame::kMaxDatagram) return;
    entry.stamp = ++transmissions_;
    entry.sentAt = now;
    if (entry.sends++ > 0) ++statResent_;
    ++statTransmissions_;
    uint8_t* wire = link_->WireSpace(run, entry.size);
    if (!wire) return;
    memcpy(wire, entry.frame, entry.size);
    Packet* copy = reinterpret_cast<Packet*>(wire);
    copy->SetValue(entry.seq ^ NetConfig().sequenceMask);
    link_->SendWire(run, copy);
}

void SocketChannel::Pump(uint32_t now, LazyRun& run, int limit) {
    // How many of the waiting frames the window takes now.
    const size_t first = sent_.size() - size_t(unsent_);
    uint64_t bytes = 0;
    int fit = 0;
    while (fit < unsent_ && fit < limit) {
        const Sent& entry = sent_[first + size_t(fit)];
        if (!WithinReceiverReach(entry.seq)) break;
        const unsigned int size = entry.size;
        if (!congestion_.MayAdd(size, inFlightBytes_ + bytes, inFlightFrames_ + fit)) break;
        bytes += size;
        ++fit;
    }
    // Room for less than a datagram while more frames wait: the next acknowledgements make
    // room for a full one. Sent now, each acknowledgement would let out a datagram of a frame
    // or two, and the path would carry many times the datagrams for the same data.
    // Room for a datagram that the frames waiting do not fill (a 1 KB frame and less than
    // another's room after it) is not held back: acknowledgements may be long in coming.
    const uint64_t room =
        congestion_.Window() > inFlightBytes_ ? congestion_.Window() - inFlightBytes_ : 0;
    if (fit < unsent_ && bytes < Congestion::kSegment && room < Congestion::kSegment &&
        inFlightFrames_ > 0)
        return;
    // Cut short by the burst with room left: the rest goes a tick later (ArmLossCheck). A peer
    // that holds its acknowledgements (until asked, or until its batch is full) acknowledges a
    // whole flight at once, and the next acknowledgements may only come once the window's worth
    // has reached it.
    burstCut_ = fit == limit && fit < unsent_;
    if (fit > 1) run.Open();
    for (int sent = 0; sent < fit; ++sent) {
        Sent& entry = sent_[sent_.size() - size_t(unsent_)];
        Transmit(entry, now, run.ForFrame());
        inFlightBytes_ += entry.size;
        ++inFlightFrames_;
        --unsent_;
    }
}

void SocketChannel::Send(Packet* frame, uint32_t now, SegmentBatch* run) {
    Send(&frame, 1, now, run);
}

void SocketChannel::Send(Packet* const* frames, int n, uint32_t now, SegmentBatch* run) {
    if (n <= 0) return;
    lock_.Enter();
    for (int i = 0; i < n; ++i) {
        Packet* frame = frames[i];
        frame->type = frame::TypeByte(frame::kData, number_);
        frame->SetValue(nextSend_);
        if (nextSend_ == 0xFFFFFFFFu) wrapped_ = true;
        ++nextSend_;
        sent_.push_back(Sent{frame, frame->Value(), frame->Size(), 0, now, 0});
    }
    sendCount_ = int(sent_.size());
    unsent_ += n;
    LazyRun lazy(link_, run);
    // As many as n calls with a frame each would let out.
    Pump(now, lazy, Congestion::kBurstFrames * n);
    ArmLossCheck(now);
    nextResend_ = now + kResendAfterSendMs;
    lock_.Leave();
}

bool SocketChannel::WithinReceiverReach(uint32_t seq) const {
    // The oldest frame not acknowledged is still missing at the peer, or its acknowledgement is,
    // so the peer holds nothing numbered below it and, past a gap there, everything sent since.
    return seq - sent_.front().seq < kMaxAhead;
}

uint32_t SocketChannel::NextUntransmitted() const {
    // Frames are numbered when handed over, but a window's worth ends with the last one sent.
    return unsent_ > 0 ? sent_[sent_.size() - size_t(unsent_)].seq : nextSend_;
}

uint32_t SocketChannel::ReorderAllowance() const {
    // Jitter reorders frames as much as it spreads the round trip, so the allowance follows
    // the variation as a retransmission timeout would.
    // The first few samples say little about the spread: until then a whole round trip.
    // Past a round trip, though, waiting costs more than a needless resend: on a short path
    // the spread is mostly delay that hits every frame alike, and a gap held for many round
    // trips holds up delivery and the window with it.
    const uint32_t srtt = congestion_.SmoothedRtt();
    const uint32_t spread =
        congestion_.RecentMaxRtt() > srtt ? congestion_.RecentMaxRtt() - srtt : 0;
    const uint32_t base =
        std::max({congestion_.MinRtt() / 4, 4 * congestion_.RttVariation(),
                  spread + kMinAllowanceMs, congestion_.RoundTripSettled() ? 0u : srtt});
    return std::min(base, std::max(srtt, kMinAllowanceMs)) + spuriousAllowance_;
}

void SocketChannel::Resend(uint32_t now) {
    lock_.Enter();
    // The pong to a ping that asked for held acknowledgements comes after them: its round trip
    // is the path's, and nothing more is due (what is still missing shows as overtaken).
    // A pong later than that is another ping's: the ask or its answer was lost.
    if (askedForAcks_ && now - askedAt_ >= ProbeAge()) askedForAcks_ = false;
    if (askedForAcks_) {
        askedForAcks_ = false;
        const uint32_t rtt = now - askedAt_;
        // The peer held them when they all came at once, just before the pong: its round trip
        // is the path's, and the window now covers the peer's batch. Acknowledgements that
        // came on their own give their round trips as usual.
        // A pong much quicker than any round trip so far answers an earlier ping (the
        // transport's own, every 500 ms), not this one; and the path's shortest never drops
        // by a pong.
        const bool known = congestion_.HasRoundTrip();
        const bool held = heldShortest_ > 0 && now - firstHeldAt_ <= 1 && heldLongest_ > rtt &&
                          (!known || 2 * std::max<uint32_t>(rtt, 1) >= congestion_.MinRtt());
        if (held) {
            const uint32_t path = known ? std::max(rtt, congestion_.MinRtt()) : rtt;
            congestion_.OnRoundTrips(path, std::max(path, heldLongest_), now);
            congestion_.OnAcknowledgementsHeld();
            LazyRun run(link_, nullptr);
            Pump(now, run, Congestion::kBurstFrames);
        } else if (heldShortest_ > 0) {
            congestion_.OnRoundTrips(heldShortest_, heldLongest_, now);
        }
        heldShortest_ = 0;
        heldLongest_ = 0;
        ArmLossCheck(now);
        lock_.Leave();
        return;
    }
    if (!Reached(now, nextResend_)) {
        lock_.Leave();
        return;
    }
    const uint32_t minAge = congestion_.SmoothedRtt() + ReorderAllowance();
    unsigned int bytes = 0;
    bool cut = false, lost = false;
    {
        LazyRun run(link_, nullptr);
        for (int i = 0, n = Transmitted(); i < n; ++i) {
            Sent& entry = sent_[size_t(i)];
            if (now - entry.sentAt < minAge) continue;
            if (!lost) congestion_.OnLoss(entry.seq, NextUntransmitted());
            lost = true;
            Transmit(entry, now, run.ForFrame());
            bytes += entry.size;
            if (bytes > kResendBurstBytes) {
                cut = true;
                break;
            }
        }
    }
    if (cut) link_->SendCommand(frame::kPing, 1, 0, true);
    nextResend_ = now + kResendIntervalMs;
    lock_.Leave();
}

int SocketChannel::FindSent(uint32_t seq) const {
    if (wrapped_) {
        // Numbers restart at 0 somewhere in the queue, so it is not sorted any more.
        for (size_t i = 0; i < sent_.size(); ++i)
            if (sent_[i].seq == seq) return int(i);
        return -1;
    }
    // Acknowledgements mostly come in sending order.
    if (!sent_.empty() && sent_.front().seq == seq) return 0;
    auto at = std::lower_bound(sent_.begin(), sent_.end(), seq,
                               [](const Sent& e, uint32_t s) { return e.seq < s; });
    if (at == sent_.end() || at->seq != seq) return -1;
    return int(at - sent_.begin());
}

void SocketChannel::Acknowledged(const uint32_t* seqs, int n, uint32_t now) {
    // The frames go back to the pool once the channel is free again for the send thread.
    Packet* done[frame::kBatchMaxRecords];
    int released = 0;
    int64_t longest = -1, shortest = -1;  // round trips of the run
    lock_.Enter();
    for (int k = 0; k < n; ++k) {
        const int i = FindSent(seqs[k]);
        if (i < 0 || i >= Transmitted()) {
            // A number sent before and no longer waiting: the peer got a frame twice, so a
            // resend was needless and the reordering allowance grows.
            if (i < 0 && Before(seqs[k], nextSend_) && statResent_ > 0) {
                ++statDuplicates_;
                spuriousAllowance_ += std::max<uint32_t>(congestion_.MinRtt() / 4, 1);
                spuriousAllowance_ = std::min(spuriousAllowance_, congestion_.SmoothedRtt());
            }
            continue;
        }
        const Sent r = sent_[size_t(i)];
        congestion_.OnAcknowledged(r.seq, r.size);
        // A frame sent before a ping that asked for held acknowledgements may have waited at the
        // peer for the ping: its round trip counts for the smoothed one, and the pong's for the
        // path's shortest (Resend).
        if (r.sends == 1 && askedForAcks_ && !Before(askedAt_, r.sentAt)) {
            if (heldShortest_ == 0) firstHeldAt_ = now;
            heldLongest_ = std::max(heldLongest_, now - r.sentAt);
            heldShortest_ = heldShortest_ ? std::min(heldShortest_, now - r.sentAt)
                                          : std::max<uint32_t>(1, now - r.sentAt);
        } else if (r.sends == 1) {
            const int64_t rtt = int64_t(uint32_t(now - r.sentAt));
            longest = std::max(longest, rtt);
            shortest = shortest < 0 ? rtt : std::min(shortest, rtt);
        }
        if (!anyAcked_ || Before(latestAckedStamp_, r.stamp)) latestAckedStamp_ = r.stamp;
        anyAcked_ = true;
        ackedSinceAsk_ = true;
        inFlightBytes_ -= r.size;
        --inFlightFrames_;
        sent_.erase(sent_.begin() + i);
        if (released < int(frame::kBatchMaxRecords))
            done[released++] = r.frame;
        else
            link_->ReleaseSent(r.frame);
        if (wrapped_ && (sent_.empty() || sent_.front().seq == 0)) wrapped_ = false;
    }
    sendCount_ = int(sent_.size());
    if (longest >= 0) congestion_.OnRoundTrips(uint32_t(shortest), uint32_t(longest), now);
    if (released > 0) {
        LazyRun run(link_, nullptr);
        ResendLost(now, run);
        Pump(now, run, Congestion::kBurstFrames);
        ArmLossCheck(now);
    }
    lock_.Leave();
    for (int k = 0; k < released; ++k) link_->ReleaseSent(done[k]);
}

uint32_t SocketChannel::ProbeAge() const {
    return 2 * congestion_.SmoothedRtt() + ReorderAllowance() + kAckDelayMs;
}

uint32_t SocketChannel::AskForAcksAge() const {
    // Before any round trip, a tick: nothing says how long the path is, and a ping costs less
    // than a first flight held for the peer's 100 ms timer.
    if (!congestion_.HasRoundTrip()) return 1;
    return congestion_.MinRtt() + kAskForAcksMs;
}

uint32_t SocketChannel::AskForAcksAt() const {
    // A peer seen holding its acknowledgements holds those of a burst's last frames for its
    // timer, so it is asked a tick after them (a lone message's wait costs nothing).
    if (congestion_.AcknowledgementsHeld() && unsent_ == 0 && inFlightFrames_ >= kAskAfterBurst)
        return sent_[size_t(Transmitted() - 1)].sentAt + 1;
    return sent_.front().sentAt + AskForAcksAge();
}

bool SocketChannel::MayAskForAcks() const {
    // A peer that acknowledged nothing since the last ask would not answer another one.
    return !askedForAcks_ && ackedSinceAsk_;
}

void SocketChannel::ArmLossCheck(uint32_t now) {
    if (Transmitted() == 0) return;
    // The front frame is the oldest in flight but for resent ones, which are younger.
    const Sent& r = sent_.front();
    const bool overtaken = anyAcked_ && Before(r.stamp, latestAckedStamp_);
    uint32_t due =
        r.sentAt + (overtaken ? congestion_.SmoothedRtt() + ReorderAllowance() : ProbeAge());
    if (MayAskForAcks() && Before(AskForAcksAt(), due)) due = AskForAcksAt();
    if (burstCut_) due = now + 1;
    if (!Before(now, due)) due = now + 1;
    if (lossCheckArmed_ && !Before(due, lossCheckAt_)) return;
    lossCheckArmed_ = true;
    lossCheckAt_ = due;
    link_->LossCheckDue(due);
}

void SocketChannel::CheckLost(uint32_t now) {
    lock_.Enter();
    if (lossCheckArmed_ && Before(now, lossCheckAt_)) {
        lock_.Leave();
        return;  // asked again for a later tick meanwhile: that check comes
    }
    lossCheckArmed_ = false;
    // A ping or its pong that was lost leaves nothing outstanding.
    if (askedForAcks_ && now - askedAt_ >= ProbeAge()) askedForAcks_ = false;
    // Before a frame goes again as a probe, the peer is asked for what it may hold.
    const bool ask = MayAskForAcks() && Transmitted() > 0 &&
                     (Reached(now, AskForAcksAt()) || now - sent_.front().sentAt >= ProbeAge());
    if (ask) {
        askedForAcks_ = true;
        ackedSinceAsk_ = false;
        askedAt_ = now;
        heldLongest_ = heldShortest_ = 0;
        link_->SendCommand(frame::kPing, 1, 0, true);
    }
    {
        LazyRun run(link_, nullptr);
        ResendLost(now, run, !ask);
        if (burstCut_) Pump(now, run, Congestion::kBurstFrames);
    }
    ArmLossCheck(now);
    lock_.Leave();
}

void SocketChannel::ResendLost(uint32_t now, LazyRun& run, bool probe) {
    const uint32_t minAge = congestion_.SmoothedRtt() + ReorderAllowance();
    const uint32_t probeAge = ProbeAge();
    // Before the first round trip the pong's resend is the only one: nothing says how long an
    // answer may take.
    bool mayProbe = probe && congestion_.HasRoundTrip();
    unsigned int bytes = 0;
    for (int i = 0, n = Transmitted(); i < n && bytes <= kResendBurstBytes; ++i) {
        Sent& r = sent_[size_t(i)];
        // Frames sent only once lie in sending order, so the first one that is too recent or
        // not yet overtaken ends the search; resent ones are scattered and are skipped.
        const bool overtaken = Before(r.stamp, latestAckedStamp_);
        const bool waitedLong = now - r.sentAt >= minAge;
        if (!overtaken || !waitedLong) {
            // Nothing after it was acknowledged for long: one frame goes again as a probe, not
            // a loss (the window keeps). Its acknowledgement shows the others overtaken.
            if (mayProbe && now - r.sentAt >= probeAge) {
                mayProbe = false;
                Transmit(r, now, run.ForFrame());
                bytes += r.size;
                continue;
            }
            if (r.sends == 1) break;
            continue;
        }
        congestion_.OnLoss(r.seq, NextUntransmitted());
        Transmit(r, now, run.ForFrame());
        bytes += r.size;
    }
}

void SocketChannel::ResendRequested(uint32_t seq, uint32_t now) {
    lock_.Enter();
    const int i = FindSent(seq);
    if (i >= 0 && i < Transmitted()) {
        Sent& r = sent_[size_t(i)];
        // A request for a frame that went out less than a round trip (and the reordering
        // allowance) ago may have been made before that sending could arrive.
        if (now - r.sentAt >= congestion_.SmoothedRtt() + ReorderAllowance()) {
            congestion_.OnLoss(r.seq, NextUntransmitted());
            Transmit(r, now, nullptr);
        }
    }
    lock_.Leave();
}

SocketChannel::Figures SocketChannel::Snapshot() const {
    lock_.Enter();
    Figures f{congestion_.Window(),      inFlightBytes_,
              inFlightFrames_,           unsent_,
              congestion_.SmoothedRtt(), ReorderAllowance(),
              statTransmissions_,        statResent_,
              statDuplicates_,           congestion_.Losses(),
              congestion_.NoiseLosses(), congestion_.QueueDelay()};
    lock_.Leave();
    return f;
}

}  // namespace tesvo::netlib
