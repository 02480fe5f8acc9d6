// xnList: a growable array of untyped pointers (capacity 8 at first, growing by 100 entries).
// No operation locks by itself: callers that share a list bracket their use with Lock/Unlock.
// The list never owns its elements. Handles come from Create() and are given back with Free().
// Through a null handle every operation does nothing and returns 0, null, false or -1.
// Compare functions get pointers to the slots, as qsort/bsearch do.
#pragma once

#include "util/detail/NullHandle.h"
#include "util/xnCritical.h"

#pragma GCC visibility push(default)

typedef int (*xnListCompare)(const void*, const void*);

class xnList {
public:
    [[nodiscard]] static xnList* Create();
    // Releases the array, the lock and the handle; elements are not released.
    void Free();

    // Appends p; the new index, or -1 when the array cannot grow.
    [[nodiscard]] int Add(void* p);
    // Puts p at position i (appends when i is at or past the end); -1 for i < 0.
    [[nodiscard]] int Insert(int i, void* p);
    // Removes position i and returns its element, or null when i is out of range.
    void* Delete(int i);
    // Deletes p, found by binary search with compare(&p, &slot) when a compare is given and the
    // list is sorted, else by identity. Its former index, or -1.
    int Remove(void* p, xnListCompare compare = nullptr);
    // Swaps the elements at i and j, both clamped into range; false for an empty list.
    [[nodiscard]] bool Exchange(int i, int j);
    // First index holding p (identity), or -1.
    int IndexOf(void* p) const;
    void Clear() {
        if (!tesvo::util::IsNullHandle(this)) count = 0;
    }
    // Removes every null element.
    void Pack();
    // qsort with compare; marks the list sorted until the next change of order.
    void Sort(xnListCompare compare);
    // The first slot with compare(p, &slot) == 0 and its index (null and -1 when none).
    void** Find(const void* p, xnListCompare compare, int* index = nullptr);
    // As Find, but a binary search when the list is sorted.
    void** Search(const void* p, xnListCompare compare, int* index = nullptr);

    int Count() const { return tesvo::util::IsNullHandle(this) ? 0 : count; }
    int Capacity() const { return tesvo::util::IsNullHandle(this) ? 0 : capacity; }
    bool IsSorted() const { return !tesvo::util::IsNullHandle(this) && sorted != 0; }
    // The element at i, or null when out of range.
    void* Get(int i) const {
        return !tesvo::util::IsNullHandle(this) && i >= 0 && i < count ? items[i] : nullptr;
    }
    void** Items() { return tesvo::util::IsNullHandle(this) ? nullptr : items; }

    int Lock(const char* name = nullptr, int timeout = 0);
    void Unlock();

private:
    xnList() = default;
    ~xnList() = default;
    bool Grow();

    int capacity = 0;
    int count = 0;
    void** items = nullptr;
    unsigned char sorted = 0;
    xnCritical lock;
};

#pragma GCC visibility pop
