/*
 * Guards a std::deque of pointers with one lock: an operation tests the handle, enters the lock,
 * works on the items and leaves. Count() reads a separate atomic size without the lock, so a path
 * that changes the items must call Recount() before it leaves. Lock() and Unlock() stretch the
 * same lock over several steps of the caller.
 */
#include "util/xnDeque.h"

#include "util/detail/NullHandle.h"

#include <cstdlib>
#include <new>

using tesvo::util::IsNullHandle;

xnDeque* xnDeque::Create() {
    void* memory = std::malloc(sizeof(xnDeque));
    return memory ? new (memory) xnDeque : nullptr;
}

void xnDeque::Free() {
    if (IsNullHandle(this)) return;

    // Create() built the object with placement new in malloc'ed memory, so the destructor runs by
    // hand and free() follows; a delete expression would not match.
    this->~xnDeque();
    std::free(this);
}

int xnDeque::Push_Front(void* p) {
    if (IsNullHandle(this)) return 0;

    lock.Enter();
    items.push_front(p);
    Recount();
    lock.Leave();
    return 0;
}

int xnDeque::Push_Back(void* p) {
    if (IsNullHandle(this)) return 0;

    lock.Enter();
    items.push_back(p);
    Recount();
    lock.Leave();
    return 0;
}

void* xnDeque::Pop_Front() {
    if (IsNullHandle(this)) return nullptr;

    lock.Enter();
    // Stays null for an empty deque, so a caller that stores null pointers cannot tell the two
    // cases apart by the result.
    void* p = nullptr;
    if (!items.empty()) {
        p = items.front();
        items.pop_front();
        Recount();
    }
    lock.Leave();
    return p;
}

void* xnDeque::Pop_Back() {
    if (IsNullHandle(this)) return nullptr;

    lock.Enter();
    void* p = nullptr;
    if (!items.empty()) {
        p = items.back();
        items.pop_back();
        Recount();
    }
    lock.Leave();
    return p;
}

void* xnDeque::GetItem(int i) {
    if (IsNullHandle(this)) return nullptr;

    lock.Enter();
    void* p = (i >= 0 && i < static_cast<int>(items.size())) ? items[i] : nullptr;
    lock.Leave();
    return p;
}

int xnDeque::Insert(int i, void* p) {
    if (IsNullHandle(this)) return 0;

    lock.Enter();
    // The position after the last item is refused too: with 3 items, 0 to 2 insert and 3 stores
    // nothing, so appending needs Push_Back().
    if (i >= 0 && i < static_cast<int>(items.size())) {
        items.insert(items.begin() + i, p);
        Recount();
    }
    lock.Leave();
    return 0;
}

void* xnDeque::Delete(int i) {
    if (IsNullHandle(this)) return nullptr;

    lock.Enter();
    void* p = nullptr;
    if (i >= 0 && i < static_cast<int>(items.size())) {
        p = items[i];
        items.erase(items.begin() + i);
        Recount();
    }
    lock.Leave();
    return p;
}

void xnDeque::Clear() {
    if (IsNullHandle(this)) return;

    lock.Enter();
    items.clear();
    Recount();
    lock.Leave();
}

void xnDeque::ClearAndRelease(bool useFree) {
    if (IsNullHandle(this)) return;

    lock.Enter();
    // Elements are untyped, so no destructor runs. useFree must match how they were allocated, and
    // a pointer held twice would be released twice.
    for (void* p : items) {
        if (!p) continue;
        if (useFree) {
            std::free(p);
        } else {
            ::operator delete(p);
        }
    }
    items.clear();
    Recount();
    lock.Leave();
}

int xnDeque::Lock(const char*, int) {
    if (IsNullHandle(this)) return 0;

    // Returns with the lock held; a result of 1 means the caller owes an Unlock().
    lock.Enter();
    return 1;
}

// A caller may have changed the deque through GetDeque() while holding the lock.
void xnDeque::Unlock() {
    if (IsNullHandle(this)) return;

    Recount();
    lock.Leave();
}
