// xnThread: a worker thread with its own message queue. The thread is created with the object
// and waits at a start gate until Start(); then it loops: handles queued messages in batches
// (at most 40,000, cut short after one that took over a second), and between batches either
// sleeps 1 ms (sleepWhenIdle) or calls the callback with a null message, which then does the
// waiting itself. The callback always runs on the worker thread, with the user data as its
// first argument; MSG blocks are only valid during the call.
//
// Stop() asks the loop to end and, after its timeout, ends a thread still busy in its callback
// (or idle sleep) with SIGUSR1, whose handler calls pthread_exit. The thread is never ended
// that way inside the library's own locked code: a signal that arrives there only makes the
// loop leave at its next check.
//
// Options chosen at construction change two of these for threads that must cost nothing while
// idle and leave the process alone: an idle thread may wait for its next message instead of
// sleeping 1 ms at a time, and Stop may end the thread only at its next check, without the
// signal (no SIGUSR1 handler is then installed by that thread).
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "util/xnBufferPool.h"
#include "util/xnLockVal.h"
#include "util/xnMSG.h"
#include "util/xnMutex.h"

#pragma GCC visibility push(default)

class xnDeque;

// Called for every message and, without sleepWhenIdle, with null between batches.
typedef bool (*xnThreadCallback)(void* userData, MSG* msg);

class xnThread {
public:
    struct Options {
        // With sleepWhenIdle: an empty queue makes the thread wait until a message comes or a
        // stop is requested, instead of sleeping 1 ms per pass.
        bool waitForMessages = false;
        // Stop never signals: a thread still busy in its callback after the timeout is marked
        // stopped and leaves its loop when the callback returns.
        bool withoutStopSignal = false;
    };

    xnThread(xnThreadCallback callback, void* userData, bool sleepWhenIdle, int messageBlocks,
             const char* name = nullptr, unsigned extra = 0);
    xnThread(xnThreadCallback callback, void* userData, bool sleepWhenIdle, int messageBlocks,
             const char* name, unsigned extra, const Options& options);
    // Stops the thread (ten minutes at most), joins it and gives queued messages back
    // without handling them. A thread never started ends without calling its callback.
    virtual ~xnThread();
    xnThread(const xnThread&) = delete;
    xnThread& operator=(const xnThread&) = delete;

    // Opens the start gate; nothing when already running.
    void Start();
    // Nothing (0) when not running. Otherwise requests the end, polls every 50 ms until the
    // loop ends or timeoutMs passes, signals the thread and marks it stopped. The result of the
    // signal call.
    int Stop(uint32_t timeoutMs);
    // Asks the loop to end at its next check without waiting for it; wakes a thread waiting for
    // messages (WaitForMessage, waitForMessages).
    void RequestStop();
    // Queues a message; false when the thread is not running or no block can be had.
    [[nodiscard]] bool SendMessage(uint32_t id, uint32_t first, int32_t second);
    // For an idle callback that does its own waiting (on the worker thread): waits at most
    // timeoutMs for a queued message or a stop request; true when a message waits.
    bool WaitForMessage(uint32_t timeoutMs);
    int MsgCount() const;
    // Takes effect only for a thread created later from the same attributes.
    void SetPriority(int priority);

    // Forward to the thread's xnMutex (see there: a bounded wait, not an exclusion).
    [[nodiscard]] bool Lock(const char* holder = nullptr, int timeout = 0) {
        return lock.Lock(holder, timeout);
    }
    void Unlock() { lock.Unlock(); }

    bool IsRunning() const { return running.load(std::memory_order_acquire) == 1; }
    // xnGetTickCount at the start of the loop's last pass.
    uint32_t Heartbeat() const;
    const char* Name() const { return name; }
    unsigned Extra() const { return extra; }
    pthread_t ThreadId() const { return threadId.load(std::memory_order_acquire); }

private:
    static void* Procedure(void* self);
    void Run();
    void HandleBatch();
    void Wake();
    // Waits until the queue holds a message or a stop is requested (timeoutMs < 0: no limit).
    bool WaitIdle(int64_t timeoutMs);

    xnMutex lock;
    xnBufferPool messagePool;
    xnLockVal* heartbeat;
    char name[200] = {};
    pthread_attr_t attributes;
    pthread_t thread;
    std::atomic<pthread_t> threadId{};
    bool created = false;
    xnLockVal* stopRequest;
    xnLockVal* startGate;
    unsigned extra;
    xnDeque* queue;
    unsigned char sleepWhenIdle;
    void* userData;
    std::atomic<unsigned char> running{0};
    std::atomic<bool> startedByCaller{false};
    std::atomic<bool> passedGate{false};
    xnThreadCallback callback;
    Options options;
    // Waking a waiting thread: the gate, messages, stop requests and the end of the loop.
    std::mutex wakeLock;
    std::condition_variable wake;
    std::atomic<bool> waiting{false};
};

#pragma GCC visibility pop
