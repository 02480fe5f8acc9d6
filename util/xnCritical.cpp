/*
 * Calls xnStopPoint before waiting for the mutex and again after releasing it, so the two calls
 * enclose the whole hold.
 */
#include "util/xnCritical.h"

#include "util/xnStopPoint.h"

xnCritical::xnCritical() {
    pthread_mutex_init(&mutex, nullptr);
}

xnCritical::~xnCritical() {
    pthread_mutex_destroy(&mutex);
}

void xnCritical::Enter() {
    xnStopPoint::LockTaken();
    pthread_mutex_lock(&mutex);
}

void xnCritical::Leave() {
    pthread_mutex_unlock(&mutex);
    xnStopPoint::LockReleased();
}
