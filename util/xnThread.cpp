/*
 * Runs a worker thread that hands queued messages to a callback and, between batches, waits,
 * sleeps or calls the callback with a null message. The constructor creates the thread, which then
 * waits in Run() until Start() or the destructor opens startGate. SendMessage() queues a pooled
 * MSG; HandleBatch() pops it, runs the callback and gives it back to the pool. Stop() sets
 * stopRequest and waits for the loop to end, then sends SIGUSR1 unless the options rule that out.
 * wakeLock and wake serve the gate, the idle wait and the end of the loop.
 */
#include "util/xnThread.h"

#include <signal.h>

#include <chrono>
#include <string>

#include "util/xnDeque.h"
#include "util/xnStopPoint.h"
#include "util/xnString.h"
#include "util/xnTime.h"

namespace {

// Bounds one batch, so that a queue that keeps filling cannot hold the loop back from its
// heartbeat and stop checks.
const int kBatchLimit = 40000;
// A message that takes longer than this ends the batch, which lets the loop refresh the heartbeat.
const uint32_t kSlowMessageMs = 1000;
const uint32_t kStopPollMs = 50;
// Ten minutes: how long the destructor lets a busy loop finish before Stop() goes on to its last
// step.
const uint32_t kDestroyTimeoutMs = 600000;

void OnStopSignal(int) {
    xnStopPoint::OnStopSignal();
}

// The first pthread_exit of a process loads the unwinder, which allocates; doing that once on a
// throw-away thread keeps the allocation out of the stop signal's handler.
void* ExitAtOnce(void*) {
    pthread_exit(nullptr);
}

void LoadThreadExitUnwinder() {
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, [] {
        pthread_t warmUp;
        if (pthread_create(&warmUp, nullptr, ExitAtOnce, nullptr) == 0) {
            // Joined so that the unwinder is loaded before the constructor goes on to create the
            // worker.
            pthread_join(warmUp, nullptr);
        }
    });
}

void InstallStopHandler() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // A handler belongs to the whole process, so each worker installs the same one. No SA_RESTART
    // flag is set, so a blocking call in a callback may return with EINTR.
    sigaction(SIGUSR1, &action, nullptr);
}

// The system's name of the thread, seen in top and in profiles: the thread's own name without
// the words every worker's name carries, cut to the 15 characters the system keeps.
void NameForSystem(const char* name) {
    if (!name || !*name) return;
    std::string shown(name);
    const std::string common = "ThreadProcess";
    const size_t at = shown.find(common);
    // For example, "LogThreadProcess" is shown as "Log".
    if (at != std::string::npos) shown.erase(at, common.size());
    // pthread_setname_np refuses a longer name instead of cutting it.
    pthread_setname_np(pthread_self(), shown.substr(0, 15).c_str());
}

void BlockStopSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    // Affects the calling thread only; a signal sent to it later stays pending.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

xnThread::xnThread(xnThreadCallback loop, void* loopData, bool idleSleep, int messageBlocks,
                   const char* threadName, unsigned extraValue)
    : xnThread(loop, loopData, idleSleep, messageBlocks, threadName, extraValue, Options()) {}

xnThread::xnThread(xnThreadCallback loop, void* loopData, bool idleSleep, int messageBlocks,
                   const char* threadName, unsigned extraValue, const Options& threadOptions)
    : messagePool(sizeof(MSG), messageBlocks),
      heartbeat(new xnLockVal(0)),
      stopRequest(new xnLockVal(0)),
      startGate(new xnLockVal(1)),
      extra(extraValue),
      queue(xnDeque::Create()),
      sleepWhenIdle(idleSleep ? 1 : 0),
      userData(loopData),
      callback(loop),
      options(threadOptions) {
    // Filled in before the thread exists, because Run() reads it straight away.
    if (threadName) xnStrcpy(name, sizeof name, threadName);
    LoadThreadExitUnwinder();
    pthread_attr_init(&attributes);
    // When this stays false, Start() does nothing and the destructor skips the join.
    created = queue && pthread_create(&thread, &attributes, &xnThread::Procedure, this) == 0;
}

xnThread::~xnThread() {
    Stop(kDestroyTimeoutMs);
    // A thread still at its gate (never started) passes it with the stop request set and
    // ends without running its loop.
    stopRequest->Set(1);
    startGate->Set(0);
    Wake();
    // The join must precede the deletes, since Run() uses these objects until it returns.
    if (created) pthread_join(thread, nullptr);
    delete heartbeat;
    pthread_attr_destroy(&attributes);
    delete stopRequest;
    delete startGate;
    xnSleep(50);
    if (queue) {
        queue->Lock();
        // Messages still queued go back to the pool without reaching the callback.
        for (void* message : *queue->GetDeque()) messagePool.Release(message);
        queue->GetDeque()->clear();
        queue->Unlock();
        queue->Free();
    }
}

void* xnThread::Procedure(void* self) {
    static_cast<xnThread*>(self)->Run();
    return nullptr;
}

void xnThread::Run() {
    threadId.store(pthread_self(), std::memory_order_release);
    NameForSystem(name);
    if (!options.withoutStopSignal) InstallStopHandler();
    {
        std::unique_lock<std::mutex> hold(wakeLock);
        wake.wait(hold, [this] { return startGate->Value() <= 0; });
        // The gate opens for Start() and for the destructor alike; this flag tells them apart, and
        // without it the loop is skipped.
        if (!startedByCaller.load(std::memory_order_acquire)) {
            passedGate.store(true, std::memory_order_release);
            wake.notify_all();
            return;
        }
        // Set before passedGate, so a caller released from Start() finds the loop already marked
        // as running.
        running.store(1, std::memory_order_release);
        passedGate.store(true, std::memory_order_release);
        wake.notify_all();
    }
    while (running.load(std::memory_order_acquire) == 1) {
        // Refreshed once a round, so it stands still during a long callback or an idle wait
        // without limit.
        heartbeat->Set(static_cast<long>(xnGetTickCount()));
        HandleBatch();
        if (xnStopPoint::ExitPending()) break;
        xnStopPoint::SetKillable(true);
        // Three ways to spend an idle round: block until a message or stop request, sleep briefly,
        // or call the callback with a null message, which runs again without a pause.
        if (sleepWhenIdle && options.waitForMessages) {
            WaitIdle(-1);
        } else if (sleepWhenIdle) {
            xnSleep(1);
        } else if (callback) {
            callback(userData, nullptr);
        }
        xnStopPoint::SetKillable(false);
        if (xnStopPoint::ExitPending() || stopRequest->Value() > 0) break;
    }
    // A late stop signal must not reach the thread on its way out.
    if (!options.withoutStopSignal) BlockStopSignal();
    // Changing running under wakeLock keeps Stop() from missing the notification between its test
    // and its wait.
    std::lock_guard<std::mutex> hold(wakeLock);
    running.store(0, std::memory_order_release);
    wake.notify_all();
}

void xnThread::Wake() {
    // A waiter that has just found its condition false holds this lock until it sleeps, so a flag
    // set before Wake() is not missed.
    std::lock_guard<std::mutex> hold(wakeLock);
    wake.notify_all();
}

bool xnThread::WaitIdle(int64_t timeoutMs) {
    std::unique_lock<std::mutex> hold(wakeLock);
    waiting.store(true);
    // Pairs with the fence in SendMessage: either the sender sees the waiter, or the waiter
    // sees the message.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The stop request is part of the condition; otherwise a wait without limit would go back to
    // sleep after RequestStop().
    auto ready = [this] { return queue->Count() > 0 || stopRequest->Value() > 0; };
    if (timeoutMs < 0)
        wake.wait(hold, ready);
    else
        wake.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready);
    waiting.store(false);
    // False means that a timeout or a stop request ended the wait with nothing queued.
    return queue->Count() > 0;
}

bool xnThread::WaitForMessage(uint32_t timeoutMs) {
    // Widening keeps the largest timeout, 4294967295, from turning into the negative value that
    // means no limit.
    return WaitIdle(int64_t(timeoutMs));
}

void xnThread::RequestStop() {
    // Set before waking, because the woken thread tests it at once.
    stopRequest->Set(1);
    Wake();
}

void xnThread::HandleBatch() {
    for (int handled = 0; handled < kBatchLimit && queue->Count() > 0; ++handled) {
        MSG* message = static_cast<MSG*>(queue->Pop_Front());
        if (!message) break;
        const uint32_t began = xnGetTickCount();
        if (callback) {
            // The thread is killable only during the callback, so a signal that arrives during the
            // pop or the release is just remembered.
            xnStopPoint::SetKillable(true);
            callback(userData, message);
            xnStopPoint::SetKillable(false);
        }
        // The callback must not keep the pointer, since the pool may hand the block out again.
        messagePool.Release(message);
        if (xnStopPoint::ExitPending()) return;
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 10 is
        // 16.
        if (static_cast<uint32_t>(xnGetTickCount() - began) > kSlowMessageMs) return;
    }
}

void xnThread::Start() {
    // passedGate is not cleared again, so a thread that has been stopped cannot be started a
    // second time.
    if (!created || IsRunning() || passedGate.load(std::memory_order_acquire)) return;
    // Must be set before the gate opens, or Run() would take the opening for destruction and
    // return.
    startedByCaller.store(true, std::memory_order_release);
    std::unique_lock<std::mutex> hold(wakeLock);
    startGate->Set(0);
    wake.notify_all();
    // Returning only once the loop runs lets the caller post messages straight away.
    wake.wait(hold, [this] { return passedGate.load(std::memory_order_acquire); });
}

int xnThread::Stop(uint32_t timeoutMs) {
    if (!IsRunning()) return 0;
    RequestStop();
    if (options.withoutStopSignal) {
        // Nothing ends the thread early: a callback still busy after the timeout finishes, and
        // the loop leaves at its next check.
        std::unique_lock<std::mutex> hold(wakeLock);
        wake.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return !IsRunning(); });
        // After a timeout this makes the loop condition fail once the callback returns.
        running.store(0, std::memory_order_release);
        return 0;
    }
    const uint32_t began = xnGetTickCount();
    while (IsRunning() && static_cast<uint32_t>(xnGetTickCount() - began) < timeoutMs) {
        std::unique_lock<std::mutex> hold(wakeLock);
        wake.wait_for(hold, std::chrono::milliseconds(kStopPollMs),
                      [this] { return !IsRunning(); });
    }
    // Sent even when the loop ended in time. Run() has blocked the signal by then, and the thread
    // id stays valid until the destructor joins.
    const int result = pthread_kill(thread, SIGUSR1);
    // A thread ended by the signal does not reach the end of Run(), so the flag is cleared here.
    running.store(0, std::memory_order_release);
    return result;
}

bool xnThread::SendMessage(uint32_t id, uint32_t first, int32_t second) {
    if (!IsRunning()) return false;
    MSG* message = static_cast<MSG*>(messagePool.Allocate(sizeof(MSG)));
    if (!message) return false;
    // The fields are filled before the push, as the worker may pop the message immediately.
    message->message = id;
    message->wParam = first;
    message->lParam = second;
    queue->Push_Back(message);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // A busy worker needs no wake-up, because it checks the queue again before it waits; this
    // spares the sender the lock.
    if (waiting.load()) Wake();
    return true;
}

int xnThread::MsgCount() const {
    // The queue is null when its creation failed in the constructor.
    return queue ? queue->Count() : 0;
}

void xnThread::SetPriority(int priority) {
    struct sched_param parameter = {};
    parameter.sched_priority = priority;
    pthread_attr_setschedparam(&attributes, &parameter);
}

uint32_t xnThread::Heartbeat() const {
    // The cast undoes the widening in Run(), giving back the tick count stored there.
    return static_cast<uint32_t>(heartbeat->Value());
}
