/*
 * Implements the list as free functions over a plain struct, with nodes and index array taken from
 * malloc. Inserting and deleting first relink the nodes, then refill the index from the links, so
 * index[i] is the node at position i. The cursor moves pass through SetCursor(), which keeps
 * current and currentData in agreement.
 */
#include "util/xnLinkList.h"

#include <cstdlib>

namespace {

const int kIndexGrowth = 100;

void* SetCursor(xnLinkList* list, xnLinkData* node) {
    list->current = node;
    list->currentData = node ? node->data : nullptr;
    return list->currentData;
}

// Keeps the index in list order; false when a larger array cannot be had.
bool RebuildIndex(xnLinkList* list) {
    if (!list->withIndex) return true;
    // An insert adds one node, so a single step of growth is enough: the 101st node raises the
    // capacity from 100 to 200.
    if (list->count > list->indexCapacity) {
        const int capacity = list->indexCapacity + kIndexGrowth;
        auto* larger = static_cast<xnLinkData**>(std::malloc(sizeof(xnLinkData*) * capacity));
        if (!larger) return false;
        // The old entries need no copying, because the loop below refills the array from the
        // links.
        std::free(list->index);
        list->index = larger;
        list->indexCapacity = capacity;
    }
    int i = 0;
    for (xnLinkData* node = list->head; node; node = node->next) list->index[i++] = node;
    return true;
}

// Takes node out of the chain and the count but neither frees it nor touches the cursor or index;
// callers see to those.
void Unlink(xnLinkList* list, xnLinkData* node) {
    if (node->previous) {
        node->previous->next = node->next;
    } else {
        list->head = node->next;
    }
    if (node->next) {
        node->next->previous = node->previous;
    } else {
        list->tail = node->previous;
    }
    --list->count;
}

}  // namespace

xnLinkList* xnLinkAlloc(int withIndex) {
    // The zeroed block is already a valid empty list: null head, tail, cursor and index, and a
    // count of 0.
    auto* list = static_cast<xnLinkList*>(std::calloc(1, sizeof(xnLinkList)));
    if (!list) return nullptr;
    list->withIndex = withIndex;
    if (withIndex) {
        list->index = static_cast<xnLinkData**>(std::malloc(sizeof(xnLinkData*) * kIndexGrowth));
        if (!list->index) {
            std::free(list);
            return nullptr;
        }
        list->indexCapacity = kIndexGrowth;
    }
    return list;
}

void xnLinkFree(xnLinkList* list) {
    if (!list) return;
    xnLinkData* node = list->head;
    while (node) {
        // The successor is read before the node that holds it is freed.
        xnLinkData* next = node->next;
        std::free(node);
        node = next;
    }
    std::free(list->index);
    std::free(list);
}

xnLinkData* xnLinkInsert(xnLinkList* list, void* p, xnLinkListCompare compare) {
    if (!list) return nullptr;
    auto* node = static_cast<xnLinkData*>(std::malloc(sizeof(xnLinkData)));
    if (!node) return nullptr;
    xnLinkData* before = list->head;
    // Passes every node for which compare gives 0, so with a strict "less than" a new entry lands
    // behind its equals.
    if (compare) {
        while (before && compare(p, before->data) == 0) before = before->next;
    }
    node->data = p;
    node->next = before;
    node->previous = before ? before->previous : list->tail;
    if (node->previous) {
        node->previous->next = node;
    } else {
        list->head = node;
    }
    if (before) {
        before->previous = node;
    } else {
        list->tail = node;
    }
    ++list->count;
    if (!RebuildIndex(list)) {
        // The failed rebuild left the old index untouched, so unlinking the node makes list and
        // index agree again. The cursor has not moved yet.
        Unlink(list, node);
        std::free(node);
        return nullptr;
    }
    SetCursor(list, node);
    return node;
}

void xnLinkDelete(xnLinkList* list, xnLinkData* node) {
    if (!list || !node) return;
    Unlink(list, node);
    // The cursor is dropped before the node is freed, otherwise current would point to released
    // memory.
    if (list->current == node) SetCursor(list, nullptr);
    std::free(node);
    RebuildIndex(list);  // shrinking always fits
}

void* xnLinkGotoFirst(xnLinkList* list) {
    return list ? SetCursor(list, list->head) : nullptr;
}

void* xnLinkGotoLast(xnLinkList* list) {
    return list ? SetCursor(list, list->tail) : nullptr;
}

void* xnLinkGotoNext(xnLinkList* list) {
    if (!list || !list->current) return nullptr;
    // Stepping beyond the tail clears the cursor, so a following xnLinkGotoPrev() returns null as
    // well until another call sets a cursor.
    return SetCursor(list, list->current->next);
}

void* xnLinkGotoPrev(xnLinkList* list) {
    if (!list || !list->current) return nullptr;
    return SetCursor(list, list->current->previous);
}

void* xnLinkGoto(xnLinkList* list, int i) {
    // A refused position leaves the cursor where it was, unlike a search in xnLinkFind() that
    // finds nothing.
    if (!list || !list->index || i < 0 || i >= list->count) return nullptr;
    return SetCursor(list, list->index[i]);
}

void* xnLinkFind(xnLinkList* list, xnLinkListPredicate predicate) {
    if (!list || !predicate) return nullptr;
    for (xnLinkData* node = list->head; node; node = node->next) {
        if (predicate(node->data)) return SetCursor(list, node);
    }
    return SetCursor(list, nullptr);
}
