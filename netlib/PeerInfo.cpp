/*
 * Converts a peer between text, PeerInfo and sockaddr_in; the port is swapped at each socket
 * address, while the address stays in network order.
 */
#include "netlib/PeerInfo.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace tesvo::netlib {

void PeerInfo::SetPeer(const char* text, uint16_t peerPort) {
    snprintf(ip, sizeof(ip), "%s", text ? text : "");
    port = peerPort;
    // A text that is no address gives INADDR_NONE, all bits set.
    address = inet_addr(ip);
}

void PeerInfo::SetPeer(const sockaddr_in& from) {
    inet_ntop(AF_INET, &from.sin_addr, ip, sizeof(ip));
    port = ntohs(from.sin_port);
    address = from.sin_addr.s_addr;
}

sockaddr_in PeerInfo::ToSockAddr() const {
    sockaddr_in to;
    memset(&to, 0, sizeof(to));
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    return to;
}

}  // namespace tesvo::netlib
