/*
 * Runs a real xnThread against callbacks that record, block or stall, and checks message order,
 * queue length and stopping. A test posts with SendMessage, the worker hands messages to the
 * callback, and the test thread learns of progress through atomics or the mutex-guarded list,
 * polled by WaitFor. The state behind the callback's user pointer is declared before the thread in
 * each test, so it is destroyed after the thread and the pointer stays valid. Waits end as soon as
 * their condition holds; the time limits are only upper bounds.
 */
#include "util/xnThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "util/xnCritical.h"
#include "util/xnTime.h"

namespace {

// entered is counted before the wait on block and messages grows after it, so entered at 1 with an
// empty list means that a callback is held inside.
struct Recorder {
    std::mutex mutex;
    std::vector<MSG> messages;
    std::atomic<int> nullCalls{0};
    std::atomic<int> entered{0};
    std::atomic<bool> block{false};
};

bool Record(void* user, MSG* msg) {
    auto* recorder = static_cast<Recorder*>(user);
    if (!msg) {
        ++recorder->nullCalls;
        // Without this pause a thread that does not sleep when idle would spin at full speed.
        xnSleep(1);
        return true;
    }
    ++recorder->entered;
    while (recorder->block.load()) xnSleep(1);
    std::lock_guard<std::mutex> guard(recorder->mutex);
    recorder->messages.push_back(*msg);
    return true;
}

// done is tested before the clock, so a condition that already holds succeeds even with ms 0. The
// unsigned difference of ticks stays right when the counter wraps: began 0xFFFFFFF0 and now 0x10
// give 32.
bool WaitFor(const std::function<bool()>& done, uint32_t ms = 5000) {
    const uint32_t began = xnGetTickCount();
    while (!done()) {
        if (xnGetTickCount() - began > ms) return false;
        xnSleep(1);
    }
    return true;
}

TEST(Thread, RefusesMessagesBeforeStartAndAfterStop) {
    Recorder recorder;
    xnThread thread(Record, &recorder, true, 16, "worker", 7);
    EXPECT_STREQ(thread.Name(), "worker");
    EXPECT_EQ(thread.Extra(), 7u);
    EXPECT_FALSE(thread.SendMessage(1, 2, 3));
    thread.Start();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.SendMessage(1, 2, 3));
    EXPECT_TRUE(WaitFor([&] { return thread.MsgCount() == 0; }));
    thread.Stop(5000);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.SendMessage(1, 2, 3));
    EXPECT_EQ(thread.Stop(5000), 0);  // not running: nothing
}

TEST(Thread, DeliversMessagesInOrderOfPosting) {
    Recorder recorder;
    const int count = 3000;  // more than the pool: the rest are plain allocations
    {
        xnThread thread(Record, &recorder, true, 100);
        thread.Start();
        for (int i = 0; i < count; ++i) {
            // Message i carries (1 + i, 2 + i, -3 - i), so the first is (1, 2, -3) and the last
            // (3000, 3001, -3002); a lost, repeated or swapped message shows up at its index.
            ASSERT_TRUE(thread.SendMessage(1 + i, 2 + i, -3 - i));
        }
        EXPECT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> guard(recorder.mutex);
            return recorder.messages.size() == static_cast<size_t>(count);
        }));
        EXPECT_NE(thread.Heartbeat(), 0u);
    }
    EXPECT_EQ(recorder.nullCalls.load(), 0);  // sleeping when idle: never a null message
    ASSERT_EQ(recorder.messages.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const MSG& msg = recorder.messages[i];
        ASSERT_EQ(msg.message, static_cast<uint32_t>(1 + i));
        ASSERT_EQ(msg.wParam, static_cast<uint32_t>(2 + i));
        ASSERT_EQ(msg.lParam, -3 - i);
    }
}

TEST(Thread, MessagesFromSeveralThreadsAllArrive) {
    Recorder recorder;
    const int senders = 4, each = 2000;
    {
        xnThread thread(Record, &recorder, true, 64);
        thread.Start();
        std::vector<std::thread> threads;
        for (int t = 0; t < senders; ++t) {
            threads.emplace_back([&thread, t] {
                for (int i = 0; i < each; ++i) EXPECT_TRUE(thread.SendMessage(t, i, 0));
            });
        }
        for (auto& sender : threads) sender.join();
        EXPECT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> guard(recorder.mutex);
            return recorder.messages.size() == static_cast<size_t>(senders * each);
        }));
    }
    // The worker has ended with its scope, so the list is read without the mutex.
    std::vector<uint32_t> next(senders, 0);
    for (const MSG& msg : recorder.messages) {
        // Has to stop the test before the value is used as an index into next.
        ASSERT_LT(msg.message, static_cast<uint32_t>(senders));
        EXPECT_EQ(msg.wParam, next[msg.message]++);  // each sender's messages stay in order
    }
}

TEST(Thread, WithoutIdleSleepTheCallbackGetsNullEveryPass) {
    Recorder recorder;
    xnThread thread(Record, &recorder, false, 8);
    thread.Start();
    EXPECT_TRUE(WaitFor([&] { return recorder.nullCalls.load() >= 5; }));
    thread.Stop(5000);
    const int calls = recorder.nullCalls.load();
    // A loop still alive would make about one null call per millisecond, so 20 ms would show in
    // the count.
    xnSleep(20);
    EXPECT_EQ(recorder.nullCalls.load(), calls);  // the loop has ended
}

TEST(Thread, StopWithoutTimeoutEndsABusyThreadAndDestroyDropsTheQueue) {
    Recorder recorder;
    recorder.block = true;
    {
        xnThread thread(Record, &recorder, true, 8);
        thread.Start();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(thread.SendMessage(i, 0, 0));
        // Once the first callback is inside, message 0 has left the queue and 1 to 4 remain, which
        // gives the 4 expected below. block is never cleared, so the callback cannot return by
        // itself.
        ASSERT_TRUE(WaitFor([&] { return recorder.entered.load() == 1; }));
        EXPECT_EQ(thread.Stop(0), 0);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(thread.MsgCount(), 4);
    }  // destruction joins the ended thread and gives the four blocks back
    EXPECT_EQ(recorder.entered.load(), 1);
    EXPECT_TRUE(recorder.messages.empty());
}

// A stop signal that reaches the thread while its callback holds one of the library's locks
// ends it only once the lock is released, so the lock is never left taken.
TEST(Thread, StopWaitsUntilTheCallbackReleasesLibraryLocks) {
    struct Holder {
        xnCritical critical;
        std::atomic<bool> inside{false};
        std::atomic<bool> release{false};
        std::atomic<bool> afterLeave{false};
    } holder;
    auto callback = [](void* user, MSG* msg) -> bool {
        auto* h = static_cast<Holder*>(user);
        if (!msg) return true;
        h->critical.Enter();
        h->inside = true;
        while (!h->release.load()) xnSleep(1);
        h->critical.Leave();
        h->afterLeave = true;  // not reached: the pending stop ends the thread at Leave
        return true;
    };
    {
        xnThread thread(callback, &holder, true, 8);
        thread.Start();
        ASSERT_TRUE(thread.SendMessage(1, 0, 0));
        // The stop must arrive while the lock is held, hence the wait for inside.
        ASSERT_TRUE(WaitFor([&] { return holder.inside.load(); }));
        EXPECT_EQ(thread.Stop(0), 0);
        // Without this the callback would keep waiting and the join at the end of the scope would
        // not return.
        holder.release = true;
    }                         // joins: the thread has ended
    holder.critical.Enter();  // free again
    holder.critical.Leave();
    EXPECT_FALSE(holder.afterLeave.load());
}

TEST(Thread, DestroyWithoutStartEndsCleanly) {
    Recorder recorder;
    const uint32_t began = xnGetTickCount();
    { xnThread thread(Record, &recorder, false, 8); }
    EXPECT_LT(xnGetTickCount() - began, 2000u);
    EXPECT_EQ(recorder.nullCalls.load(), 0);
}

TEST(Thread, ASlowMessageCutsTheBatchShortButNothingIsLost) {
    struct Slow {
        std::atomic<int> handled{0};
    } slow;
    auto callback = [](void* user, MSG* msg) -> bool {
        // Message 0 holds the worker for 1.1 s while the other three wait; the 5 s limit of
        // WaitFor leaves room for that.
        if (msg && msg->message == 0) xnSleep(1100);
        if (msg) ++static_cast<Slow*>(user)->handled;
        return true;
    };
    xnThread thread(callback, &slow, true, 8);
    thread.Start();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(thread.SendMessage(i, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return slow.handled.load() == 4; }));
}

}  // namespace
