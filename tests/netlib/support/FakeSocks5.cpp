/*
 * Plays a minimal SOCKS5 server for tests. The constructor binds both sockets and starts listening
 * before it starts the thread, so the ports are readable at once and a client may connect before
 * the thread accepts. The thread takes one TCP connection, answers the greeting and the UDP
 * ASSOCIATE request, then relays datagrams over a single UDP socket that faces client and peers
 * alike. An atomic stop flag, polled about every 10 ms while idle, lets the destructor join the
 * thread before it closes the sockets.
 */
#include "FakeSocks5.h"

#include <vector>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>

#include <cstring>

namespace {

uint16_t Bind(int fd) {
    sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An unbound socket reports port 0, which the test then fails on.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) std::perror("bind");
    // The port was left at 0, so the system picked a free one; reading the address back is how the
    // caller learns it.
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// TCP may deliver a message in pieces, so this loops until n bytes are in. Each wait is limited to
// 2 seconds; a timeout, an error or a closed connection gives false.
bool ReadExactly(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        pollfd w = {fd, POLLIN, 0};
        if (poll(&w, 1, 2000) <= 0) return false;
        const ssize_t got = recv(fd, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

}  // namespace

FakeSocks5::FakeSocks5(bool refuse, Bound bound) : refuse_(refuse), bound_(bound) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    tcpPort_ = Bind(listener_);
    listen(listener_, 1);
    udp_ = socket(AF_INET, SOCK_DGRAM, 0);
    udpPort_ = Bind(udp_);
    thread_ = std::thread(&FakeSocks5::Run, this);
}

FakeSocks5::~FakeSocks5() {
    stop_ = true;
    thread_.join();
    close(listener_);
    close(udp_);
}

void FakeSocks5::Run() {
    pollfd w = {listener_, POLLIN, 0};
    while (!stop_ && poll(&w, 1, 10) <= 0) {
    }
    if (stop_) return;
    const int control = accept(listener_, nullptr, nullptr);
    // These sizes fit one exact dialogue: a greeting that offers a single method (5, 1, method)
    // and a request carrying an IPv4 address (4 + 4 + 2 bytes).
    uint8_t greeting[3], request[10];
    if (ReadExactly(control, greeting, 3) && greeting[0] == 5) {
        const uint8_t method[2] = {5, 0};
        send(control, method, 2, MSG_NOSIGNAL);
        if (ReadExactly(control, request, 10) && request[1] == 3) {
            std::vector<uint8_t> reply = {5, uint8_t(refuse_ ? 1 : 0), 0};
            if (bound_ == Bound::kIPv4) {
                reply.insert(reply.end(), {1, 127, 0, 0, 1});
            } else if (bound_ == Bound::kIPv6) {
                reply.insert(reply.end(),
                             {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1});
            } else {
                reply.insert(reply.end(), {3, 9, 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't'});
            }
            const uint16_t port = htons(udpPort_);
            reply.push_back(uint8_t(port & 0xff));
            reply.push_back(uint8_t(port >> 8));
            send(control, reply.data(), reply.size(), MSG_NOSIGNAL);
            if (!refuse_) Relay(control);
        }
    }
    close(control);
}

void FakeSocks5::Relay(int) {
    sockaddr_in client;
    bool knowClient = false;
    uint8_t d[70000];
    pollfd w = {udp_, POLLIN, 0};
    while (!stop_) {
        if (poll(&w, 1, 10) <= 0) continue;
        sockaddr_in from;
        socklen_t len = sizeof(from);
        // Received 10 bytes into the buffer, so that a header can be put in front of a peer's
        // datagram without moving it.
        const ssize_t n =
            recvfrom(udp_, d + 10, sizeof(d) - 10, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) continue;
        // The first well-formed datagram decides who the client is; after that the source port
        // alone tells client from peer.
        if (!knowClient || (from.sin_port == client.sin_port)) {
            // From the client: a request header, then the datagram for the named peer.
            if (n <= 10 || d[10 + 3] != 1) continue;
            client = from;
            knowClient = true;
            sockaddr_in to;
            memset(&to, 0, sizeof(to));
            to.sin_family = AF_INET;
            memcpy(&to.sin_addr.s_addr, d + 10 + 4, 4);
            memcpy(&to.sin_port, d + 10 + 8, 2);
            // The payload starts at 10 + 10 = 20: a 110-byte datagram from the client goes on as
            // 100 bytes.
            sendto(udp_, d + 20, size_t(n - 10), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        } else {
            // From a peer: wrapped with the peer's address for the client.
            memset(d, 0, 3);
            d[3] = 1;
            memcpy(d + 4, &from.sin_addr.s_addr, 4);
            memcpy(d + 8, &from.sin_port, 2);
            sendto(udp_, d, size_t(n) + 10, 0, reinterpret_cast<sockaddr*>(&client),
                   sizeof(client));
        }
        ++relayed_;
    }
}
