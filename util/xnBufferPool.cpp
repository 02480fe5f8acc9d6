/*
 * Hands out fixed-size blocks cut from one malloc'd area, with plain malloc behind it. The
 * constructor lists each block in a deque; allocation takes from the back of that list and release
 * returns blocks there. Release needs no size, because the address alone decides between the list
 * and free.
 */
#include "util/xnBufferPool.h"

#include <cstdint>
#include <cstdlib>

#include "util/xnDeque.h"

xnBufferPool::xnBufferPool(int size, int count)
    : blockSize(size > 0 ? size : 0), blockCount(count > 0 ? count : 0) {
    // After an early return storage stays null, so requests go to malloc and Owns answers false.
    freeBlocks = xnDeque::Create();
    if (!freeBlocks || blockSize == 0 || blockCount == 0) return;
    storage = static_cast<char*>(
        std::malloc(static_cast<size_t>(blockSize) * static_cast<size_t>(blockCount)));
    if (!storage) return;
    for (int i = 0; i < blockCount; ++i) {
        freeBlocks->Push_Back(storage + static_cast<size_t>(i) * blockSize);
    }
}

xnBufferPool::~xnBufferPool() {
    if (freeBlocks) freeBlocks->Free();
    std::free(storage);
}

void* xnBufferPool::Allocate(int size) {
    if (size <= 0) return nullptr;
    if (size > blockSize || !storage || !freeBlocks) return std::malloc(size);
    void* block = freeBlocks->Pop_Back();
    return block ? block : std::malloc(size);
}

void xnBufferPool::Release(void* p) {
    if (!p) return;
    if (Owns(p) && freeBlocks) {
        freeBlocks->Push_Back(p);
    } else {
        std::free(p);
    }
}

bool xnBufferPool::AllocateMany(int size, void** out, int n) {
    if (size <= 0 || n <= 0 || !out) return false;
    int taken = 0;
    if (size <= blockSize && storage && freeBlocks) {
        freeBlocks->Lock();
        auto& free = *freeBlocks->GetDeque();
        for (; taken < n && !free.empty(); ++taken) {
            out[taken] = free.back();
            free.pop_back();
        }
        // Unlocks before the malloc loop, whose failure path calls ReleaseMany, which takes the
        // lock itself. With 3 free blocks and n = 5, out[0] to out[2] come from the pool, out[3]
        // and out[4] from malloc.
        freeBlocks->Unlock();
    }
    for (int i = taken; i < n; ++i) {
        out[i] = std::malloc(size_t(size));
        if (out[i]) continue;
        // Gives back the i entries filled so far; their addresses stay in out but must not be
        // used.
        ReleaseMany(out, i);
        return false;
    }
    return true;
}

void xnBufferPool::ReleaseMany(void* const* blocks, int n) {
    if (!blocks || n <= 0) return;
    if (freeBlocks) freeBlocks->Lock();
    for (int i = 0; i < n; ++i) {
        if (!blocks[i]) continue;
        if (Owns(blocks[i]) && freeBlocks)
            freeBlocks->GetDeque()->push_back(blocks[i]);
        else
            std::free(blocks[i]);
    }
    if (freeBlocks) freeBlocks->Unlock();
}

int xnBufferPool::FreeBlocks() const {
    return freeBlocks ? freeBlocks->Count() : 0;
}

bool xnBufferPool::Owns(const void* p) const {
    if (!storage) return false;
    // Testing address >= first before subtracting keeps the unsigned difference from wrapping. An
    // address anywhere inside the area counts, not just a block's start.
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    const uintptr_t first = reinterpret_cast<uintptr_t>(storage);
    return address >= first &&
           address - first < static_cast<size_t>(blockSize) * static_cast<size_t>(blockCount);
}
