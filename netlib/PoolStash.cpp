/*
 * Holds two stacks of blocks, one fetched ahead and one waiting to go back, each exchanged with
 * the pool a run at a time. With a run of 8, the first Take fetches 8 blocks and the next 7 do not
 * touch the pool.
 */
#include "netlib/PoolStash.h"

#include "util/xnBufferPool.h"

namespace tesvo::netlib {

PoolStash::PoolStash(xnBufferPool* pool, int run) : pool_(pool), run_(run > 0 ? run : 1) {}

PoolStash::~PoolStash() {
    Flush();
}

void* PoolStash::Take(int size) {
    if (size <= 0) return nullptr;
    if (size > pool_->BlockSize()) return pool_->Allocate(size);
    if (fresh_.empty()) {
        fresh_.resize(size_t(run_));
        if (!pool_->AllocateMany(pool_->BlockSize(), fresh_.data(), run_)) {
            // The resize filled the vector with null entries; left there, the next Take would hand
            // them out.
            fresh_.clear();
            return nullptr;
        }
    }
    void* block = fresh_.back();
    fresh_.pop_back();
    return block;
}

void PoolStash::Give(void* block) {
    if (!block) return;
    returned_.push_back(block);
    if (int(returned_.size()) < run_) return;
    pool_->ReleaseMany(returned_.data(), int(returned_.size()));
    returned_.clear();
}

void PoolStash::Flush() {
    pool_->ReleaseMany(fresh_.data(), int(fresh_.size()));
    pool_->ReleaseMany(returned_.data(), int(returned_.size()));
    fresh_.clear();
    returned_.clear();
}

}  // namespace tesvo::netlib
