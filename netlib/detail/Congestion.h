// The sender's congestion control of one data channel: a round-trip estimate and a congestion
// window in bytes, in the manner of TCP NewReno. It only keeps numbers; the channel asks it how
// much may be in flight and tells it what was acknowledged and what was lost.
//
// Round trip: smoothed estimate and variation (as for a retransmission timeout) from
// acknowledgements of frames sent only once (a frame sent twice gives no sample: which copy was
// acknowledged is unknown), one sample per run of acknowledgements. The samples include the
// receiver's acknowledgement batching.
//
// Window: slow start from kInitialWindow bytes, growing by the acknowledged bytes until the
// threshold, then by about one kSegment per window's worth of acknowledgements. A loss halves
// the window (not below two segments) once per window of data: losses among frames sent
// before the reduction count as the same event. The window is never below kMinWindow and never
// above kMaxWindow bytes, nor more frames than the receiver holds before it starts dropping.
// Frames count by their bytes, so a large frame takes the room of many small ones; one frame
// may always be in flight, whatever its size.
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
    static const uint32_t kSegment = 1400;
    static const uint32_t kInitialWindow = 10 * kSegment;
    static const uint32_t kMinWindow = 2 * kSegment;
    static const uint32_t kMaxWindow = 64u << 20;
    static const int kMaxFramesInFlight = 4000;
    static const int kBurstFrames = 64;

    // Whether a frame of size bytes may go out now (with inFlightBytes and inFlightFrames
    // already on their way).
    bool MayAdd(uint32_t size, uint64_t inFlightBytes, int inFlightFrames) const;

    // A frame of size bytes with sequence number seq was acknowledged.
    void OnAcknowledged(uint32_t seq, uint32_t size);
    // The longest round trip among the frames of one run of acknowledgements that were sent
    // only once. One sample a run: acknowledgements come in batches, and a batch of close
    // samples would otherwise shrink the variation to nothing.
    void OnRoundTrip(uint32_t rttMs, uint32_t now);
    // A frame sent before nextSeq was found lost. Only the first loss of a window reduces it.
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
    uint64_t Window() const { return window_; }
    uint64_t Threshold() const { return threshold_; }
    bool InRecovery() const { return inRecovery_; }
    uint32_t Losses() const { return losses_; }

private:
    static const uint32_t kAssumedRttMs = 100;
    static const uint32_t kSettledSamples = 8;
    static const uint32_t kSettledRoundTrips = 3;

    uint64_t window_ = kInitialWindow;
    uint64_t threshold_ = kMaxWindow;
    uint64_t growth_ = 0;  // acknowledged bytes toward the next segment in congestion avoidance
    bool inRecovery_ = false;
    bool reduced_ = false;
    uint32_t recoveryEnd_ = 0;  // the reduction lasts until this number is acknowledged
    bool hasRtt_ = false;
    uint32_t srtt_ = 0;
    uint32_t rttvar_ = 0;
    uint32_t minRtt_ = 0;
    uint32_t recentMax_ = 0;
    uint32_t lastFade_ = 0;
    uint32_t samples_ = 0;
    uint32_t firstSampleAt_ = 0;
    bool settled_ = false;
    uint32_t losses_ = 0;
};

}  // namespace tesvo::netlib
