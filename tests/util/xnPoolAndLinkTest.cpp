/*
 * Checks a pool of equal memory blocks, a linked queue and a list with a cursor. The pool tests
 * compare addresses and the number of free blocks to tell pooled memory from plain malloc memory.
 * The tests of the two lists store integers as pointers with P, read them back with N, and share
 * the compare Before for ordered inserts. Both lists are filled past a size at which they must
 * find more room, and are freed while they still hold elements.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "util/xnBufferPool.h"
#include "util/xnLink.h"
#include "util/xnLinkList.h"

namespace {

void* P(intptr_t n) {
    return reinterpret_cast<void*>(n);
}
intptr_t N(void* p) {
    return reinterpret_cast<intptr_t>(p);
}

TEST(BufferPool, HandsOutLastReleasedFirstThenFallsBackToMalloc) {
    xnBufferPool pool(16, 4);
    std::vector<char*> blocks;
    // Takes all four blocks, so the next request finds the pool empty.
    for (int i = 0; i < 4; ++i) blocks.push_back(static_cast<char*>(pool.Allocate(16)));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(blocks[i - 1] - blocks[i], 16);  // highest first
    EXPECT_EQ(pool.FreeBlocks(), 0);
    void* plain = pool.Allocate(8);  // the pool is empty
    ASSERT_NE(plain, nullptr);
    // blocks[3] is the lowest block and blocks[0] the highest, so these are the bounds of the
    // pool's memory, and a plain block must lie outside them.
    EXPECT_TRUE(plain < blocks[3] || plain > blocks[0] + 15);
    pool.Release(plain);  // freed, not pooled
    EXPECT_EQ(pool.FreeBlocks(), 0);
    pool.Release(blocks[2]);
    // A request smaller than the block size still gets a whole block, and the one just released is
    // the one free.
    EXPECT_EQ(pool.Allocate(4), blocks[2]);
    void* large = pool.Allocate(17);
    ASSERT_NE(large, nullptr);
    pool.Release(large);
    EXPECT_EQ(pool.Allocate(0), nullptr);
    EXPECT_EQ(pool.Allocate(-1), nullptr);
    pool.Release(nullptr);
}

TEST(BufferPool, RunsTakePoolBlocksFirstAndGiveBackEachWhereItCameFrom) {
    xnBufferPool pool(16, 4);
    void* run[6] = {};
    ASSERT_TRUE(pool.AllocateMany(16, run, 6));  // four pooled, two from malloc
    EXPECT_EQ(pool.FreeBlocks(), 0);
    for (void* p : run) ASSERT_NE(p, nullptr);
    // Sets the two malloc blocks aside, so each release can be followed by its own check of the
    // free count.
    void* plain[2] = {run[4], run[5]};
    run[4] = run[5] = nullptr;  // null entries are passed over
    pool.ReleaseMany(run, 6);
    EXPECT_EQ(pool.FreeBlocks(), 4);
    pool.ReleaseMany(plain, 2);
    EXPECT_EQ(pool.FreeBlocks(), 4);  // freed, not pooled
    void* large[2] = {};
    // All four blocks are free here, so an unchanged count shows that the size alone sent the
    // request to malloc.
    ASSERT_TRUE(pool.AllocateMany(64, large, 2));  // beyond a block: malloc only
    EXPECT_EQ(pool.FreeBlocks(), 4);
    pool.ReleaseMany(large, 2);
    EXPECT_EQ(pool.FreeBlocks(), 4);
    EXPECT_FALSE(pool.AllocateMany(0, large, 2));
    EXPECT_FALSE(pool.AllocateMany(16, nullptr, 2));
}

TEST(BufferPool, ThreadsShareItSafely) {
    xnBufferPool pool(32, 64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it; pool can be a reference because the
        // threads are joined before it goes.
        threads.emplace_back([&pool, t] {
            for (int i = 0; i < 5000; ++i) {
                auto* block = static_cast<unsigned char*>(pool.Allocate(32));
                // Marks the first and last byte of the block. If two threads held the same block,
                // one could find the other's number here.
                block[0] = static_cast<unsigned char>(t);
                block[31] = static_cast<unsigned char>(t);
                EXPECT_EQ(block[0], block[31]);
                pool.Release(block);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(pool.FreeBlocks(), 64);
}

std::vector<intptr_t> Walk(xnLink* link) {
    std::vector<intptr_t> out;
    for (tesvo::util::LinkNode* node = link->Head(); node; node = node->next)
        out.push_back(N(node->data));
    return out;
}

// Nonzero means p belongs in front of the node. Equal values give 0.
int Before(void* p, void* nodeData) {
    return N(p) < N(nodeData);
}

TEST(Link, QueuesAndKeepsCompareOrder) {
    xnLink* link = xnLink::Create();
    EXPECT_EQ(link->Pop(), nullptr);
    link->Push(P(1));
    link->Push(P(2));
    link->InsertObj(P(0));  // no compare: at the head
    EXPECT_EQ(Walk(link), (std::vector<intptr_t>{0, 1, 2}));
    EXPECT_EQ(link->Pop(), P(0));
    link->InsertObj(P(5), Before);  // nothing larger: at the tail
    // The list is 1, 2, 5 at this point. 5 is the first node larger than 3, so 3 goes in before
    // it.
    tesvo::util::LinkNode* three = link->InsertObj(P(3), Before);
    EXPECT_EQ(Walk(link), (std::vector<intptr_t>{1, 2, 3, 5}));
    // A node is removed as it is, while a data pointer has to be looked up first. What remains is
    // 2, 5.
    link->DeleteObj(three);
    link->DeleteObj(P(1));
    link->DeleteObj(P(42));  // absent: nothing
    EXPECT_EQ(Walk(link), (std::vector<intptr_t>{2, 5}));
    EXPECT_EQ(link->Tail()->data, P(5));
    EXPECT_EQ(link->Count(), 2);
    link->Free();
}

TEST(Link, OutgrowsItsNodePool) {
    xnLink* link = xnLink::Create();
    for (int i = 0; i < 2500; ++i) link->Push(P(i));
    EXPECT_EQ(link->Count(), 2500);
    for (int i = 0; i < 2500; ++i) ASSERT_EQ(link->Pop(), P(i));
    for (int i = 0; i < 1500; ++i) link->Push(P(i));
    link->Free();  // gives back pooled and plain nodes alike
}

TEST(LinkList, CursorIndexAndFind) {
    xnLinkList* list = xnLinkAlloc(1);
    for (intptr_t v : {30, 10, 20}) {
        // Inserting also moves the cursor to the new node, which the check of currentData relies
        // on. 30, 10, 20 end up in the order 10, 20, 30.
        xnLinkData* node = xnLinkInsert(list, P(v), Before);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(list->currentData, P(v));
    }
    EXPECT_EQ(N(xnLinkGotoFirst(list)), 10);
    EXPECT_EQ(N(xnLinkGotoNext(list)), 20);
    EXPECT_EQ(N(xnLinkGotoNext(list)), 30);
    EXPECT_EQ(xnLinkGotoNext(list), nullptr);
    EXPECT_EQ(N(xnLinkGotoLast(list)), 30);
    EXPECT_EQ(N(xnLinkGotoPrev(list)), 20);
    EXPECT_EQ(N(xnLinkGoto(list, 2)), 30);
    EXPECT_EQ(xnLinkGoto(list, 3), nullptr);
    EXPECT_EQ(xnLinkGoto(list, -1), nullptr);
    // Both 20 and 30 pass the test, and the first from the head wins. The cursor stops there, so
    // the delete below removes the 20.
    EXPECT_EQ(N(xnLinkFind(list, [](void* d) { return N(d) > 15 ? 1 : 0; })), 20);
    xnLinkDelete(list, list->current);
    EXPECT_EQ(list->current, nullptr);
    // The index has to follow the delete: place 1 held the 20 and now holds the 30.
    EXPECT_EQ(N(xnLinkGoto(list, 1)), 30);
    EXPECT_EQ(xnLinkFind(list, [](void* d) { return N(d) == 99 ? 1 : 0; }), nullptr);
    EXPECT_EQ(list->current, nullptr);
    // Without a compare each node goes in at the head, so the last one, 1249, ends up at place 0,
    // and 30 moves to 250 + 1 = 251.
    for (int i = 0; i < 250; ++i) EXPECT_NE(xnLinkInsert(list, P(1000 + i), nullptr), nullptr);
    EXPECT_EQ(list->count, 252);
    EXPECT_EQ(list->indexCapacity, 300);
    EXPECT_EQ(N(xnLinkGoto(list, 0)), 1249);
    EXPECT_EQ(N(xnLinkGoto(list, 251)), 30);
    xnLinkFree(list);

    xnLinkList* plain = xnLinkAlloc(0);
    EXPECT_NE(xnLinkInsert(plain, P(1), nullptr), nullptr);
    EXPECT_EQ(xnLinkGoto(plain, 0), nullptr);  // no index
    EXPECT_EQ(N(xnLinkGotoFirst(plain)), 1);
    xnLinkFree(plain);
}

}  // namespace
