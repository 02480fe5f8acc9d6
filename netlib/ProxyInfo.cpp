#include "netlib/ProxyInfo.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tesvo::netlib {

namespace {

const int kRelayHeader = 10;

bool SendAll(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        p += sent;
        n -= size_t(sent);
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
    if (port == 0 || user[0] != 0) return false;
    UDP_Close();
    control = socket(AF_INET, SOCK_STREAM, 0);
    if (control < 0) return false;
    // A silent proxy must not hang the socket's start.
    timeval timeout = {3, 0};
    setsockopt(control, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    PeerInfo proxy;
    proxy.SetPeer(host, port);
    sockaddr_in to = proxy.ToSockAddr();
    unsigned char reply[300];
    bool ok = connect(control, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    if (ok) {
        const unsigned char greeting[3] = {5, 1, 0};
        ok = SendAll(control, greeting, sizeof(greeting));
    }
    if (ok) {
        ssize_t got = recv(control, reply, sizeof(reply), 0);
        ok = got > 1 && reply[1] == 0;
    }
    if (ok) {
        sockaddr_in local;
        socklen_t localLen = sizeof(local);
        ok = getsockname(udpSocket, reinterpret_cast<sockaddr*>(&local), &localLen) == 0;
        unsigned char request[10] = {5, 3, 0, 1};
        memcpy(request + 4, &local.sin_addr.s_addr, 4);
        memcpy(request + 8, &local.sin_port, 2);
        ok = ok && SendAll(control, request, sizeof(request));
    }
    if (ok) {
        ssize_t got = recv(control, reply, sizeof(reply), 0);
        ok = got >= 10 && reply[0] == 5 && reply[1] == 0 && reply[3] == 1;
        if (ok) {
            relayFamily = AF_INET;
            memcpy(&relayAddress, reply + 4, 4);
            uint16_t netPort;
            memcpy(&netPort, reply + 8, 2);
            relayPort = ntohs(netPort);
            // An unspecified relay address means the proxy's own address.
            if (relayAddress == 0) relayAddress = proxy.address;
        }
    }
    if (!ok) {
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
    if (n < 0 || n > 65000) return -1;
    unsigned char datagram[kRelayHeader + 65000];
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
    return sent < 0 ? -1 : int(sent) - kRelayHeader;
}

int ProxyInfo::RecvFrom(int udpSocket, PeerInfo& peer, void* buffer, int size, int flags) {
    sockaddr_in from;
    socklen_t fromLen = sizeof(from);
    ssize_t got = recvfrom(udpSocket, buffer, size_t(size), flags,
                           reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (got <= 0) return int(got);
    if (from.sin_addr.s_addr != relayAddress || ntohs(from.sin_port) != relayPort ||
        got <= kRelayHeader)
        return -1;
    unsigned char* p = static_cast<unsigned char*>(buffer);
    sockaddr_in sender;
    memset(&sender, 0, sizeof(sender));
    memcpy(&sender.sin_addr.s_addr, p + 4, 4);
    memcpy(&sender.sin_port, p + 8, 2);
    peer.SetPeer(sender);
    memmove(p, p + kRelayHeader, size_t(got - kRelayHeader));
    return int(got) - kRelayHeader;
}

bool GetIE_ProxySetting(ProxyInfo&) {
    return false;
}

}  // namespace tesvo::netlib
