/*
 * Builds and takes apart transport frames byte by byte over a loopback UDP socket. A frame is two
 * leading bytes, a two-byte length, type, link, contents and two trailing bytes. Commands and data
 * frames go out through SendFrame and SendBytes, while Collect reads with Receive and sorts what
 * arrives into commands and data. Handshake joins both directions. The field functions at the end
 * read fixed offsets without checking the size, so their callers must know the frame is long
 * enough.
 */
#include "RawPeer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>

#include <cstring>

#include "netlib/NetFrame.h"
#include "netlib/NetSettings.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

RawPeer::RawPeer() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    const int buffer = 4 << 20;  // bursts of resent frames must not overflow the default
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An unbound socket reports port 0, which the test then fails on.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) std::perror("bind");
    socklen_t len = sizeof(a);
    // The port was left at 0, so the system chose a free one at bind, and it is read back here.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

RawPeer::~RawPeer() {
    close(fd_);
}

void RawPeer::SendBytes(uint16_t to, const std::vector<uint8_t>& bytes) {
    sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(to);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
}

void RawPeer::SendFrame(uint16_t to, uint8_t type, uint8_t link,
                        const std::vector<uint8_t>& contents) {
    // The length counts the contents alone: one byte of contents gives 1, 0 in a frame of nine
    // bytes.
    const uint16_t l = uint16_t(contents.size());
    std::vector<uint8_t> f = {0x34, 0x12, uint8_t(l), uint8_t(l >> 8), type, link};
    f.insert(f.end(), contents.begin(), contents.end());
    f.push_back(0x21);
    f.push_back(0x43);
    SendBytes(to, f);
}

// Lowest byte first, so 0x01020304 becomes 04 03 02 01. FrameValue copies the bytes back as they
// are, which matches on a little-endian machine.
static std::vector<uint8_t> Word(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

void RawPeer::SendCommand(uint16_t to, uint8_t kind, uint8_t link, uint32_t value) {
    // The kind goes into the upper four bits and 1 into the lower, so kind 4 gives type 0x41.
    SendFrame(to, uint8_t(kind << 4 | 1), link, Word(value));
}

void RawPeer::SendData(uint16_t to, uint8_t link, uint32_t seq, const std::string& payload) {
    std::vector<uint8_t> contents = Word(seq ^ NetConfig().sequenceMask);
    contents.insert(contents.end(), payload.begin(), payload.end());
    SendFrame(to, 0x70, link, contents);
}

bool RawPeer::Receive(std::vector<uint8_t>& datagram, int timeoutMs) {
    pollfd p = {fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    // Larger than any UDP payload over IPv4, so nothing is cut off; the vector then shrinks to
    // what came. An empty datagram gives true and an empty vector.
    datagram.resize(65536);
    const ssize_t n = recv(fd_, datagram.data(), datagram.size(), 0);
    if (n < 0) return false;
    datagram.resize(size_t(n));
    return true;
}

// A type shifted right by four lies between 0 and 15, so the default want of -1 matches nothing
// and reading goes on until the time is up.
std::vector<Command> RawPeer::Collect(int timeoutMs, int want,
                                      std::vector<std::vector<uint8_t>>* data) {
    std::vector<Command> out;
    const uint32_t start = xnGetTickCount();
    std::vector<uint8_t> f;
    for (;;) {
        // The unsigned difference stays right when the tick counter wraps.
        const int left = timeoutMs - int(xnGetTickCount() - start);
        if (left <= 0 || !Receive(f, left)) break;
        // Six header bytes and two trailing ones make the smallest frame.
        if (f.size() < 8) continue;
        const uint8_t type = FrameType(f);
        bool found = false;
        if (type == frame::kBatchType) {
            const unsigned count = f[6];
            // Entries are five bytes, a type and a value, starting at byte 7. Two entries make 19
            // bytes, and the second ends at 17, just before the trailing pair. The size check
            // stops a count larger than the frame holds.
            for (unsigned i = 0; i < count && 7 + 5 * i + 5 <= f.size() - 2; ++i) {
                uint32_t v;
                memcpy(&v, &f[7 + 5 * i + 1], 4);
                out.push_back({f[7 + 5 * i], v});
                // The rest of the batch is still collected after a match, so the wanted command
                // need not be the last one returned.
                found = found || (f[7 + 5 * i] >> 4) == want;
            }
        } else if ((type >> 4) == frame::kData) {
            // Data frames are not part of the returned commands and are dropped when data is null.
            if (data) data->push_back(f);
            found = want == frame::kData;
        } else if (f.size() >= 12) {
            out.push_back({type, FrameValue(f)});
            found = (type >> 4) == want;
        }
        if (found) break;
    }
    return out;
}

int RawPeer::Handshake(uint16_t to) {
    // Requests are repeated because a datagram may be lost: 50 tries of 100 ms give up after about
    // five seconds.
    for (int attempt = 0; attempt < 50; ++attempt) {
        SendCommand(to, frame::kConnectRequest, frame::kNoLink, 0);
        for (const Command& c : Collect(100, frame::kConnectReply))
            if ((c.type >> 4) == frame::kConnectReply) return int(c.value & 0xFF);
    }
    return -1;
}

uint8_t FrameType(const std::vector<uint8_t>& f) {
    return f[4];
}
uint8_t FrameLink(const std::vector<uint8_t>& f) {
    return f[5];
}
uint32_t FrameValue(const std::vector<uint8_t>& f) {
    uint32_t v;
    memcpy(&v, &f[6], 4);
    return v;
}
uint32_t FrameSequence(const std::vector<uint8_t>& f) {
    return FrameValue(f) ^ NetConfig().sequenceMask;
}
std::string FramePayload(const std::vector<uint8_t>& f) {
    // The payload starts after six header bytes and the four-byte sequence number, so the frame
    // needs at least 12 bytes.
    return std::string(f.begin() + 10, f.end() - 2);
}
