// A peer's IPv4 address and port, as text, as a number and as a 64-bit map key.
#pragma once

#include <netinet/in.h>

#include <cstdint>

namespace tesvo::netlib {

struct PeerInfo {
    char ip[16];       // dotted address, terminated
    uint16_t port;     // host order
    uint32_t address;  // network order

    // Fills all three from a dotted address (inet_addr) and a port. A text that is too long is
    // cut to 15 characters.
    void SetPeer(const char* text, uint16_t port);
    // Fills all three from a socket address.
    void SetPeer(const sockaddr_in& from);
    sockaddr_in ToSockAddr() const;
    // (address, port) as one key, unique per peer.
    uint64_t Key() const { return uint64_t(address) << 16 | port; }
};

static_assert(sizeof(PeerInfo) == 24, "PeerInfo is 24 bytes");

}  // namespace tesvo::netlib
