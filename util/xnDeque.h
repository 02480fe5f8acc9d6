// xnDeque: a double-ended queue of untyped pointers behind its own lock. Every operation but
// Count() takes the lock for its duration. The deque never owns its elements unless
// ClearAndRelease is called. Handles come from Create() and are given back with Free().
// A handle that may be null goes through the static forms (xnDeque::Count(handle)): through a
// null one each does nothing and returns 0 or null (Lock: 0). A member call needs a live
// handle: through a null pointer it has no meaning in C++ (the undefined-behaviour sanitizer
// reports it where it is made), though the members still do nothing then.
#pragma once

#include <atomic>
#include <deque>

#include "util/detail/NullHandle.h"
#include "util/xnCritical.h"

#pragma GCC visibility push(default)

class xnDeque {
public:
    [[nodiscard]] static xnDeque* Create();
    // Destroys the storage and the lock and frees the handle; elements are not released.
    void Free();

    int Push_Front(void* p);
    int Push_Back(void* p);
    // Null when empty.
    void* Pop_Front();
    void* Pop_Back();
    // Null when i is outside 0 .. count - 1.
    void* GetItem(int i);
    // Inserts before position i when i is within 0 .. count - 1; otherwise stores nothing.
    int Insert(int i, void* p);
    // Removes and returns the element at i, or null.
    void* Delete(int i);
    // Does not lock.
    int Count() const {
        return tesvo::util::IsNullHandle(this) ? 0 : count.load(std::memory_order_acquire);
    }
    // Removes all elements without releasing them.
    void Clear();
    // Releases every non-null element (free() when useFree, else operator delete), then clears.
    void ClearAndRelease(bool useFree);

    // Brackets a walk of GetDeque(); both arguments are ignored. The lock is not recursive:
    // call no other operation of this deque (but Count) between Lock and Unlock.
    int Lock(const char* name = nullptr, int timeout = 0);
    void Unlock();
    // Null through a null handle.
    std::deque<void*>* GetDeque() { return tesvo::util::IsNullHandle(this) ? nullptr : &items; }

    // The operations through a handle that may be null.
    static void Free(xnDeque* d) {
        if (d) d->Free();
    }
    static int Push_Front(xnDeque* d, void* p) { return d ? d->Push_Front(p) : 0; }
    static int Push_Back(xnDeque* d, void* p) { return d ? d->Push_Back(p) : 0; }
    static void* Pop_Front(xnDeque* d) { return d ? d->Pop_Front() : nullptr; }
    static void* Pop_Back(xnDeque* d) { return d ? d->Pop_Back() : nullptr; }
    static void* GetItem(xnDeque* d, int i) { return d ? d->GetItem(i) : nullptr; }
    static int Insert(xnDeque* d, int i, void* p) { return d ? d->Insert(i, p) : 0; }
    static void* Delete(xnDeque* d, int i) { return d ? d->Delete(i) : nullptr; }
    static int Count(const xnDeque* d) { return d ? d->Count() : 0; }
    static void Clear(xnDeque* d) {
        if (d) d->Clear();
    }
    static void ClearAndRelease(xnDeque* d, bool useFree) {
        if (d) d->ClearAndRelease(useFree);
    }
    static int Lock(xnDeque* d) { return d ? d->Lock() : 0; }
    static void Unlock(xnDeque* d) {
        if (d) d->Unlock();
    }
    static std::deque<void*>* GetDeque(xnDeque* d) { return d ? d->GetDeque() : nullptr; }

private:
    xnDeque() = default;
    ~xnDeque() = default;
    void Recount() { count.store(static_cast<int>(items.size()), std::memory_order_release); }

    std::deque<void*> items;
    std::atomic<int> count{0};
    xnCritical lock;
};

#pragma GCC visibility pop
