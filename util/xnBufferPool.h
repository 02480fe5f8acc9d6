// xnBufferPool: fixed-size blocks cut from one allocation, handed out last-released-first in
// constant time. Requests larger than a block, or made while every block is out, fall back to
// malloc; Release tells the two apart by address. Every call is thread-safe.
// Blocks are not cleared. Blocks still out when the pool is destroyed become invalid.
#pragma once

#include <cstddef>

#pragma GCC visibility push(default)

class xnDeque;

class xnBufferPool {
public:
    xnBufferPool(int blockSize, int blockCount);
    virtual ~xnBufferPool();
    xnBufferPool(const xnBufferPool&) = delete;
    xnBufferPool& operator=(const xnBufferPool&) = delete;

    // A block of at least size bytes; null for size <= 0 or when malloc fails.
    [[nodiscard]] void* Allocate(int size);
    // Gives a block back (to the pool or to free); null is ignored.
    void Release(void* p);
    // The same for n blocks of at least size bytes each, under one lock: for threads that
    // hand blocks on in runs. Fills out[0 .. n - 1]; false (nothing taken) when malloc fails.
    [[nodiscard]] bool AllocateMany(int size, void** out, int n);
    // Gives n blocks back under one lock; null entries are ignored.
    void ReleaseMany(void* const* blocks, int n);

    int BlockSize() const { return blockSize; }
    int FreeBlocks() const;

private:
    bool Owns(const void* p) const;

    int blockSize;
    int blockCount;
    char* storage = nullptr;
    xnDeque* freeBlocks = nullptr;
};

#pragma GCC visibility pop
