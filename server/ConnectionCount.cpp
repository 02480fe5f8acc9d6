/*
 * Counts open connections under one mutex, testing both caps and adding to both counts in the same
 * locked step so that two threads cannot take the last place. The Slot's destructor calls Release,
 * so the ConnectionCount must outlive its Slots.
 */
#include "server/ConnectionCount.h"

std::unique_ptr<ConnectionCount::Slot> ConnectionCount::Take(const std::string& address,
                                                             size_t total, size_t perAddress,
                                                             bool capAddress, const char*& limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (total_ >= total) {
        limit = "connections";
        return nullptr;
    }
    size_t& mine = perAddress_[address];
    if (capAddress && mine >= perAddress) {
        limit = "connections_per_address";
        // The lookup above inserts a zero entry for a new address; a refusal must not leave it
        // behind.
        if (mine == 0) perAddress_.erase(address);
        return nullptr;
    }
    ++mine;
    ++total_;
    return std::make_unique<Slot>(*this, address);
}

size_t ConnectionCount::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    return total_;
}

void ConnectionCount::Release(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    --total_;
    auto found = perAddress_.find(address);
    if (found != perAddress_.end() && --found->second == 0) perAddress_.erase(found);
}
