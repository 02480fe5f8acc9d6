// xnLink: a doubly linked list of untyped pointers whose nodes come from its own pool of 1000
// node blocks (plain allocations once the pool runs out). No operation locks by itself:
// callers that share a list bracket their use with Lock/Unlock. The data pointers stay the
// caller's. Handles come from Create() and are given back with Free().
// Operations are members, so a handle must not be null (check what Create() returns).
#pragma once

#include "util/xnBufferPool.h"
#include "util/xnCritical.h"

struct xnLinkNode {
    xnLinkNode* next;
    xnLinkNode* previous;
    void* data;
};

// Nonzero when p belongs before the node data nodeData.
typedef int (*xnLinkCompare)(void* p, void* nodeData);

class xnLink {
public:
    static xnLink* Create();
    // Gives every node back, destroys the pool and the lock, frees the handle.
    void Free();

    // Appends p at the tail.
    void Push(void* p);
    // Removes the head node and returns its data; null when empty.
    void* Pop();
    // Without compare, inserts at the head; with compare, before the first node for which
    // compare(p, node data) is nonzero, else at the tail. The new node, or null.
    xnLinkNode* InsertObj(void* p, xnLinkCompare compare = nullptr);
    // Unlinks node (which must belong to this list) and gives it back to the pool.
    void DeleteObj(xnLinkNode* node);
    // Unlinks the first node holding p, if any.
    void DeleteObj(void* p);

    xnLinkNode* Head() const { return head; }
    xnLinkNode* Tail() const { return tail; }
    int Count() const { return count; }

    int Lock(const char* name = nullptr, int timeout = 0);
    void Unlock();

private:
    xnLink();
    ~xnLink() = default;
    xnLinkNode* NewNode(void* p);
    void LinkBefore(xnLinkNode* node, xnLinkNode* before);  // before == null: at the tail

    xnLinkNode* head = nullptr;
    xnLinkNode* tail = nullptr;
    int count = 0;
    xnBufferPool nodePool;
    xnCritical lock;
};
