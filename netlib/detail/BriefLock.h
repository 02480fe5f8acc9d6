// A mutex for state that two busy threads each hold for a few microseconds at a time (a
// channel's send thread and the thread that files its acknowledgements). A thread that finds it
// taken tries again for a while before it sleeps: on a virtual machine, sleeping and being
// woken again costs tens of microseconds, several times the usual wait, and the waking costs
// the holder as much. The spin is bounded, so a holder that was preempted costs at most that.
#pragma once

#include <pthread.h>

namespace tesvo::netlib {

class BriefLock {
public:
    BriefLock();
    ~BriefLock();
    BriefLock(const BriefLock&) = delete;
    BriefLock& operator=(const BriefLock&) = delete;

    void Enter();
    void Leave();

private:
    static void Pause();

    pthread_mutex_t mutex_;
};

}  // namespace tesvo::netlib
