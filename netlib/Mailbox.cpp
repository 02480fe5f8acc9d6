/*
 * Guards one vector with a mutex; senders append, and the worker takes the whole batch by swapping
 * vectors.
 */
#include "netlib/Mailbox.h"

#include <algorithm>

namespace tesvo::netlib {

bool Mailbox::Put(void* item) {
    std::lock_guard<std::mutex> hold(lock_);
    items_.push_back(item);
    return items_.size() == 1;
}

bool Mailbox::PutAll(const std::vector<void*>& items) {
    std::lock_guard<std::mutex> hold(lock_);
    const bool wasEmpty = items_.empty();
    items_.insert(items_.end(), items.begin(), items.end());
    return wasEmpty && !items.empty();
}

bool Mailbox::TakeBack(void* item) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = std::find(items_.rbegin(), items_.rend(), item);
    if (found == items_.rend()) return false;
    // base() of a reverse iterator lies one past its element, hence the next(): with A, B, A
    // waiting, taking back A erases the later one.
    items_.erase(std::next(found).base());
    return true;
}

void Mailbox::TakeAll(std::vector<void*>& out) {
    out.clear();
    std::lock_guard<std::mutex> hold(lock_);
    // out keeps its capacity when cleared, so the swap hands items_ an empty buffer that later
    // puts can reuse.
    out.swap(items_);
}

bool Mailbox::Empty() const {
    std::lock_guard<std::mutex> hold(lock_);
    return items_.empty();
}

}  // namespace tesvo::netlib
