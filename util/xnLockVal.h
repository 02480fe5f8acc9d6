// xnLockVal: a signed long whose writes are serialised by its own lock. Value() reads without
// taking the lock (the value is atomic, so a reader never sees a torn or racy word).
#pragma once

#include <atomic>

#include "util/xnCritical.h"

#pragma GCC visibility push(default)

class xnLockVal {
public:
    xnLockVal() : value(0) {}
    explicit xnLockVal(long initial) : value(initial) {}
    virtual ~xnLockVal() = default;
    xnLockVal(const xnLockVal&) = delete;
    xnLockVal& operator=(const xnLockVal&) = delete;

    long Value() const { return value.load(std::memory_order_acquire); }
    void Set(long v);
    xnLockVal& operator=(long v);
    // Adds d and returns the new value.
    long Add(long d);

private:
    std::atomic<long> value;
    xnCritical lock;
};

#pragma GCC visibility pop
