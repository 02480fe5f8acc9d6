/*
 * Holds a crowd of silent TCP connections open against a loopback port. Open starts the connects
 * without blocking, then polls until each has been settled or about five seconds have passed.
 * Sockets stay in the member list whether or not their connect succeeded, and the destructor
 * closes them all.
 */
#include "bench/server_load/IdleConnections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

long RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back so that the result is the limit in force, even when raising it was refused.
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<long>(limit.rlim_cur);
}

IdleConnections::~IdleConnections() {
    for (int s : sockets_) close(s);
}

int IdleConnections::Open(int port, int count, int perAddress) {
    std::vector<pollfd> pending;
    for (int i = 0; i < count; ++i) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) break;
        int group = i / perAddress;
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | ((group & 0xFFFF) + 1));
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(s, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            (connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 &&
             errno != EINPROGRESS)) {
            close(s);
            continue;
        }
        sockets_.push_back(s);
        pending.push_back({s, POLLOUT, 0});
    }
    // Counts those whose connect completed; the kernel accepts them into the backlog even
    // when the server is slow to take them.
    int connected = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pending.empty() && std::chrono::steady_clock::now() < deadline) {
        if (poll(pending.data(), pending.size(), 100) <= 0) continue;
        std::vector<pollfd> still;
        for (pollfd& p : pending) {
            // No event yet means the connect is still under way, so the socket goes into the next
            // round.
            if (p.revents == 0) {
                still.push_back(p);
                continue;
            }
            // SO_ERROR tells how a non-blocking connect ended, with 0 for success. Counted or not,
            // the socket is not polled again.
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            connected += error == 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
        }
        pending.swap(still);
    }
    return connected;
}
