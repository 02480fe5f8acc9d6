/*
 * Sends a buffer of equal-sized datagrams, first trying one sendmsg that leaves the cutting to the
 * kernel, then falling back to sendmmsg with one message per datagram. A flag shared by all
 * threads records that the kernel does not offer the first way, so later calls skip the attempt.
 */
#include "netlib/SegmentedSend.h"

#include <netinet/udp.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace tesvo::netlib {

#ifndef UDP_SEGMENT
#define UDP_SEGMENT 103
#endif

namespace {

// Cleared once the system shows it cannot cut datagrams itself; every send then goes through
// the message vector instead.
std::atomic<bool> offloadWorks{true};

bool SendOffloaded(int fd, const sockaddr_in& to, const uint8_t* bytes, size_t total,
                   size_t segment) {
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint16_t))] = {};
    iovec io = {const_cast<uint8_t*>(bytes), total};
    msghdr message = {};
    message.msg_name = const_cast<sockaddr_in*>(&to);
    message.msg_namelen = sizeof(to);
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_UDP;
    c->cmsg_type = UDP_SEGMENT;
    c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
    // The control message carries the size as 16 bits; a segment within kMaxSegmentedBytes fits.
    const uint16_t size = uint16_t(segment);
    memcpy(CMSG_DATA(c), &size, sizeof(size));
    ssize_t sent;
    do {
        sent = sendmsg(fd, &message, 0);
    } while (sent < 0 && errno == EINTR);
    if (sent == ssize_t(total)) return true;
    // Only these two errors speak of the option itself. Any other failure concerns this one send,
    // so the flag stays set and the next call tries the offload again.
    if (sent < 0 && (errno == ENOPROTOOPT || errno == EOPNOTSUPP)) offloadWorks = false;
    return false;
}

bool SendVector(int fd, const sockaddr_in& to, const uint8_t* bytes, size_t total, size_t segment) {
    mmsghdr messages[kMaxSegments];
    iovec io[kMaxSegments];
    size_t count = 0;
    // 2500 bytes with a segment of 1200 become messages of 1200, 1200 and 100 bytes, all pointing
    // into the caller's buffer without a copy.
    for (size_t offset = 0; offset < total && count < kMaxSegments; offset += segment, ++count) {
        io[count].iov_base = const_cast<uint8_t*>(bytes + offset);
        io[count].iov_len = total - offset < segment ? total - offset : segment;
        memset(&messages[count], 0, sizeof(mmsghdr));
        messages[count].msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
        messages[count].msg_hdr.msg_namelen = sizeof(to);
        messages[count].msg_hdr.msg_iov = &io[count];
        messages[count].msg_hdr.msg_iovlen = 1;
    }
    size_t done = 0;
    // sendmmsg may take only the first few messages, so the loop goes on after those and repeats
    // none. When it returns false, earlier datagrams may already have gone out.
    while (done < count) {
        const int sent = sendmmsg(fd, messages + done, unsigned(count - done), 0);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += size_t(sent);
    }
    return true;
}

}  // namespace

bool SendSegmented(int fd, const sockaddr_in& to, const uint8_t* bytes, size_t total,
                   size_t segment) {
    if (fd < 0 || !bytes || total == 0 || segment == 0) return false;
    // A single datagram needs no cutting and goes straight to the vector path.
    if (total > segment && offloadWorks && SendOffloaded(fd, to, bytes, total, segment))
        return true;
    // A refused offload (a segment larger than the route allows, say) sent nothing.
    return SendVector(fd, to, bytes, total, segment);
}

}  // namespace tesvo::netlib
