/*
 * Fills up to sixteen slots of one buffer with a single system call, cuts coalesced blocks at the
 * segment size the kernel reports, and passes the pieces to the handler. The pieces point into the
 * buffer, which the next batch overwrites.
 */
#include "netlib/DatagramReader.h"

#include <netinet/udp.h>

#include <cstring>

namespace tesvo::netlib {

#ifndef UDP_GRO
#define UDP_GRO 104
#endif

DatagramReader::DatagramReader() : buffer_(kSlots * kSlotBytes) {}

void DatagramReader::EnableCoalescing(int fd) {
    const int on = 1;
    // The result is ignored: without coalescing, each slot simply holds one datagram.
    setsockopt(fd, IPPROTO_UDP, UDP_GRO, &on, sizeof(on));
}

bool DatagramReader::ReadBatch(int fd, Handler handler, void* user) {
    for (size_t i = 0; i < kSlots; ++i) {
        io_[i].iov_base = &buffer_[i * kSlotBytes];
        io_[i].iov_len = kSlotBytes;
        // Rebuilt for every batch, because the receive call overwrites the name and control
        // lengths.
        memset(&messages_[i], 0, sizeof(mmsghdr));
        msghdr& h = messages_[i].msg_hdr;
        h.msg_name = &from_[i];
        h.msg_namelen = sizeof(sockaddr_in);
        h.msg_iov = &io_[i];
        h.msg_iovlen = 1;
        h.msg_control = control_[i];
        h.msg_controllen = sizeof(control_[i]);
    }
    const int got = recvmmsg(fd, messages_, kSlots, MSG_DONTWAIT, nullptr);
    if (got <= 0) return false;
    bool more = true;
    for (int i = 0; i < got; ++i) {
        msghdr& h = messages_[i].msg_hdr;
        const size_t n = messages_[i].msg_len;
        // Ends the caller's loop, but the rest of this batch is still delivered.
        if (n == 0) {
            more = false;
            continue;
        }
        size_t segment = n;
        for (cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(&h, c)) {
            if (c->cmsg_level == IPPROTO_UDP && c->cmsg_type == UDP_GRO) {
                int size = 0;
                memcpy(&size, CMSG_DATA(c), sizeof(size));
                if (size > 0) segment = size_t(size);
            }
        }
        uint8_t* bytes = static_cast<uint8_t*>(io_[i].iov_base);
        // With n 2500 and segment 1200 the pieces are 1200, 1200 and 100 bytes.
        for (size_t offset = 0; offset < n; offset += segment) {
            const size_t length = n - offset < segment ? n - offset : segment;
            handler(user, from_[i], bytes + offset, length);
        }
    }
    return more;
}

}  // namespace tesvo::netlib
