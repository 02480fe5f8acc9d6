#include "ui/Random.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(RandomNum, FoldKeepsSmallDrawsAndReducesLargeOnes) {
    struct Case {
        uint32_t draw;
        int expected;
    };
    const Case cases[] = {
        {0u, 0},
        {12345u, 12345},
        {0x7FFFFFFEu, 0x7FFFFFFE},  // 2^31 - 2: the largest draw kept as it is
        {0x7FFFFFFFu, 0},           // 2^31 - 1: reduced once
        {0x80000000u, 1},
        {0xFFFFFFFEu, 0x7FFFFFFF},  // the largest result
        {0xFFFFFFFFu, 1},           // one reduction would leave 2^31, which is no int
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldRandomDraw(c.draw), c.expected) << "draw " << c.draw;
    }
}

TEST(RandomNum, DrawsAreNeverNegativeAndVary) {
    int first = RandomNum();
    bool varied = false;
    for (int i = 0; i < 10000; ++i) {
        int n = RandomNum();
        ASSERT_GE(n, 0);
        if (n != first) varied = true;
    }
    EXPECT_TRUE(varied);
}
