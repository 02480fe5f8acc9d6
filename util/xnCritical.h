// xnCritical: a plain (non-recursive) POSIX mutex. A thread must not Enter it twice.
#pragma once

#include <pthread.h>

#pragma GCC visibility push(default)

class xnCritical {
public:
    xnCritical();
    virtual ~xnCritical();
    xnCritical(const xnCritical&) = delete;
    xnCritical& operator=(const xnCritical&) = delete;

    void Enter();
    void Leave();

private:
    pthread_mutex_t mutex;
};

#pragma GCC visibility pop
