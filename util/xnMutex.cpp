/*
 * Implements a signal on a condition variable whose pthread mutex is held only inside a call, not
 * between Lock() and Unlock(). Unlock() raises unlockCount and signals; a waiter in Lock()
 * compares that count to tell a real signal from a spurious wake-up. Each hold of the mutex is
 * bracketed by xnStopPoint calls, so a stop signal cannot end a thread that owns it.
 */
#include "util/xnMutex.h"

#include <time.h>

#include "util/xnStopPoint.h"
#include "util/xnString.h"

xnMutex::xnMutex() {
    Create();
}

xnMutex::~xnMutex() {
    Destroy();
}

void xnMutex::Create() {
    if (created) return;
    pthread_mutex_init(&mutex, nullptr);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // The deadline must not move when the wall clock is set.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition, &attributes);
    pthread_condattr_destroy(&attributes);
    owner[0] = '\0';
    created = true;
}

void xnMutex::Destroy() {
    if (!created) return;
    xnStopPoint::LockTaken();
    pthread_mutex_lock(&mutex);
    pthread_cond_signal(&condition);
    pthread_mutex_unlock(&mutex);
    xnStopPoint::LockReleased();
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
    created = false;
}

bool xnMutex::Lock(const char* name, int /*timeout*/) {
    if (!created) return true;
    struct timespec deadline;
    // This must be the clock Create() gave the condition, because the wait compares an absolute
    // deadline with it.
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += 1;
    xnStopPoint::LockTaken();
    pthread_mutex_lock(&mutex);
    // Read under the mutex, so an Unlock() that came earlier does not count: the wait is for the
    // next one.
    const unsigned long seen = unlockCount;
    int waited = 0;
    while (unlockCount == seen && waited == 0) {
        waited = pthread_cond_timedwait(&condition, &mutex, &deadline);
    }
    xnStrcpy(owner, kOwnerSize, name ? name : "");
    pthread_mutex_unlock(&mutex);
    xnStopPoint::LockReleased();
    return true;
}

void xnMutex::Unlock() {
    if (!created) return;
    xnStopPoint::LockTaken();
    pthread_mutex_lock(&mutex);
    owner[0] = '\0';
    ++unlockCount;
    pthread_cond_signal(&condition);
    pthread_mutex_unlock(&mutex);
    xnStopPoint::LockReleased();
}

void xnMutex::GetOwner(char* buffer, int size) {
    if (!created) {
        xnStrcpy(buffer, size, "");
        return;
    }
    xnStopPoint::LockTaken();
    pthread_mutex_lock(&mutex);
    xnStrcpy(buffer, size, owner);
    pthread_mutex_unlock(&mutex);
    xnStopPoint::LockReleased();
}
