// SOCKS5 UDP relay (UDP ASSOCIATE without authentication) for a CUDPSocket. Inactive until
// SetProxy names a proxy and UDP_Open succeeds; the platform reports no proxy by itself.
#pragma once

#include <cstdint>

#include "netlib/PeerInfo.h"

namespace tesvo::netlib {

struct ProxyInfo {
    char host[16] = {0};
    char user[32] = {0};
    char password[32] = {0};
    uint16_t port = 0;
    int control = -1;  // TCP control connection, open while the association lasts
    uint16_t relayFamily = 0;
    uint16_t relayPort = 0;     // host order
    uint32_t relayAddress = 0;  // network order
    bool active = false;

    void SetProxy(const char* proxyHost, uint16_t proxyPort, const char* userName,
                  const char* pass);
    // Opens the association for the bound UDP socket. False (and inactive) when no proxy port
    // is set, a user name is set (authentication is not offered), or the proxy refuses.
    bool UDP_Open(int udpSocket);
    void UDP_Close();
    // Sends n bytes to peer through the relay; returns the payload bytes sent or -1.
    int SendTo(int udpSocket, const PeerInfo& peer, const void* bytes, int n);
    // Receives one relayed datagram into buffer (payload only, sender in peer); -1 for anything
    // that is not a relayed datagram from the relay. flags go to recvfrom (MSG_DONTWAIT).
    int RecvFrom(int udpSocket, PeerInfo& peer, void* buffer, int size, int flags = 0);
};

// The platform's proxy lookup: this platform has none, so it always reports false.
bool GetIE_ProxySetting(ProxyInfo& proxy);

}  // namespace tesvo::netlib
