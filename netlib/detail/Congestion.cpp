#include "netlib/detail/Congestion.h"

#include <algorithm>

namespace tesvo::netlib {

namespace {

bool Before(uint32_t a, uint32_t b) {
    return int32_t(a - b) < 0;
}

}  // namespace

bool Congestion::MayAdd(uint32_t size, uint64_t inFlightBytes, int inFlightFrames) const {
    if (inFlightFrames == 0) return true;
    if (inFlightFrames >= kMaxFramesInFlight) return false;
    if (acksHeld_ && !reduced_ && inFlightFrames < kHeldAckFrames) return true;
    return inFlightBytes + size <= window_;
}

uint32_t Congestion::QueueTarget() const {
    return std::min(kQueueTargetMs, std::max(kMinQueueTargetMs, baseRtt_));
}

uint32_t Congestion::QueueDelay() const {
    return queue_;
}

void Congestion::OnRoundTrips(uint32_t shortestMs, uint32_t longestMs, uint32_t now) {
    // Frames per acknowledgement run, smoothed, in eighths.
    const uint32_t run = std::min<uint32_t>(runAcked_, 1000);
    ackRun8_ = ackRun8_ ? (7 * ackRun8_ + 8 * run) / 8 : 8 * run;
    runAcked_ = 0;
    // A zero sample (same tick) still counts as a sample of one millisecond.
    const uint32_t shortest = std::max<uint32_t>(1, std::min<uint32_t>(shortestMs, 60000));
    const uint32_t sample = std::max(shortest, std::min<uint32_t>(longestMs, 60000));
    if (!hasRtt_) {
        srtt_ = sample;
        rttvar_ = sample / 2;
        minRtt_ = shortest;
        recentMax_ = sample;
        lastFade_ = now;
        roundStart_ = now;
        roundMin_ = shortest;
        hasRtt_ = true;
        firstSampleAt_ = now;
        samples_ = 1;
        return;
    }
    if (!settled_) {
        ++samples_;
        settled_ =
            samples_ >= kSettledSamples && now - firstSampleAt_ >= kSettledRoundTrips * srtt_;
    }
    const uint32_t diff = sample > srtt_ ? sample - srtt_ : srtt_ - sample;
    rttvar_ = (3 * rttvar_ + diff) / 4;
    srtt_ = (7 * srtt_ + sample) / 8;
    minRtt_ = std::min(minRtt_, shortest);
    if (now - lastFade_ >= srtt_) {
        lastFade_ = now;
        if (recentMax_ > srtt_) recentMax_ -= (recentMax_ - srtt_) / 32;
    }
    recentMax_ = std::max(recentMax_, sample);
    roundMin_ = roundMin_ ? std::min(roundMin_, shortest) : shortest;
    ++roundSamples_;
    // Slow start doubles the window every round, so a queue that waits for the round's end to
    // show grows to several times the path's capacity. Once enough samples of this round all
    // came late by more than an eighth of the base (4 to 16 ms) and twice the variation, the
    // queue has begun: slow start ends now. On a steady path (the variation below that eighth)
    // late means late against the shortest round trip seen. On a jittered path the shortest
    // sample of all is a lucky one, so a round is judged against the minimum of the round
    // before, taken over about as many samples, and the last round must have come late as
    // well: jitter makes one round late now and then, but a queue that slow start builds grows
    // round after round.
    if (window_ < threshold_ && roundSamples_ >= kSlowStartSamples) {
        const uint32_t eighth = LateBy(minRtt_);
        if (2 * rttvar_ <= eighth) {
            if (roundMin_ >= minRtt_ + eighth) threshold_ = window_;
        } else if (lastRoundMin_ && lastRoundSamples_ >= kSlowStartSamples &&
                   roundMin_ >= lastRoundMin_ + std::max(2 * rttvar_, LateBy(lastRoundMin_))) {
            roundLate_ = true;
            if (lastRoundLate_) threshold_ = window_;
        }
    }
    if (now - roundStart_ >= srtt_) EndRound(now);
}

uint32_t Congestion::LateBy(uint32_t roundTrip) {
    return std::min(kSlowStartLateMaxMs, std::max(kSlowStartLateMinMs, roundTrip / 8));
}

void Congestion::EndRound(uint32_t now) {
    lastRoundMin_ = roundMin_;
    lastRoundSamples_ = roundSamples_;
    lastRoundLate_ = roundLate_;
    roundLate_ = false;
    baseRtt_ = baseRtt_ ? std::min(baseRtt_, roundMin_) : roundMin_;
    // Smoothed over rounds, so that one round's unlucky minimum is not taken for a queue.
    const uint32_t standing = lastRoundMin_ - baseRtt_;
    queue_ = (3 * queue_ + standing + 2) / 4;
    roundMin_ = 0;
    roundSamples_ = 0;
    roundStart_ = now;
    lastRoundSeen_ = roundAcked_ + roundLost_;
    roundAcked_ = roundLost_ = 0;
    // A standing queue of twice the target: drain it.
    if (QueueDelay() >= 2 * QueueTarget()) {
        window_ = std::max<uint64_t>(window_ * 4 / 5, kMinWindow);
        threshold_ = std::min(threshold_, window_);
    }
}

bool Congestion::Congested() const {
    if (QueueDelay() >= QueueTarget()) return true;
    // A link that drops without queueing shows itself by losing more than noise would.
    // Early in a round its own count says little: a few frames lost among the first
    // acknowledged would read as a high rate. The last whole round sets the scale until this
    // one has seen more.
    const uint32_t seen = std::max(roundAcked_ + roundLost_, lastRoundSeen_);
    // One lost batch of acknowledgements shows as a whole run of frames lost at once, so a rate
    // counts only past what two lost batches in one round would explain.
    const uint32_t batches = 2 * ackRun8_ / 8;
    return roundLost_ >= std::max(kMinLossesForRate, batches + 1) &&
           roundLost_ * 100 > kNoiseLossPercent * seen;
}

void Congestion::OnAcknowledged(uint32_t seq, uint32_t size) {
    ++roundAcked_;
    ++runAcked_;
    if (reduced_ && Before(seq, recoveryEnd_)) return;  // still recovering from the cut
    // Not at all past the queue target; below it as in slow start until the first cut, then by
    // a quarter (about a quarter a round trip, which finds the room of a fast path quickly).
    // Slow start ends as soon as one round shows half the target, before the smoothed
    // estimate catches up with a queue that doubles every round.
    const uint32_t target = QueueTarget();
    const uint32_t lastRound = lastRoundMin_ > baseRtt_ ? lastRoundMin_ - baseRtt_ : 0;
    if (QueueDelay() >= target || (window_ < threshold_ && lastRound >= target / 2)) {
        threshold_ = std::min(threshold_, window_);
        return;
    }
    window_ += window_ < threshold_ ? size : size / 4;
    window_ = std::min<uint64_t>(window_, kMaxWindow);
}

void Congestion::OnLoss(uint32_t seq, uint32_t nextSeq) {
    ++losses_;
    ++roundLost_;
    if (!Congested()) {
        ++noiseLosses_;
        return;
    }
    // A frame sent before the last cut belongs to the window that was already cut.
    if (reduced_ && Before(seq, recoveryEnd_)) return;
    reduced_ = true;
    threshold_ = std::max<uint64_t>(window_ * 7 / 10, kMinWindow);
    window_ = threshold_;
    recoveryEnd_ = nextSeq;
}

void Congestion::Reset() {
    *this = Congestion();
}

}  // namespace tesvo::netlib
