#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "ChannelRig.h"
#include "netlib/NetFrame.h"

using namespace tesvo::netlib;

using channel_rig::NewDataFrame;
using channel_rig::RecordingLink;
using channel_rig::Rig;

namespace {

std::vector<std::string> Numbered(int n, size_t size = 100) {
    std::vector<std::string> all;
    for (int i = 0; i < n; ++i) {
        std::string s = std::to_string(i) + ":";
        s.resize(size, 'x');
        all.push_back(s);
    }
    return all;
}

int Resent(const RecordingLink& link) {
    std::set<uint32_t> seen;
    int again = 0;
    for (const auto& d : link.data)
        if (!seen.insert(d.seq).second) ++again;
    return again;
}

// One channel alone, its acknowledgements given by hand.
struct Lone {
    Lone() : ch(&link, 0, 0) {}
    void Send(int n, size_t size) {
        for (const std::string& p : Numbered(n, size)) {
            ++link.liveSent;
            ch.Send(NewDataFrame(p), link.now);
        }
    }
    void Ack(uint32_t from, uint32_t to) {
        std::vector<uint32_t> seqs;
        for (uint32_t s = from; s < to; ++s) seqs.push_back(s);
        ch.Acknowledged(seqs.data(), int(seqs.size()), link.now);
    }
    RecordingLink link;
    SocketChannel ch;
};

}  // namespace

TEST(Channel, ReorderingWithoutLossDeliversInOrderAndResendsNothing) {
    // 20 to 40 ms each way: frames sent a millisecond apart overtake each other all the time.
    Rig rig(20, 40);
    const std::vector<std::string> sent = Numbered(3000);
    for (size_t i = 0; i < sent.size(); ++i) {
        rig.Send(sent[i]);
        if (i % 3 == 0) rig.Run(1);
    }
    rig.Run(3000);
    EXPECT_EQ(sent, rig.delivered);
    EXPECT_EQ(0, Resent(rig.linkA));
    EXPECT_EQ(0u, rig.a.Snapshot().resent);
    EXPECT_EQ(0, rig.a.SendQueueSize());
    EXPECT_EQ(0, rig.linkA.liveSent);
}

TEST(Channel, LossIsRepairedWithExactlyTheNeededResends) {
    struct Case {
        const char* name;
        uint32_t minDelay, maxDelay;
        std::set<uint32_t> lost;  // lost on their first sending
    };
    const Case cases[] = {
        {"in order", 30, 30, {5, 17, 18, 400, 899}},
        {"reordered", 20, 40, {0, 5, 17, 18, 400, 899}},
        {"the last frame", 30, 30, {899}},
    };
    for (const Case& c : cases) {
        Rig rig(c.minDelay, c.maxDelay);
        rig.drop = [&](uint32_t seq, int earlier) { return earlier == 0 && c.lost.count(seq); };
        const std::vector<std::string> sent = Numbered(900);
        for (const std::string& p : sent) {
            rig.Send(p);
            rig.Run(1);
        }
        rig.Run(3000);
        EXPECT_EQ(sent, rig.delivered) << c.name;
        EXPECT_EQ(int(c.lost.size()), Resent(rig.linkA)) << c.name;
        EXPECT_EQ(0, rig.a.SendQueueSize()) << c.name;
    }
}

TEST(Channel, LostLastFramesAreRepairedWithinRoundTripsWithoutPongOrRequest) {
    // The last frames of a burst are lost, or the resend of one of them: nothing later is
    // acknowledged and the receiver sees no gap to ask for, and no pong comes. The channel's
    // own check finds them in a few round trips, with one probe and no needless resend.
    struct Case {
        const char* name;
        std::function<bool(uint32_t, int)> drop;
        int resends;
    };
    const Case cases[] = {
        {"the last five", [](uint32_t seq, int earlier) { return earlier == 0 && seq >= 45; }, 5},
        {"the last one twice", [](uint32_t seq, int earlier) { return seq == 49 && earlier < 2; },
         2},
    };
    for (const Case& c : cases) {
        Rig rig(10, 10);
        rig.drop = c.drop;
        const std::vector<std::string> sent = Numbered(50);
        for (size_t round = 0; round < 2; ++round) {  // a first burst makes the round trip known
            for (size_t i = 0; i < 25; ++i) rig.Send(sent[round * 25 + i]);
            rig.Run(round == 0 ? 100 : 1, 10, 0);
        }
        rig.Run(400, 10, 0);
        EXPECT_EQ(sent, rig.delivered) << c.name;
        EXPECT_EQ(c.resends, Resent(rig.linkA)) << c.name;
    }
}

TEST(Channel, LossOfResentFramesIsRepairedToo) {
    Rig rig(10, 30);
    // Every third frame is lost on its first two sendings.
    rig.drop = [](uint32_t seq, int earlier) { return seq % 3 == 0 && earlier < 2; };
    const std::vector<std::string> sent = Numbered(600);
    for (const std::string& p : sent) rig.Send(p);
    rig.Run(10000);
    EXPECT_EQ(sent, rig.delivered);
    EXPECT_EQ(0, rig.a.SendQueueSize());
    EXPECT_EQ(0, rig.linkA.liveSent);
    EXPECT_EQ(0, rig.linkB.liveReceived);
}

TEST(Channel, ALongGapAtTheReceiverHoldsTheSenderWithinWhatTheReceiverKeeps) {
    // The first frame is lost on its first eight sendings, for longer than the window takes to
    // carry more than the receiver holds behind a gap: what went beyond would be dropped there
    // and sent again. The sender waits instead, and only the lost frame goes again.
    Rig rig(20, 40);
    rig.drop = [](uint32_t seq, int earlier) { return seq == 0 && earlier < 8; };
    const std::vector<std::string> sent = Numbered(9000);
    for (const std::string& p : sent) rig.Send(p);
    int mostHeld = 0;
    for (int i = 0; i < 400; ++i) {
        rig.Run(50);
        mostHeld = std::max(mostHeld, rig.b.RecvQueueSize());
    }
    EXPECT_EQ(sent, rig.delivered);
    EXPECT_EQ(8, Resent(rig.linkA));
    EXPECT_LE(mostHeld, 4000);
}

TEST(Channel, WindowLimitsWhatIsInFlightAndGrowsWithAcknowledgements) {
    Lone lone;
    // 1012-byte frames: ten segments of room take 13 of them; the rest wait.
    lone.Send(200, 1000);
    SocketChannel::Figures f = lone.ch.Snapshot();
    EXPECT_EQ(13u, lone.link.data.size());
    EXPECT_EQ(13, f.inFlightFrames);
    EXPECT_EQ(187, f.unsent);
    const uint64_t initial = f.window;

    // Slow start: the window grows by what was acknowledged, and acknowledgements let more go.
    lone.link.now = 50;
    lone.Ack(0, 13);
    f = lone.ch.Snapshot();
    EXPECT_EQ(initial + 13 * 1012, f.window);
    EXPECT_EQ(26, f.inFlightFrames);
    EXPECT_EQ(39u, lone.link.data.size());
    EXPECT_EQ(50u, f.smoothedRtt);
}

TEST(Channel, ALossCutsTheWindowOnlyWhenAQueueStandsAndOncePerWindow) {
    // Every 50 ms everything sent at least `delay` ago is acknowledged but the frames in lost.
    // After a round trip of 50 ms is known, the delay stays 50 ms (no queue: the loss is noise
    // on the path) or grows to 100 ms (a queue of 50 ms: congestion).
    for (const uint32_t delay : {50u, 100u}) {
        Lone lone;
        lone.Send(3000, 1000);
        std::set<uint32_t> lost;
        auto round = [&](uint32_t wait) {
            lone.link.now += 50;
            std::vector<uint32_t> due;
            for (const auto& d : lone.link.data)
                if (!lost.count(d.seq) && d.at + wait <= lone.link.now) due.push_back(d.seq);
            lone.ch.Acknowledged(due.data(), int(due.size()), lone.link.now);
        };
        for (int i = 0; i < 6; ++i) round(50);
        for (int i = 0; i < 6; ++i) round(delay);  // the queue estimate settles
        ASSERT_EQ(0u, lone.ch.Snapshot().losses);
        lost = {lone.link.data.back().seq + 1, lone.link.data.back().seq + 2};
        uint64_t before = 0, after = 0;
        for (int i = 0; i < 8 && lone.ch.Snapshot().losses == 0; ++i) {
            before = lone.ch.Snapshot().window;
            round(delay);
            after = lone.ch.Snapshot().window;
        }
        const SocketChannel::Figures f = lone.ch.Snapshot();
        ASSERT_EQ(2u, f.losses) << delay;  // both found in the same run
        EXPECT_EQ(2u, f.resent) << delay;
        if (delay == 50) {
            EXPECT_EQ(2u, f.noiseLosses);
            EXPECT_GE(after, before);
        } else {
            EXPECT_EQ(0u, f.noiseLosses);
            EXPECT_GE(f.queueDelay, 30u);
            EXPECT_LT(after, before);
            EXPECT_GE(after, before * 6 / 10);  // cut to seven tenths once, not twice
        }
    }
}

TEST(Channel, AFrameLargerThanTheWindowStillGoesOutAlone) {
    Lone lone;
    lone.Send(3, 30000);
    EXPECT_EQ(1u, lone.link.data.size());
    lone.link.now = 40;
    lone.Ack(0, 1);
    EXPECT_EQ(2u, lone.link.data.size());
}

TEST(Channel, AcknowledgementRunsReleaseTheirFramesInAnyOrderAndIgnoreStrangers) {
    Lone lone;
    lone.Send(10, 10);
    const uint32_t run[] = {3, 0, 9, 9, 1234, 5, 1};
    lone.link.now = 20;
    lone.ch.Acknowledged(run, 7, lone.link.now);
    EXPECT_EQ(5, lone.ch.SendQueueSize());
    EXPECT_EQ(5, lone.link.liveSent);
    EXPECT_EQ(0u, lone.ch.Snapshot().duplicatesSeen);  // nothing was resent that could repeat
    lone.Ack(0, 10);
    EXPECT_EQ(0, lone.ch.SendQueueSize());
    EXPECT_EQ(0, lone.link.liveSent);
}

TEST(Channel, ANeedlessResendWidensTheReorderingAllowance) {
    Lone lone;
    lone.Send(2, 10);
    lone.link.now = 30;
    lone.Ack(0, 1);
    lone.link.now = 100;
    lone.Send(1, 10);
    lone.link.now = 130;
    lone.Ack(2, 3);  // 1 is overtaken and old: resent
    ASSERT_EQ(1u, lone.ch.Snapshot().resent);
    const uint32_t before = lone.ch.Snapshot().reorderAllowance;
    lone.Ack(1, 2);  // the first sending arrived after all...
    lone.Ack(1, 2);  // ...and so does the second
    EXPECT_EQ(1u, lone.ch.Snapshot().duplicatesSeen);
    EXPECT_GT(lone.ch.Snapshot().reorderAllowance, before);
}

TEST(Channel, ResendRequestsAreAnsweredOnlyForFramesSentARoundTripAgo) {
    Lone lone;
    lone.Send(3, 10);
    lone.link.now = 40;
    lone.Ack(0, 1);  // 40 ms round trip
    lone.ch.ResendRequested(1, lone.link.now);
    EXPECT_EQ(3u, lone.link.data.size()) << "sent 40 ms ago: may still be on its way";
    lone.link.now = 200;
    lone.ch.ResendRequested(1, lone.link.now);
    lone.ch.ResendRequested(1, lone.link.now);  // the second request meets a fresh sending
    lone.ch.ResendRequested(77, lone.link.now);
    ASSERT_EQ(4u, lone.link.data.size());
    EXPECT_EQ(1u, lone.link.data.back().seq);
}

TEST(Channel, ResendAfterAPongLeavesOutRecentFramesAndStopsNearFortyKilobytes) {
    Lone lone;
    // Grow the window first, so that a hundred 1012-byte frames are in flight.
    lone.Send(200, 1000);
    for (uint32_t acked = 0; acked < 200;) {
        lone.link.now += 80;
        const uint32_t upTo = uint32_t(lone.link.data.back().seq) + 1;
        lone.Ack(acked, upTo);
        acked = upTo;
    }
    lone.Send(100, 1000);
    ASSERT_EQ(0, lone.ch.Snapshot().unsent);
    const size_t first = lone.link.data.size();

    lone.ch.Resend(lone.link.now + 5);  // all sent moments ago
    EXPECT_EQ(first, lone.link.data.size());

    lone.link.now += 1000;
    lone.ch.Resend(lone.link.now);
    // The burst ends with the first frame past 40959 bytes, then a ping asks for the next pong.
    EXPECT_EQ(first + 41, lone.link.data.size());
    EXPECT_EQ(200u, lone.link.data[first].seq);
    ASSERT_FALSE(lone.link.flushed.empty());
    EXPECT_EQ(frame::kPing, lone.link.flushed.back().kind);

    // The next pong goes on where the burst stopped: the frames just sent are recent now.
    lone.link.now += 60;
    lone.ch.Resend(lone.link.now);
    EXPECT_EQ(first + 82, lone.link.data.size());
    EXPECT_EQ(241u, lone.link.data[first + 41].seq);
}

TEST(Channel, APeerThatAcknowledgesOnItsTimerIsServedAtFullSpeed) {
    // 1000 frames of 1 KB over a path of 1 ms each way, against a peer that sends its
    // acknowledgements within 2 ms and against one that holds them for its 100 ms timer (or
    // until its batch is full). The sender asks the holding peer for them rather than wait, and
    // neither the held acknowledgements nor the wait shrink the window: the transfer takes at
    // most twice as long as with the prompt peer (a few asks while the window grows to cover
    // the peer's batch), where waiting for the timer took seconds, and nothing is sent twice.
    struct Outcome {
        uint32_t ms;
        int resent;
    };
    auto transfer = [](uint32_t ackFlushMs) {
        Rig rig(1, 1);
        const std::vector<std::string> sent = Numbered(1000, 1000);
        for (const std::string& p : sent) rig.Send(p);
        while (rig.Now() < 20000 && (rig.delivered.size() < sent.size() || rig.a.SendQueueSize()))
            rig.Run(1, ackFlushMs, 0);
        EXPECT_EQ(sent, rig.delivered) << ackFlushMs;
        return Outcome{rig.Now(), Resent(rig.linkA)};
    };
    const Outcome prompt = transfer(2), timed = transfer(100);
    EXPECT_EQ(0, prompt.resent);
    EXPECT_EQ(0, timed.resent);
    EXPECT_LE(timed.ms, 2 * prompt.ms) << "prompt peer " << prompt.ms << " ms";
}
