#include <gtest/gtest.h>

#include "TransportFixture.h"

TEST(Transport, ConnectsAndCarriesDataBothWaysInOrder) {
    Transport a, b;
    const int ab = a->ConnectTo("127.0.0.1", b->Port(), 3000);
    ASSERT_GT(ab, 0);
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(b.t, e));
    EXPECT_EQ(kPeerConnected, e.status);
    EXPECT_STREQ("127.0.0.1", e.address);
    EXPECT_EQ(a->Port(), e.port);
    const int ba = e.id;

    for (int i = 0; i < 200; ++i) {
        const std::string text = "a" + std::to_string(i);
        ASSERT_GE(a->SendData(ab, text.data(), int(text.size()), 0), 0);
        const std::string back = "b" + std::to_string(i);
        ASSERT_GE(b->SendData(ba, back.data(), int(back.size()), 0), 0);
    }
    std::vector<Received> atA, atB;
    EXPECT_TRUE(WaitFor([&] {
        Drain(a.t, atA);
        Drain(b.t, atB);
        return atA.size() >= 200 && atB.size() >= 200;
    }));
    ASSERT_EQ(200u, atA.size());
    ASSERT_EQ(200u, atB.size());
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ("b" + std::to_string(i), atA[i].payload);
        EXPECT_EQ(ab, atA[i].id);
        EXPECT_EQ("a" + std::to_string(i), atB[i].payload);
        EXPECT_EQ(ba, atB[i].id);
    }
}
