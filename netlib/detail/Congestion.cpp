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
    return inFlightBytes + size <= window_;
}

void Congestion::OnRoundTrip(uint32_t rttMs, uint32_t now) {
    const uint32_t sample = std::min<uint32_t>(rttMs, 60000);
    if (!hasRtt_) {
        srtt_ = sample;
        rttvar_ = sample / 2;
        minRtt_ = sample;
        recentMax_ = sample;
        lastFade_ = now;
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
    minRtt_ = std::min(minRtt_, sample);
    if (now - lastFade_ >= srtt_) {
        lastFade_ = now;
        if (recentMax_ > srtt_) recentMax_ -= (recentMax_ - srtt_) / 32;
    }
    recentMax_ = std::max(recentMax_, sample);
}

void Congestion::OnAcknowledged(uint32_t seq, uint32_t size) {
    if (inRecovery_) {
        if (Before(seq, recoveryEnd_)) return;
        inRecovery_ = false;
    }
    if (window_ < threshold_) {
        window_ += size;
    } else {
        growth_ += size;
        if (growth_ >= window_) {
            growth_ -= window_;
            window_ += kSegment;
        }
    }
    window_ = std::min<uint64_t>(window_, kMaxWindow);
}

void Congestion::OnLoss(uint32_t seq, uint32_t nextSeq) {
    ++losses_;
    // A frame sent before the last reduction belongs to the window that was already cut.
    if (reduced_ && Before(seq, recoveryEnd_)) return;
    reduced_ = true;
    threshold_ = std::max<uint64_t>(window_ / 2, kMinWindow);
    window_ = threshold_;
    growth_ = 0;
    inRecovery_ = true;
    recoveryEnd_ = nextSeq;
}

void Congestion::Reset() {
    *this = Congestion();
}

}  // namespace tesvo::netlib
