// Blocks of one xnBufferPool taken and given back in runs, so that a thread that hands blocks
// on one at a time takes the pool's lock once a run instead of once a block. Blocks it holds
// count as out of the pool until given back. Not thread-safe: one thread at a time uses it.
#pragma once

#include <vector>

class xnBufferPool;

namespace tesvo::netlib {

class PoolStash {
public:
    PoolStash(xnBufferPool* pool, int run);
    // Gives back everything it holds.
    ~PoolStash();
    PoolStash(const PoolStash&) = delete;
    PoolStash& operator=(const PoolStash&) = delete;

    // A block of at least size bytes, from the stash when a pool block is large enough; null
    // for size <= 0 or when none can be had.
    void* Take(int size);
    // Keeps block to give back to the pool with the next run (never handed out again from here:
    // blocks given back may be smaller than a pool block).
    void Give(void* block);
    // Gives back every block it holds, taken or kept.
    void Flush();

private:
    xnBufferPool* pool_;
    int run_;
    std::vector<void*> fresh_;     // taken from the pool, not handed out yet
    std::vector<void*> returned_;  // given back, not returned to the pool yet
};

}  // namespace tesvo::netlib
