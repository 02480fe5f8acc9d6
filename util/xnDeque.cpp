#include "util/xnDeque.h"

#include <cstdlib>
#include <new>

xnDeque* xnDeque::Create() {
    void* memory = std::malloc(sizeof(xnDeque));
    return memory ? new (memory) xnDeque : nullptr;
}

void xnDeque::Free() {
    this->~xnDeque();
    std::free(this);
}

int xnDeque::Push_Front(void* p) {
    lock.Enter();
    items.push_front(p);
    Recount();
    lock.Leave();
    return 0;
}

int xnDeque::Push_Back(void* p) {
    lock.Enter();
    items.push_back(p);
    Recount();
    lock.Leave();
    return 0;
}

void* xnDeque::Pop_Front() {
    lock.Enter();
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
    lock.Enter();
    void* p = (i >= 0 && i < static_cast<int>(items.size())) ? items[i] : nullptr;
    lock.Leave();
    return p;
}

int xnDeque::Insert(int i, void* p) {
    lock.Enter();
    if (i >= 0 && i < static_cast<int>(items.size())) {
        items.insert(items.begin() + i, p);
        Recount();
    }
    lock.Leave();
    return 0;
}

void* xnDeque::Delete(int i) {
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
    lock.Enter();
    items.clear();
    Recount();
    lock.Leave();
}

void xnDeque::ClearAndRelease(bool useFree) {
    lock.Enter();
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
    lock.Enter();
    return 1;
}

// A caller may have changed the deque through GetDeque() while holding the lock.
void xnDeque::Unlock() {
    Recount();
    lock.Leave();
}
