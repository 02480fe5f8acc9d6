/*
 * Set() and Add() write under one lock, so the separate load and store in Add() cannot lose
 * another thread's update.
 */
#include "util/xnLockVal.h"

void xnLockVal::Set(long v) {
    lock.Enter();
    value.store(v, std::memory_order_release);
    lock.Leave();
}

xnLockVal& xnLockVal::operator=(long v) {
    Set(v);
    return *this;
}

long xnLockVal::Add(long d) {
    lock.Enter();
    const long result = value.load(std::memory_order_relaxed) + d;
    value.store(result, std::memory_order_release);
    lock.Leave();
    return result;
}
