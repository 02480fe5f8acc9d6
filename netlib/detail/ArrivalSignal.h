// "Something may be waiting in a queue", as a descriptor a program can poll and a wait with a
// time-out. The queue's filler calls Raise after adding; a reader that finds the queue empty
// calls Clear and looks once more before it waits. Raise happens after the add, so no arrival
// is missed; at worst a reader wakes once for an item another reader took.
// Nothing is made, and Raise costs one atomic load, until a descriptor or a wait is asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tesvo::netlib {

class ArrivalSignal {
public:
    ArrivalSignal() = default;
    ~ArrivalSignal();
    ArrivalSignal(const ArrivalSignal&) = delete;
    ArrivalSignal& operator=(const ArrivalSignal&) = delete;

    // The descriptor (an eventfd, readable while raised), made on first use; -1 when the
    // system gives none. Owned here, closed by the destructor.
    int Descriptor();
    // After the filler added to the queue. Any thread.
    void Raise();
    // Before a reader looks again at a queue it found empty; false (nothing to do, no second
    // look needed) while no descriptor exists. Any thread.
    bool Clear();
    // Waits until raised, at most timeoutMs; false when the time ran out (or no descriptor).
    bool Wait(uint32_t timeoutMs);

private:
    std::mutex makeLock_;
    std::atomic<int> fd_{-1};
    std::atomic<bool> raised_{false};  // written to the descriptor since the last Clear
};

}  // namespace tesvo::netlib
