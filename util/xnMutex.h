// xnMutex: a condition-variable signal with an owner name. Lock() waits (about one second at
// most) for another thread's Unlock(), records the caller's name as owner and returns; it does
// not by itself keep two threads out of a region.
#pragma once

#include <pthread.h>

#pragma GCC visibility push(default)

class xnMutex {
public:
    xnMutex();
    virtual ~xnMutex();
    xnMutex(const xnMutex&) = delete;
    xnMutex& operator=(const xnMutex&) = delete;

    // Makes the mutex and condition (done by the constructor; again after Destroy()).
    void Create();
    // Wakes one waiter, then dismantles the mutex and condition. Safe to call twice.
    void Destroy();

    // Waits until Unlock() signals or about one second passes; the timeout is not used.
    // Stores name (empty for null) as the owner. Always true.
    [[nodiscard]] bool Lock(const char* name = nullptr, int timeout = 0);
    // Clears the owner and wakes one waiter.
    void Unlock();

    // Copy of the current owner's name, into buffer of size bytes (terminated).
    void GetOwner(char* buffer, int size);

private:
    static const int kOwnerSize = 64;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    char owner[kOwnerSize] = {};
    unsigned long unlockCount = 0;  // tells a real wake-up from a spurious one
    bool created = false;
};

#pragma GCC visibility pop
