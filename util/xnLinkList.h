// xnLinkList: a C-style doubly linked list of untyped pointers with a cursor and, optionally,
// an index array for constant-time positional access (rebuilt on every insert and delete).
// No locking. The data pointers stay the caller's; xnLinkFree frees only the list's own memory.
#pragma once

#pragma GCC visibility push(default)

struct xnLinkData {
    xnLinkData* next;
    xnLinkData* previous;
    void* data;
};

struct xnLinkList {
    xnLinkData* head;
    xnLinkData* tail;
    xnLinkData* current;  // the cursor
    void* currentData;    // the cursor's data (null without a cursor)
    int count;
    int withIndex;
    xnLinkData** index;  // null without index
    int indexCapacity;
};

// Nonzero when p belongs before the node data nodeData.
typedef int (*xnLinkListCompare)(void* p, void* nodeData);
// Nonzero for the data being looked for.
typedef int (*xnLinkListPredicate)(void* data);

// A new empty list (with an index array of 100 entries when withIndex is nonzero), or null.
[[nodiscard]] xnLinkList* xnLinkAlloc(int withIndex);
void xnLinkFree(xnLinkList* list);
// Places p as xnLink::InsertObj does; the new node becomes the cursor. Null when no memory.
[[nodiscard]] xnLinkData* xnLinkInsert(xnLinkList* list, void* p, xnLinkListCompare compare);
// Unlinks and frees node; when it was the cursor, the list is left without a cursor.
void xnLinkDelete(xnLinkList* list, xnLinkData* node);
// Cursor moves; each returns the new cursor's data, null past either end.
void* xnLinkGotoFirst(xnLinkList* list);
void* xnLinkGotoLast(xnLinkList* list);
void* xnLinkGotoNext(xnLinkList* list);
void* xnLinkGotoPrev(xnLinkList* list);
// The cursor to position i through the index; null without index or for i out of range.
void* xnLinkGoto(xnLinkList* list, int i);
// The cursor to the first node whose data satisfies predicate; null (and no cursor) if none.
void* xnLinkFind(xnLinkList* list, xnLinkListPredicate predicate);

#pragma GCC visibility pop
