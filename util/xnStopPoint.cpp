#include "util/xnStopPoint.h"

#include <pthread.h>
#include <signal.h>

namespace {
thread_local volatile sig_atomic_t t_locksHeld = 0;
thread_local volatile sig_atomic_t t_killable = 0;
thread_local volatile sig_atomic_t t_exitPending = 0;
}  // namespace

namespace xnStopPoint {

// Counted before the lock is taken, so a signal in between sees a held lock and waits.
void LockTaken() {
    t_locksHeld = t_locksHeld + 1;
}

void LockReleased() {
    t_locksHeld = t_locksHeld - 1;
    if (t_locksHeld == 0 && t_exitPending && t_killable) pthread_exit(nullptr);
}

void SetKillable(bool killable) {
    t_killable = killable ? 1 : 0;
}

bool ExitPending() {
    return t_exitPending != 0;
}

void OnStopSignal() {
    if (t_killable && t_locksHeld == 0) pthread_exit(nullptr);
    t_exitPending = 1;
}

}  // namespace xnStopPoint
