// The sender's congestion control of one data channel: round-trip estimates and a congestion
// window in bytes. It only keeps numbers; the channel asks it how much may be in flight and
// tells it what was acknowledged and what was lost. No change at the receiver is needed.
//
// Round trip. From each run of acknowledgements, of the frames in it that were sent only once
// (a frame sent twice gives no sample: which copy was acknowledged is unknown), the longest
// round trip feeds a smoothed estimate and its variation (as for a retransmission timeout, and
// used for telling lost frames from late ones), and the shortest feeds the minimum of the
// current round (one smoothed round trip long). The receiver batches its acknowledgements and
// the path may jitter, but the shortest sample of a round carries little of either, so the
// queue the channel builds up is estimated from each round's minimum less the lowest minimum
// of any round (a minimum over as many samples, so that jitter alone shows as little queue),
// smoothed over rounds.
//
// Window, in the manner of TCP NewReno with a delay signal as in Vegas or BBR: from
// kInitialWindow bytes it grows by the acknowledged bytes (slow start) up to the threshold that
// the first cut sets, then by a quarter of them, and only while the queue is shorter than the
// target: the base round trip, but at least kMinQueueTargetMs and at most kQueueTargetMs. One
// round with half the target ends slow start, and so does a round whose first kSlowStartSamples
// samples all came later than the shortest round trip by an eighth of it (at least 4, at most
// 16 ms), so that a bottleneck's queue stays short when slow start ends. Where twice the
// variation is more than that eighth (a jittered path, whose shortest sample is a lucky one),
// it takes two such rounds in a row, each late against the round before's shortest by the
// eighth and twice the variation (one late round alone is jitter as often as not); a queue of
// twice the target shrinks the window by a fifth once per round, so that a bottleneck's buffer
// stays short. A loss while a queue of at least the target stands is congestion and cuts the window
// to seven tenths, once per window of data (losses among frames sent before the cut count as the
// same event). So does a loss in a round that lost more than kNoiseLossPercent of its frames (a
// link that drops instead of queueing; early in a round, of the frames the last round saw) and
// more than two runs of acknowledgements hold (a lost batch of acknowledgements looks like a run
// of lost frames). Any other loss is taken as noise on the path and leaves the window as it is,
// so random loss does not collapse the rate. The window stays between kMinWindow and kMaxWindow
// bytes and below kMaxFramesInFlight frames; the channel besides keeps what it sends within the
// receiver's reach (SocketChannel.h). Frames count by their bytes, so a large frame takes the
// room of many small ones; one frame may always be in flight, whatever its size.
//
// Pacing comes from the acknowledgement clock: new frames go out only as acknowledgements make
// room, at most kBurstFrames after one run of acknowledgements.
//
// Not thread-safe; the channel calls it under its own lock.
#pragma once

#include <cstdint>

namespace tesvo::netlib {

class Congestion {
public:
    static constexpr uint32_t kSegment = 1400;
    static constexpr uint32_t kInitialWindow = 10 * kSegment;
    static constexpr uint32_t kMinWindow = 2 * kSegment;
    static constexpr uint32_t kMaxWindow = 64u << 20;
    static constexpr int kMaxFramesInFlight = 4000;
    static constexpr int kBurstFrames = 64;
    // The queue allowed to stand: the base round trip, within these bounds.
    static constexpr uint32_t kQueueTargetMs = 30;
    static constexpr uint32_t kMinQueueTargetMs = 5;

    // Whether a frame of size bytes may go out now (with inFlightBytes and inFlightFrames
    // already on their way).
    bool MayAdd(uint32_t size, uint64_t inFlightBytes, int inFlightFrames) const;

    // A frame of size bytes with sequence number seq was acknowledged.
    void OnAcknowledged(uint32_t seq, uint32_t size);
    // The shortest and the longest round trip among the frames of one run of
    // acknowledgements that were sent only once (see above).
    void OnRoundTrips(uint32_t shortestMs, uint32_t longestMs, uint32_t now);
    // The peer was seen holding its acknowledgements until asked (a peer on the plain timing
    // holds them for its 100 ms timer or until its batch of 100 is full): from now on the
    // window lets kHeldAckFrames frames be in flight whatever their bytes, so that such a
    // peer's batch fills and leaves on its own, until a loss cuts the window.
    void OnAcknowledgementsHeld() { acksHeld_ = true; }
    bool AcknowledgementsHeld() const { return acksHeld_; }
    static constexpr int kHeldAckFrames = 200;
    // A frame sent before nextSeq was found lost.
    void OnLoss(uint32_t seq, uint32_t nextSeq);
    // The channel started numbering afresh.
    void Reset();

    bool HasRoundTrip() const { return hasRtt_; }
    // Whether samples came in over long enough (a few round trips) for the variation to mean
    // something.
    bool RoundTripSettled() const { return settled_; }
    // Smoothed round trip and its variation in milliseconds (an assumed 100 ms before any
    // sample).
    uint32_t SmoothedRtt() const { return hasRtt_ ? srtt_ : kAssumedRttMs; }
    uint32_t RttVariation() const { return hasRtt_ ? rttvar_ : kAssumedRttMs / 2; }
    uint32_t MinRtt() const { return hasRtt_ ? minRtt_ : kAssumedRttMs; }
    // The longest recent round trip: the largest sample, fading toward the smoothed round trip
    // by a 32nd of the gap every round trip.
    uint32_t RecentMaxRtt() const { return hasRtt_ ? recentMax_ : 2 * kAssumedRttMs; }
    // The estimated queue in milliseconds (0 before a sample).
    uint32_t QueueDelay() const;
    uint32_t QueueTarget() const;
    uint64_t Window() const { return window_; }
    uint64_t Threshold() const { return threshold_; }
    // Frames found lost, and of those the ones taken as noise.
    uint32_t Losses() const { return losses_; }
    uint32_t NoiseLosses() const { return noiseLosses_; }

private:
    static constexpr uint32_t kAssumedRttMs = 100;
    static constexpr uint32_t kSettledSamples = 8;
    static constexpr uint32_t kSettledRoundTrips = 3;
    static constexpr uint32_t kNoiseLossPercent = 10;
    static constexpr uint32_t kMinLossesForRate = 4;
    static constexpr uint32_t kSlowStartSamples = 8;
    static constexpr uint32_t kSlowStartLateMinMs = 4;
    static constexpr uint32_t kSlowStartLateMaxMs = 16;

    void EndRound(uint32_t now);
    // How late the samples of a round must come to show a queue beginning: an eighth of the
    // round trip, within kSlowStartLateMinMs and kSlowStartLateMaxMs.
    static uint32_t LateBy(uint32_t roundTrip);
    // A queue stands, or this round lost more than noise would.
    bool Congested() const;

    uint64_t window_ = kInitialWindow;
    uint64_t threshold_ = kMaxWindow;
    bool reduced_ = false;
    bool acksHeld_ = false;
    uint32_t recoveryEnd_ = 0;  // losses of frames numbered below came from the cut window
    bool hasRtt_ = false;
    uint32_t srtt_ = 0;
    uint32_t rttvar_ = 0;
    uint32_t minRtt_ = 0;
    uint32_t recentMax_ = 0;
    uint32_t lastFade_ = 0;
    uint32_t roundStart_ = 0;
    uint32_t roundMin_ = 0;      // shortest sample of the current round (0: none yet)
    uint32_t roundSamples_ = 0;  // of the current round
    uint32_t lastRoundMin_ = 0;  // of the last complete round (0: none yet)
    uint32_t lastRoundSamples_ = 0;
    bool roundLate_ = false;  // this round's samples came late against the last round's
    bool lastRoundLate_ = false;
    uint32_t baseRtt_ = 0;  // the lowest of all rounds' minimums (0: none yet)
    uint32_t queue_ = 0;    // smoothed estimate of the standing queue
    uint32_t roundAcked_ = 0, roundLost_ = 0;
    uint32_t lastRoundSeen_ = 0;  // frames acknowledged or lost in the last complete round
    uint32_t runAcked_ = 0;       // frames acknowledged since the last run's round trips
    uint32_t ackRun8_ = 0;        // frames per acknowledgement run, smoothed, in eighths
    uint32_t samples_ = 0;
    uint32_t firstSampleAt_ = 0;
    bool settled_ = false;
    uint32_t losses_ = 0;
    uint32_t noiseLosses_ = 0;
};

}  // namespace tesvo::netlib
