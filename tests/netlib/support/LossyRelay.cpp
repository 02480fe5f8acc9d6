#include "LossyRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

int OpenLoopback(uint16_t& port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int buffer = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// One direction of the relay: the datagram held back for reordering, if any.
struct Direction {
    int out;
    sockaddr_in to;
    bool known = false;
    std::vector<uint8_t> held;

    void Send(const std::vector<uint8_t>& d) const {
        if (known)
            sendto(out, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    void ReleaseHeld() {
        if (held.empty()) return;
        Send(held);
        held.clear();
    }
};

}  // namespace

LossyRelay::LossyRelay(uint16_t target, const Faults& faults) : faults_(faults), target_(target) {
    uint16_t ignored;
    front_ = OpenLoopback(port_);
    back_ = OpenLoopback(ignored);
    thread_ = std::thread(&LossyRelay::Run, this);
}

LossyRelay::~LossyRelay() {
    stop_ = true;
    thread_.join();
    close(front_);
    close(back_);
}

void LossyRelay::Run() {
    std::mt19937 random(faults_.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    Direction toTarget{back_, {}, true, {}}, toClient{front_, {}, false, {}};
    toTarget.to.sin_family = AF_INET;
    toTarget.to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    toTarget.to.sin_port = htons(target_);
    std::vector<uint8_t> d(65536);
    pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
    while (!stop_) {
        if (poll(fds, 2, 2) <= 0) {
            // Nothing more is coming for now: what was held back goes out late, not never.
            toTarget.ReleaseHeld();
            toClient.ReleaseHeld();
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            if (!(fds[side].revents & POLLIN)) continue;
            sockaddr_in from;
            socklen_t fromLen = sizeof(from);
            const ssize_t n = recvfrom(fds[side].fd, d.data(), d.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n <= 0) continue;
            const std::vector<uint8_t> datagram(d.begin(), d.begin() + n);
            Direction& dir = side == 0 ? toTarget : toClient;
            if (side == 0) {
                toClient.to = from;
                toClient.known = true;
            }
            const double roll = chance(random);
            if (roll < faults_.drop) {
                ++dropped_;
            } else if (roll < faults_.drop + faults_.duplicate) {
                ++duplicated_;
                dir.Send(datagram);
                dir.Send(datagram);
                dir.ReleaseHeld();
            } else if (roll < faults_.drop + faults_.duplicate + faults_.reorder &&
                       dir.held.empty()) {
                ++reordered_;
                dir.held = datagram;
            } else {
                dir.Send(datagram);
                dir.ReleaseHeld();
            }
        }
    }
}
