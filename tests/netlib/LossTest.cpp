/*
 * Sends ten thousand numbered messages between two transports through a relay that loses, repeats
 * and reorders datagrams, then checks that they came out complete, in order and once.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "TransportFixture.h"
#include "support/LossyRelay.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

TEST(Loss, TenThousandMessagesArriveCompleteInOrderAndOnceThroughALossyRelay) {
    Transport a, b;
    LossyRelay relay(b->Port(), LossyRelay::Faults{});
    const int id = a->ConnectTo("127.0.0.1", relay.Port(), 5000);
    ASSERT_GT(id, 0);
    const int kMessages = 10000;
    std::vector<Received> got;
    for (int i = 0; i < kMessages; ++i) {
        char text[16];
        const int n = snprintf(text, sizeof(text), "m%06d", i);
        ASSERT_GE(a->SendData(id, text, n, 0), 0) << i;
        // Taking messages out during the loop keeps them from piling up in the receiver until the
        // end.
        if (i % 500 == 0) Drain(b.t, got);
    }
    EXPECT_TRUE(WaitFor(
        [&] {
            Drain(b.t, got);
            return got.size() >= size_t(kMessages);
        },
        30000));
    xnSleep(200);  // a late duplicate would show up here
    Drain(b.t, got);
    ASSERT_EQ(size_t(kMessages), got.size());
    for (int i = 0; i < kMessages; ++i) {
        char text[16];
        snprintf(text, sizeof(text), "m%06d", i);
        ASSERT_EQ(text, got[i].payload) << i;
    }
    // The relay must have done harm of each kind, or the comparison above would prove nothing
    // about recovery.
    EXPECT_GT(relay.Dropped(), 0);
    EXPECT_GT(relay.Duplicated(), 0);
    EXPECT_GT(relay.Reordered(), 0);
}
