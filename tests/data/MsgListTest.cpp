/*
 * Checks that the message singleton works as a first-in, first-out queue: InsertMsg() appends, and
 * GetMsg() removes the oldest message and returns null once none is left.
 */
#include "data/MsgList.h"

#include <gtest/gtest.h>

namespace {

TEST(MsgList, MessagesComeOutOldestFirstThenNull) {
    ASSERT_TRUE(MsgList::Create());
    MsgList* queue = MsgList::share();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(MsgList::Create());
    EXPECT_EQ(MsgList::share(), queue);
    EXPECT_EQ(queue->GetMsg(), nullptr);

    queue->InsertMsg("amy", "Amy", "A");
    queue->InsertMsg("ben", "Ben", "B");
    EXPECT_EQ(queue->GetCount(), 2);

    // The unique_ptr makes the caller the owner, so the message outlives its place in the queue.
    std::unique_ptr<MsgData> first = queue->GetMsg();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sender, "amy");
    EXPECT_EQ(first->senderName, "Amy");
    EXPECT_EQ(first->text, "A");
    std::unique_ptr<MsgData> second = queue->GetMsg();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, "B");
    EXPECT_EQ(queue->GetMsg(), nullptr);

    MsgList::Destroy();
    EXPECT_EQ(MsgList::share(), nullptr);
}

}  // namespace
