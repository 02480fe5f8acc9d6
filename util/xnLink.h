// xnLink: a doubly linked list of untyped pointers whose nodes come from its own pool of 1000
// node blocks (plain allocations once the pool runs out). No operation locks by itself:
// callers that share a list bracket their use with Lock/Unlock. The data pointers stay the
// caller's. Handles come from Create() and are given back with Free().
// Operations are members, so a handle must not be null (check what Create() returns).
#pragma once

#include "util/xnBufferPool.h"
#include "util/xnCritical.h"

#pragma GCC visibility push(default)

namespace tesvo::util {

// One node of an xnLink: 12 bytes on a 32-bit system, taken from the list's pool.
struct LinkNode {
    LinkNode* next;
    LinkNode* previous;
    void* data;
};

}  // namespace tesvo::util

// Nonzero when p belongs before the node data nodeData.
typedef int (*xnLinkCompare)(void* p, void* nodeData);

class xnLink {
public:
    [[nodiscard]] static xnLink* Create();
    // Gives every node back, destroys the pool and the lock, frees the handle.
    void Free();

    // Appends p at the tail.
    void Push(void* p);
    // Removes the head node and returns its data; null when empty.
    void* Pop();
    // Without compare, inserts at the head; with compare, before the first node for which
    // compare(p, node data) is nonzero, else at the tail. The new node, or null.
    tesvo::util::LinkNode* InsertObj(void* p, xnLinkCompare compare = nullptr);
    // Unlinks node (which must belong to this list) and gives it back to the pool.
    void DeleteObj(tesvo::util::LinkNode* node);
    // Unlinks the first node holding p, if any.
    void DeleteObj(void* p);

    tesvo::util::LinkNode* Head() const { return head; }
    tesvo::util::LinkNode* Tail() const { return tail; }
    int Count() const { return count; }

    int Lock(const char* name = nullptr, int timeout = 0);
    void Unlock();

private:
    xnLink();
    ~xnLink() = default;
    tesvo::util::LinkNode* NewNode(void* p);
    void LinkBefore(tesvo::util::LinkNode* node,
                    tesvo::util::LinkNode* before);  // before == null: at the tail

    tesvo::util::LinkNode* head = nullptr;
    tesvo::util::LinkNode* tail = nullptr;
    int count = 0;
    xnBufferPool nodePool;
    xnCritical lock;
};

#pragma GCC visibility pop
