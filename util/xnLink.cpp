/*
 * Keeps a doubly linked list whose nodes are taken from and returned to nodePool. Insertions go
 * through NewNode() and LinkBefore(), removals through DeleteObj(node), and these keep head, tail
 * and count in step. Nothing here enters the lock except Lock(), so callers sharing a list must
 * hold it around their calls.
 */
#include "util/xnLink.h"

#include <cstdlib>
#include <new>

namespace {
const int kPoolNodes = 1000;
}  // namespace

xnLink::xnLink() : nodePool(sizeof(tesvo::util::LinkNode), kPoolNodes) {}

xnLink* xnLink::Create() {
    void* memory = std::malloc(sizeof(xnLink));
    return memory ? new (memory) xnLink : nullptr;
}

void xnLink::Free() {
    while (head) DeleteObj(head);
    this->~xnLink();
    std::free(this);
}

tesvo::util::LinkNode* xnLink::NewNode(void* p) {
    auto* node =
        static_cast<tesvo::util::LinkNode*>(nodePool.Allocate(sizeof(tesvo::util::LinkNode)));
    // Sets all three fields, so a node starts without links whatever its memory held before.
    if (node) *node = tesvo::util::LinkNode{nullptr, nullptr, p};
    return node;
}

void xnLink::LinkBefore(tesvo::util::LinkNode* node, tesvo::util::LinkNode* before) {
    node->next = before;
    // A null before means the tail: the old tail becomes the predecessor, or null in an empty
    // list, where node becomes both head and tail.
    node->previous = before ? before->previous : tail;
    if (node->previous) {
        node->previous->next = node;
    } else {
        head = node;
    }
    if (before) {
        before->previous = node;
    } else {
        tail = node;
    }
    ++count;
}

void xnLink::Push(void* p) {
    if (tesvo::util::LinkNode* node = NewNode(p)) LinkBefore(node, nullptr);
}

void* xnLink::Pop() {
    if (!head) return nullptr;
    // The data is read first because DeleteObj() hands the node back to the pool.
    void* p = head->data;
    DeleteObj(head);
    return p;
}

tesvo::util::LinkNode* xnLink::InsertObj(void* p, xnLinkCompare compare) {
    tesvo::util::LinkNode* node = NewNode(p);
    if (!node) return nullptr;
    // With a strict "less than" compare, equal entries keep their order of arrival: a new 3 in 1,
    // 3, 5 lands before the 5.
    tesvo::util::LinkNode* before = head;
    if (compare) {
        while (before && compare(p, before->data) == 0) before = before->next;
    }
    LinkBefore(node, before);
    return node;
}

void xnLink::DeleteObj(tesvo::util::LinkNode* node) {
    if (!node) return;
    if (node->previous) {
        node->previous->next = node->next;
    } else {
        head = node->next;
    }
    if (node->next) {
        node->next->previous = node->previous;
    } else {
        tail = node->previous;
    }
    --count;
    nodePool.Release(node);
}

void xnLink::DeleteObj(void* p) {
    for (tesvo::util::LinkNode* node = head; node; node = node->next) {
        if (node->data == p) {
            // The walk must end here, since the released node's next pointer may no longer be
            // read.
            DeleteObj(node);
            return;
        }
    }
}

int xnLink::Lock(const char*, int) {
    lock.Enter();
    return 1;
}

void xnLink::Unlock() {
    lock.Leave();
}
