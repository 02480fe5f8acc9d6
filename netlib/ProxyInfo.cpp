/*
 * Carries UDP datagrams through a SOCKS5 proxy. SetProxy stores the proxy's data; UDP_Open then
 * connects over TCP, asks for a UDP association and notes the relay's address and port. SendTo and
 * RecvFrom work on the caller's UDP socket and add or strip a ten-byte header that names the real
 * peer. The TCP connection stays open all the while, because the association ends with it;
 * UDP_Close closes it.
 */
#include "netlib/ProxyInfo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tesvo::netlib {

namespace {

// Two reserved bytes, fragment number, address type, IPv4 address and port: 2 + 1 + 1 + 4 + 2.
const int kRelayHeader = 10;

bool SendAll(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        // A stream socket may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // closed connection into an error return instead of a SIGPIPE.
        ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        p += sent;
        n -= size_t(sent);
    }
    return true;
}

bool RecvAll(int fd, unsigned char* p, size_t n) {
    while (n > 0) {
        ssize_t got = recv(fd, p, n, 0);
        // 0 means the proxy closed the connection; a receive timeout arrives as -1. Both end the
        // read, even with part of the bytes already in p.
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

// Reads the rest of an association reply after its first four bytes, whose last one is the
// address type: the relay's IPv4 address (network order) and port (host order). The socket is
// IPv4, so a relay named by an IPv6 address other than a mapped IPv4 one, or by a name that
// does not resolve, is taken to listen on the proxy's own address as well (0 here).
bool ReadRelayAddress(int control, unsigned char type, uint32_t& address, uint16_t& port) {
    // A name's length comes in one byte, so at most 255 bytes are read and the terminator still
    // fits.
    unsigned char bytes[256];
    size_t length;
    if (type == 1) {
        length = 4;
    } else if (type == 4) {
        length = 16;
    } else if (type == 3) {
        unsigned char nameLength;
        if (!RecvAll(control, &nameLength, 1)) return false;
        length = nameLength;
    } else {
        return false;
    }
    uint16_t netPort;
    if (!RecvAll(control, bytes, length) ||
        !RecvAll(control, reinterpret_cast<unsigned char*>(&netPort), 2))
        return false;
    port = ntohs(netPort);
    address = 0;
    if (type == 1) {
        memcpy(&address, bytes, 4);
    } else if (type == 4) {
        // Ten zero bytes and two of 0xff mark an IPv4 address carried in IPv6 form; its four bytes
        // follow. Other IPv6 addresses leave address at 0.
        static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (memcmp(bytes, kMapped, 12) == 0) memcpy(&address, bytes + 12, 4);
    } else {
        bytes[length] = 0;
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(reinterpret_cast<char*>(bytes), nullptr, &hints, &found) == 0 && found) {
            address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
            freeaddrinfo(found);
        }
    }
    return true;
}

}  // namespace

void ProxyInfo::SetProxy(const char* proxyHost, uint16_t proxyPort, const char* userName,
                         const char* pass) {
    snprintf(host, sizeof(host), "%s", proxyHost ? proxyHost : "");
    snprintf(user, sizeof(user), "%s", userName ? userName : "");
    snprintf(password, sizeof(password), "%s", pass ? pass : "");
    port = proxyPort;
}

bool ProxyInfo::UDP_Open(int udpSocket) {
    // The greeting below offers only access without a login, so a configured user name is refused
    // before connecting.
    if (port == 0 || user[0] != 0) return false;
    // Drops the control connection of an earlier open, whose descriptor would otherwise be lost.
    UDP_Close();
    control = socket(AF_INET, SOCK_STREAM, 0);
    if (control < 0) return false;
    // A silent proxy must not hang the socket's start.
    timeval timeout = {3, 0};
    // The three seconds count for each receive separately, not for the whole exchange.
    setsockopt(control, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    PeerInfo proxy;
    proxy.SetPeer(host, port);
    sockaddr_in to = proxy.ToSockAddr();
    unsigned char reply[300];
    bool ok = connect(control, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    if (ok) {
        // Version 5, one method offered, method 0: no authentication.
        const unsigned char greeting[3] = {5, 1, 0};
        ok = SendAll(control, greeting, sizeof(greeting));
    }
    if (ok) {
        ssize_t got = recv(control, reply, sizeof(reply), 0);
        // The answer is the version and the chosen method; anything but method 0 ends the attempt.
        ok = got > 1 && reply[1] == 0;
    }
    if (ok) {
        sockaddr_in local;
        socklen_t localLen = sizeof(local);
        ok = getsockname(udpSocket, reinterpret_cast<sockaddr*>(&local), &localLen) == 0;
        // Version 5, command 3 (UDP associate), a reserved byte and address type 1 (IPv4); the
        // other six bytes take the address and port.
        unsigned char request[10] = {5, 3, 0, 1};
        // getsockname delivers both fields in network order, as the request needs them, so they
        // are copied without conversion. The UDP socket should be bound by now, or its port reads
        // as 0.
        memcpy(request + 4, &local.sin_addr.s_addr, 4);
        memcpy(request + 8, &local.sin_port, 2);
        ok = ok && SendAll(control, request, sizeof(request));
    }
    if (ok) {
        // The bound address may be IPv4, IPv6 or a domain name: its length follows its type.
        ok = RecvAll(control, reply, 4) && reply[0] == 5 && reply[1] == 0 &&
             ReadRelayAddress(control, reply[3], relayAddress, relayPort);
        if (ok) {
            relayFamily = AF_INET;
            // An unspecified relay address means the proxy's own address.
            if (relayAddress == 0) relayAddress = proxy.address;
        }
    }
    if (!ok) {
        // Closes the half-made association as well, so control is -1 and active is false after
        // each failure from here.
        UDP_Close();
        return false;
    }
    active = true;
    return true;
}

void ProxyInfo::UDP_Close() {
    if (control >= 0) close(control);
    control = -1;
    active = false;
}

int ProxyInfo::SendTo(int udpSocket, const PeerInfo& peer, const void* bytes, int n) {
    // Keeps the copy within the fixed stack buffer below.
    if (n < 0 || n > 65000) return -1;
    unsigned char datagram[kRelayHeader + 65000];
    // Two reserved bytes and fragment number 0, meaning the datagram stands alone.
    datagram[0] = datagram[1] = datagram[2] = 0;
    datagram[3] = 1;
    memcpy(datagram + 4, &peer.address, 4);
    const uint16_t netPort = htons(peer.port);
    memcpy(datagram + 8, &netPort, 2);
    memcpy(datagram + kRelayHeader, bytes, size_t(n));
    sockaddr_in relay;
    memset(&relay, 0, sizeof(relay));
    relay.sin_family = AF_INET;
    relay.sin_port = htons(relayPort);
    relay.sin_addr.s_addr = relayAddress;
    ssize_t sent = sendto(udpSocket, datagram, size_t(n) + kRelayHeader, 0,
                          reinterpret_cast<sockaddr*>(&relay), sizeof(relay));
    // The caller counts its own bytes: 100 go out as 110 and are reported as 100.
    return sent < 0 ? -1 : int(sent) - kRelayHeader;
}

int ProxyInfo::RecvFrom(int udpSocket, PeerInfo& peer, void* buffer, int size, int flags) {
    sockaddr_in from;
    socklen_t fromLen = sizeof(from);
    ssize_t got = recvfrom(udpSocket, buffer, size_t(size), flags,
                           reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (got <= 0) return int(got);
    // Only datagrams from the relay that carry at least one byte after the header count. Others
    // are already off the socket and have overwritten buffer, so the caller must ignore its
    // contents on -1.
    if (from.sin_addr.s_addr != relayAddress || ntohs(from.sin_port) != relayPort ||
        got <= kRelayHeader)
        return -1;
    unsigned char* p = static_cast<unsigned char*>(buffer);
    sockaddr_in sender;
    memset(&sender, 0, sizeof(sender));
    // The real sender stands in the relay header; from names only the relay.
    memcpy(&sender.sin_addr.s_addr, p + 4, 4);
    memcpy(&sender.sin_port, p + 8, 2);
    peer.SetPeer(sender);
    // Source and target overlap, which memmove allows. Since the header arrives in buffer too,
    // size must be ten bytes more than the largest payload expected.
    memmove(p, p + kRelayHeader, size_t(got - kRelayHeader));
    return int(got) - kRelayHeader;
}

bool GetIE_ProxySetting(ProxyInfo&) {
    return false;
}

}  // namespace tesvo::netlib
