// The items waiting for one worker thread of the transport (frames to send, frames received),
// handed over a whole pass at a time. Whoever fills an empty mailbox posts the thread message
// that makes the worker take everything; later items ride along without messages of their own.
// Items are untyped; the mailbox never frees them. Thread-safe.
#pragma once

#include <mutex>
#include <vector>

namespace tesvo::netlib {

// Aligned to a cache line: mailboxes are made one after another, and each is busy on other cores.
class alignas(64) Mailbox {
public:
    // True when the mailbox was empty, so that the caller is the one to post the message.
    bool Put(void* item);
    // Puts every item (oldest first) under one lock; the same answer as Put.
    bool PutAll(const std::vector<void*>& items);
    // Takes item back out (it was not handed over yet); false when it already was.
    bool TakeBack(void* item);
    // Moves every waiting item to out (emptied first), oldest first.
    void TakeAll(std::vector<void*>& out);
    bool Empty() const;

private:
    mutable std::mutex lock_;
    std::vector<void*> items_;
};

}  // namespace tesvo::netlib
