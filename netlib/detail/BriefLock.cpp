#include "netlib/detail/BriefLock.h"

#include "util/xnStopPoint.h"

namespace tesvo::netlib {

namespace {

// Tries before sleeping: each is a look at the lock and a pause, some 20-40 ns, so the spin
// outlasts a channel's hold for a run of frames and stays short of a millisecond's tenth.
const int kSpinTries = 3000;

}  // namespace

BriefLock::BriefLock() {
    pthread_mutex_init(&mutex_, nullptr);
}

BriefLock::~BriefLock() {
    pthread_mutex_destroy(&mutex_);
}

void BriefLock::Enter() {
    // Like xnCritical: a thread holding it is not ended by a stop signal.
    xnStopPoint::LockTaken();
    for (int i = 0; i < kSpinTries; ++i) {
        if (pthread_mutex_trylock(&mutex_) == 0) return;
        Pause();
    }
    pthread_mutex_lock(&mutex_);
}

void BriefLock::Leave() {
    pthread_mutex_unlock(&mutex_);
    xnStopPoint::LockReleased();
}

void BriefLock::Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace tesvo::netlib
