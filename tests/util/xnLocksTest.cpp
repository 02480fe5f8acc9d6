/*
 * Runs the lock helpers with real threads and real waits. Counting threads show that no update is
 * lost, and measured waiting times show whether xnMutex was released or ran into its time limit.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "util/xnCritical.h"
#include "util/xnLockVal.h"
#include "util/xnMutex.h"
#include "util/xnTime.h"

namespace {

TEST(Critical, KeepsThreadsOutOfEachOther) {
    xnCritical critical;
    long counter = 0;
    xnLockVal total;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                critical.Enter();
                // A plain long, exact only if Enter and Leave exclude the other threads; total
                // needs no such cover and sits outside the section.
                ++counter;
                critical.Leave();
                total.Add(2);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(total.Value(), 80000);
    total = -3;
    EXPECT_EQ(total.Value(), -3);
    total.Set(9);
    EXPECT_EQ(total.Add(-10), -1);
    xnLockVal given(42);
    EXPECT_EQ(given.Value(), 42);
}

TEST(Mutex, LockWaitsForUnlockOrAboutASecond) {
    xnMutex mutex;
    char owner[16];

    uint32_t began = xnGetTickCount();
    // Nobody has called Unlock, so Lock waits out about a second and still returns true.
    EXPECT_TRUE(mutex.Lock("alone"));
    const uint32_t waited = xnGetTickCount() - began;
    EXPECT_GE(waited, 900u);
    EXPECT_LT(waited, 3000u);
    mutex.GetOwner(owner, sizeof owner);
    EXPECT_STREQ(owner, "alone");

    std::thread unlocker([&] {
        xnSleep(50);
        mutex.Unlock();
    });
    began = xnGetTickCount();
    EXPECT_TRUE(mutex.Lock(nullptr));
    // Below the limit of about one second, so Unlock must have ended the wait.
    EXPECT_LT(xnGetTickCount() - began, 800u);
    unlocker.join();
    mutex.GetOwner(owner, sizeof owner);
    EXPECT_STREQ(owner, "");

    mutex.Destroy();
    mutex.Destroy();  // twice is harmless
    mutex.Create();
    mutex.Unlock();
}

}  // namespace
