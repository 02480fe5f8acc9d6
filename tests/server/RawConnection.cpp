/*
 * Opens one blocking IPv4 socket to loopback in the constructor and lets a test write arbitrary
 * bytes and read HTTP replies back. A failed connect leaves fd_ at -1, which the other methods
 * check before they touch the socket. ReadReply collects received bytes in pending_ and cuts one
 * reply at a time off its front, so several replies on one connection come out in order.
 * ReadStatus parses what ReadReply returns, while ClosedWithin reads the socket directly and
 * discards what arrives.
 */
#include "tests/server/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

RawConnection::RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // send may take only part of the buffer, hence the loop. Without MSG_NOSIGNAL, writing to
        // a connection the server has closed would raise SIGPIPE and end the test binary.
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

std::string RawConnection::ReadReply(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t headerEnd = pending_.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
            size_t length = 0;
            size_t field = pending_.find("Content-Length: ");
            if (field != std::string::npos && field < headerEnd) {
                // 16 is the length of "Content-Length: ". The match is case-sensitive and counts
                // only inside the headers; without it the body length is taken as 0.
                length = std::strtoul(pending_.c_str() + field + 16, nullptr, 10);
            }
            // The 4 covers the blank line. With headerEnd at 40 and a length of 5, the reply is
            // complete at 49 bytes; bytes beyond that stay in pending_ for the next call.
            if (pending_.size() >= headerEnd + 4 + length) {
                std::string reply = pending_.substr(0, headerEnd + 4 + length);
                pending_.erase(0, reply.size());
                return reply;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd ready{fd_, POLLIN, 0};
        // `left` is worked out anew on each pass, so a server that trickles bytes can't stretch
        // the wait past the deadline.
        if (fd_ < 0 || left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) return "";
        char buffer[16384];
        ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return "";
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

int RawConnection::ReadStatus(int timeoutMs) {
    std::string reply = ReadReply(timeoutMs);
    // "HTTP/1.1 200" is 12 characters, with the code starting at offset 9; anything shorter has no
    // full code.
    if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12) return 0;
    return std::atoi(reply.c_str() + 9);
}

bool RawConnection::ClosedWithin(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd ready{fd_, POLLIN, 0};
        if (fd_ < 0) return true;
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[16384];
        // 0 is an orderly close and -1 an error such as a reset; both count as closed.
        if (recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
}
