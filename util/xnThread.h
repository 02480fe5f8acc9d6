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
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "util/xnBufferPool.h"
#include "util/xnLockVal.h"
#include "util/xnMSG.h"
#include "util/xnMutex.h"

class xnDeque;

// Called for every message and, without sleepWhenIdle, with null between batches.
typedef bool (*xnThreadCallback)(void* userData, MSG* msg);

class xnThread {
public:
    xnThread(xnThreadCallback callback, void* userData, bool sleepWhenIdle, int messageBlocks,
             const char* name = nullptr, unsigned extra = 0);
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
    // Queues a message; false when the thread is not running or no block can be had.
    bool SendMessage(uint32_t id, uint32_t first, int32_t second);
    int MsgCount() const;
    // Takes effect only for a thread created later from the same attributes.
    void SetPriority(int priority);

    // Forward to the thread's xnMutex (see there: a bounded wait, not an exclusion).
    bool Lock(const char* holder = nullptr, int timeout = 0) { return lock.Lock(holder, timeout); }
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
};
