// Where an xnThread's stop signal may end its thread. The signal ends the thread at once only
// while the thread is killable (in its callback or idle sleep) and holds none of the library's
// locks; arriving elsewhere, it is remembered: the thread then ends as soon as it releases its
// last lock while killable, or its loop leaves at the next check. Every lock of the library
// brackets its held region with LockTaken/LockReleased. All state is per thread.
#pragma once

#pragma GCC visibility push(default)

namespace xnStopPoint {

void LockTaken();
void LockReleased();
void SetKillable(bool killable);
bool ExitPending();
// The body of the stop signal's handler.
void OnStopSignal();

}  // namespace xnStopPoint

#pragma GCC visibility pop
