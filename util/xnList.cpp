/*
 * Manages a malloc'ed array of pointers that Add() extends through Grow(), with the other
 * operations shifting or swapping entries in place. The sorted flag links the rest: Sort() sets
 * it, Add(), Insert() and Exchange() clear it, and Remove() and Search() use it to choose between
 * a binary and a linear search. Binary searches therefore need a compare that agrees with the one
 * given to Sort().
 */
#include "util/xnList.h"

#include "util/detail/NullHandle.h"

#include <cstdlib>
#include <cstring>
#include <new>

using tesvo::util::IsNullHandle;

namespace {
const int kInitialCapacity = 8;
const int kGrowth = 100;
}  // namespace

xnList* xnList::Create() {
    void* memory = std::malloc(sizeof(xnList));
    if (!memory) return nullptr;
    xnList* list = new (memory) xnList;
    list->items = static_cast<void**>(std::malloc(sizeof(void*) * kInitialCapacity));
    if (!list->items) {
        // Free() copes with this half-built list, as items is still null and free() accepts null.
        list->Free();
        return nullptr;
    }
    list->capacity = kInitialCapacity;
    return list;
}

void xnList::Free() {
    if (IsNullHandle(this)) return;

    std::free(items);
    this->~xnList();
    std::free(this);
}

bool xnList::Grow() {
    void** larger = static_cast<void**>(std::malloc(sizeof(void*) * (capacity + kGrowth)));
    if (!larger) return false;
    if (count > 0) std::memcpy(larger, items, sizeof(void*) * count);
    // Slot pointers obtained earlier from Items(), Find() or Search() become invalid here.
    std::free(items);
    items = larger;
    capacity += kGrowth;
    return true;
}

int xnList::Add(void* p) {
    if (IsNullHandle(this)) return -1;

    // Grows while one slot is still free: at capacity 8 the eighth Add() finds count 7 and raises
    // the capacity to 108.
    if (count + 1 >= capacity && !Grow()) return -1;
    items[count] = p;
    sorted = 0;
    return count++;
}

int xnList::Insert(int i, void* p) {
    if (IsNullHandle(this)) return -1;

    if (i < 0) return -1;
    const int oldCount = count;
    // Appending first secures the room and clears sorted. Inserting p at 1 in a, b, c gives a, b,
    // c, p; the move makes it a, b, b, c, and the store a, p, b, c.
    const int added = Add(p);
    if (added < 0 || i >= oldCount) return added;
    std::memmove(items + i + 1, items + i, sizeof(void*) * (oldCount - i));
    items[i] = p;
    return i;
}

void* xnList::Delete(int i) {
    if (IsNullHandle(this)) return nullptr;

    if (i < 0 || i >= count) return nullptr;
    void* p = items[i];
    // Closing the gap keeps the order, so sorted may stay set. For the last element the move
    // covers 0 bytes.
    std::memmove(items + i, items + i + 1, sizeof(void*) * (count - i - 1));
    --count;
    return p;
}

int xnList::Remove(void* p, xnListCompare compare) {
    if (IsNullHandle(this)) return -1;

    int index = -1;
    if (compare && sorted) {
        // compare expects addresses of slots, hence &p. Among equal entries bsearch may pick any
        // one, not necessarily the first.
        void** slot = static_cast<void**>(std::bsearch(&p, items, count, sizeof(void*), compare));
        if (slot) index = static_cast<int>(slot - items);
    } else {
        index = IndexOf(p);
    }
    if (index >= 0) Delete(index);
    return index;
}

bool xnList::Exchange(int i, int j) {
    if (IsNullHandle(this)) return false;

    if (count <= 0) return false;
    // Needs count above 0, or the upper bound would be -1. With 3 elements, -1 and 9 become 0 and
    // 2.
    auto clamp = [this](int k) { return k < 0 ? 0 : (k >= count ? count - 1 : k); };
    i = clamp(i);
    j = clamp(j);
    if (i != j) {
        void* held = items[i];
        items[i] = items[j];
        items[j] = held;
    }
    sorted = 0;
    return true;
}

int xnList::IndexOf(void* p) const {
    if (IsNullHandle(this)) return -1;

    for (int i = 0; i < count; ++i) {
        if (items[i] == p) return i;
    }
    return -1;
}

void xnList::Pack() {
    if (IsNullHandle(this)) return;

    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // kept never passes i, so no unread entry is overwritten: a, null, b becomes a, b with the
        // order unchanged.
        if (items[i]) items[kept++] = items[i];
    }
    count = kept;
}

void xnList::Sort(xnListCompare compare) {
    if (IsNullHandle(this)) return;

    if (!compare) return;
    if (count > 1) std::qsort(items, count, sizeof(void*), compare);
    sorted = 1;
}

void** xnList::Find(const void* p, xnListCompare compare, int* index) {
    if (IsNullHandle(this)) {
        if (index) *index = -1;
        return nullptr;
    }

    if (index) *index = -1;
    if (!compare) return nullptr;
    for (int i = 0; i < count; ++i) {
        if (compare(p, &items[i]) == 0) {
            if (index) *index = i;
            return &items[i];
        }
    }
    return nullptr;
}

void** xnList::Search(const void* p, xnListCompare compare, int* index) {
    if (IsNullHandle(this)) {
        if (index) *index = -1;
        return nullptr;
    }

    if (!sorted || !compare) return Find(p, compare, index);
    if (index) *index = -1;
    // p goes to compare as it is, so it must have the form of a slot address, whereas Remove()
    // takes the element itself. With duplicates the hit may differ from Find()'s first match.
    void** slot = static_cast<void**>(std::bsearch(p, items, count, sizeof(void*), compare));
    if (slot && index) *index = static_cast<int>(slot - items);
    return slot;
}

int xnList::Lock(const char*, int) {
    if (IsNullHandle(this)) return 0;

    lock.Enter();
    return 1;
}

void xnList::Unlock() {
    if (IsNullHandle(this)) return;

    lock.Leave();
}
