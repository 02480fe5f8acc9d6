// Receives the datagrams waiting on a UDP socket several at a time. Where the system hands
// over a run of equal datagrams from one sender as one coalesced block, the block is cut back
// into its datagrams, so the caller always sees one datagram at a time, in arrival order.
// Owned by the socket that reads with it; used by one thread.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesvo::netlib {

class DatagramReader {
public:
    DatagramReader();

    // Asks the system to coalesce arriving datagrams on fd where it can.
    static void EnableCoalescing(int fd);

    // Called for each datagram; bytes stay valid only during the call.
    typedef void (*Handler)(void* user, const sockaddr_in& from, uint8_t* bytes, size_t n);

    // Takes one batch of waiting datagrams without blocking and hands each to handler. False
    // when nothing waited or an empty datagram came in (the end of a receive loop).
    bool ReadBatch(int fd, Handler handler, void* user);

private:
    static const size_t kSlots = 16;
    // A coalesced block is at most one UDP payload.
    static const size_t kSlotBytes = 65536;

    std::vector<uint8_t> buffer_;
    mmsghdr messages_[kSlots];
    iovec io_[kSlots];
    sockaddr_in from_[kSlots];
    alignas(cmsghdr) char control_[kSlots][64];
};

}  // namespace tesvo::netlib
