// The congestion control alone, fed round trips and losses by hand on a fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "netlib/detail/Congestion.h"

using tesvo::netlib::Congestion;

namespace {

// Acknowledgement runs as a path delivers them: every run acknowledges 8 frames of 1000 bytes
// and brings its shortest and longest round trip.
struct Feed {
    explicit Feed(uint32_t seed = 7) : rand(seed) {}
    Congestion c;
    uint32_t now = 0;
    uint32_t seq = 0;
    uint32_t rand;

    uint32_t Draw(uint32_t range) {
        rand = rand * 1103515245u + 12345u;
        return (rand >> 16) % (range + 1);
    }
    void Run(uint32_t shortest, uint32_t longest, int frames = 8) {
        for (int i = 0; i < frames; ++i) c.OnAcknowledged(seq++, 1000);
        c.OnRoundTrips(shortest, longest, now);
    }
    // 60 ms in 10 runs over a base round trip of 40 ms: jitter adds up to `jitter` ms to each
    // run's shortest sample (and up to 15 more to its longest), queue to all of them.
    void Round(uint32_t jitter, uint32_t queue = 0) {
        for (int i = 0; i < 10; ++i) {
            now += 6;
            const uint32_t shortest = 40 + queue + Draw(jitter);
            Run(shortest, shortest + Draw(15));
        }
    }
};

}  // namespace

TEST(Congestion, JitterAloneDoesNotEndSlowStartAGrowingQueueDoes) {
    // Each run's shortest round trip lies anywhere in 40 to 65 ms: a round's minimum mostly
    // near 42, now and then past 48, the lowest sample of all at 40.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        Feed jittery(seed);
        for (int round = 0; round < 15; ++round) jittery.Round(25);
        EXPECT_EQ(Congestion::kMaxWindow, jittery.c.Threshold())
            << "slow start ended, seed " << seed;
    }

    // The same jitter over a queue that grows by 10 ms a round, as slow start builds one.
    Feed queueing;
    for (int round = 0; round < 4; ++round) queueing.Round(25);
    for (uint32_t queue = 10; queue <= 40 && queueing.c.Threshold() == Congestion::kMaxWindow;
         queue += 10)
        queueing.Round(25, queue);
    EXPECT_LT(queueing.c.Threshold(), Congestion::kMaxWindow);
}

TEST(Congestion, ALossRateIsJudgedOnAWholeRoundAndPastWhatLostAcknowledgementsExplain) {
    // A steady 40 ms round trip, a run of 8 acknowledgements every 5 ms: rounds of 64 frames.
    Feed f;
    for (int run = 0; run < 81; ++run) {  // the 81st ends a round
        f.now += 5;
        f.Run(40, 40);
    }
    const uint64_t before = f.c.Window();
    auto lose = [&f](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) f.c.OnLoss(f.seq + i, f.seq + 100);
    };
    // Just as the new round begins four frames are found lost: 4 of 64, not of 4.
    lose(0, 4);
    EXPECT_EQ(4u, f.c.NoiseLosses());
    EXPECT_EQ(before, f.c.Window());
    // Eight in all, one run's worth: what one lost batch of acknowledgements looks like.
    lose(4, 8);
    EXPECT_EQ(8u, f.c.NoiseLosses());
    EXPECT_EQ(before, f.c.Window());
    // Twenty, more than two runs hold: the link drops frames.
    lose(8, 20);
    EXPECT_EQ(20u, f.c.Losses());
    EXPECT_LT(f.c.Window(), before);
}

TEST(Congestion, PastACutTheWindowClimbsBackAlongACubicNotByAQuarterARoundTrip) {
    // A steady 40 ms path without a queue: slow start, then a loss rate that is congestion
    // cuts the window to seven tenths. From there it grows as TCP's cubic growth does: by a few
    // per cent a round trip at first (growing by a quarter of every acknowledgement took a
    // quarter a round trip), flattening below the window it was cut from, back at it after the
    // cubic's K seconds, and faster only past it.
    Feed f;
    // A run of 8 frames every 5 ms: about what a window of this size acknowledges.
    auto runFor = [&f](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 5) {
            f.now += 5;
            f.Run(40, 40);
        }
    };
    runFor(200);
    for (uint32_t i = 0; i < 20; ++i) f.c.OnLoss(f.seq + i, f.seq + 100);
    const double cut = double(f.c.Window()), cutFrom = cut * 10 / 7;
    const uint32_t k = uint32_t(std::cbrt((cutFrom - cut) / Congestion::kSegment / 0.4) * 1000);
    ASSERT_GT(k, 2000u);
    runFor(40);
    EXPECT_LT(double(f.c.Window()), cut * 1.05) << "one round trip after the cut";
    runFor(k / 2 - 40);
    EXPECT_GT(double(f.c.Window()), cutFrom * 0.9) << "K/2 after the cut, K " << k << " ms";
    EXPECT_LT(double(f.c.Window()), cutFrom) << "K/2 after the cut, K " << k << " ms";
    runFor(k);
    EXPECT_GT(double(f.c.Window()), cutFrom) << "3K/2 after the cut";
    EXPECT_LT(double(f.c.Window()), cutFrom * 1.1) << "3K/2 after the cut";
    runFor(3 * k / 2);
    EXPECT_GT(double(f.c.Window()), cutFrom * 1.5) << "3K after the cut";
}
