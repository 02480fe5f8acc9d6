#pragma once
// Work handed to the main thread by other threads: post() from any thread, and the director
// runs what was posted at its next frame, in the order posted. Process-wide, so it outlives
// the director (tests make a new one per driver). A task that must not outlive its owner
// captures a weak pointer to what it touches.

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    // Any thread.
    static void post(std::function<void()> task);
    // Main thread: runs the tasks posted so far; tasks they post wait for the next call.
    static void runPending();
    // Main thread: drops what was posted and not yet run. For tests.
    static void clear();

private:
    static MainThreadQueue& getInstance();

    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
