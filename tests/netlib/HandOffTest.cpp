// The pieces that hand frames between the transport's threads in runs.
#include <gtest/gtest.h>

#include <vector>

#include "netlib/Mailbox.h"
#include "netlib/PoolStash.h"
#include "util/xnBufferPool.h"

using tesvo::netlib::Mailbox;
using tesvo::netlib::PoolStash;

TEST(PoolStash, TakesAndGivesBackInRunsAndReturnsEverythingAtTheEnd) {
    xnBufferPool pool(64, 8);
    {
        PoolStash stash(&pool, 4);
        void* a = stash.Take(64);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(pool.FreeBlocks(), 4);  // a run of four left the pool at once
        void* large = stash.Take(65);     // beyond a block: straight from malloc
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(pool.FreeBlocks(), 4);
        stash.Give(a);
        stash.Give(large);
        EXPECT_EQ(pool.FreeBlocks(), 4);  // kept until a run is full
        for (int i = 0; i < 2; ++i) stash.Give(stash.Take(1));
        EXPECT_EQ(pool.FreeBlocks(), 7);  // the run went back: three pooled blocks, one freed
        EXPECT_EQ(stash.Take(0), nullptr);
    }
    EXPECT_EQ(pool.FreeBlocks(), 8);
}

TEST(Mailbox, PutAllKeepsTheOrderAndTellsWhoFoundItEmpty) {
    Mailbox box;
    int items[4];
    EXPECT_FALSE(box.PutAll({}));
    EXPECT_TRUE(box.PutAll({&items[0], &items[1]}));
    EXPECT_FALSE(box.Put(&items[2]));
    EXPECT_FALSE(box.PutAll({&items[3]}));
    std::vector<void*> out;
    box.TakeAll(out);
    EXPECT_EQ(out, (std::vector<void*>{&items[0], &items[1], &items[2], &items[3]}));
    EXPECT_TRUE(box.Empty());
}
