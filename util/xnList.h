// xnList: a growable array of untyped pointers (capacity 8 at first, growing by 100 entries).
// No operation locks by itself: callers that share a list bracket their use with Lock/Unlock.
// The list never owns its elements. Handles come from Create() and are given back with Free().
// A handle that may be null goes through the static forms (xnList::Count(handle)): through a
// null one each does nothing and returns 0, null, false or -1. A member call needs a live
// handle: through a null pointer it has no meaning in C++ (the undefined-behaviour sanitizer
// reports it where it is made), though the members still do nothing then.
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

    // The operations through a handle that may be null.
    static void Free(xnList* l) {
        if (l) l->Free();
    }
    [[nodiscard]] static int Add(xnList* l, void* p) { return l ? l->Add(p) : -1; }
    [[nodiscard]] static int Insert(xnList* l, int i, void* p) { return l ? l->Insert(i, p) : -1; }
    static void* Delete(xnList* l, int i) { return l ? l->Delete(i) : nullptr; }
    static int Remove(xnList* l, void* p, xnListCompare compare = nullptr) {
        return l ? l->Remove(p, compare) : -1;
    }
    [[nodiscard]] static bool Exchange(xnList* l, int i, int j) {
        return l ? l->Exchange(i, j) : false;
    }
    static int IndexOf(const xnList* l, void* p) { return l ? l->IndexOf(p) : -1; }
    static void Clear(xnList* l) {
        if (l) l->Clear();
    }
    static void Pack(xnList* l) {
        if (l) l->Pack();
    }
    static void Sort(xnList* l, xnListCompare compare) {
        if (l) l->Sort(compare);
    }
    static void** Find(xnList* l, const void* p, xnListCompare compare, int* index = nullptr) {
        if (l) return l->Find(p, compare, index);
        if (index) *index = -1;
        return nullptr;
    }
    static void** Search(xnList* l, const void* p, xnListCompare compare, int* index = nullptr) {
        if (l) return l->Search(p, compare, index);
        if (index) *index = -1;
        return nullptr;
    }
    static int Count(const xnList* l) { return l ? l->Count() : 0; }
    static int Capacity(const xnList* l) { return l ? l->Capacity() : 0; }
    static bool IsSorted(const xnList* l) { return l ? l->IsSorted() : false; }
    static void* Get(const xnList* l, int i) { return l ? l->Get(i) : nullptr; }
    static void** Items(xnList* l) { return l ? l->Items() : nullptr; }
    static int Lock(xnList* l) { return l ? l->Lock() : 0; }
    static void Unlock(xnList* l) {
        if (l) l->Unlock();
    }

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
