// Work other threads hand to the main thread runs in the next frame, in the order posted.

#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/TestDriver.h"

namespace {

TEST(MainThreadQueueTest, TasksFromOtherThreadsRunInTheNextFrameInOrder) {
    eng::MainThreadQueue::clear();
    eng::TestDriver driver(854, 480);
    std::string ran;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread other([&] {
        for (char c : std::string("abc")) {
            eng::MainThreadQueue::post([&, c] {
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                ran.push_back(c);
                // Posted while running: waits for the frame after.
                if (c == 'c') eng::MainThreadQueue::post([&] { ran.push_back('d'); });
            });
        }
    });
    other.join();
    EXPECT_EQ(ran, "");
    driver.step();
    EXPECT_EQ(ran, "abc");
    driver.step();
    EXPECT_EQ(ran, "abcd");
    EXPECT_TRUE(allOnMain);
}

}  // namespace
