#include "LossyRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>

#include <cstring>
#include <deque>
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
    // An unbound socket reports port 0, which the test then fails on.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) std::perror("bind");
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

const unsigned int kBatch = 64;
const size_t kSlotBytes = 65536;

// Datagrams waiting to go out in one direction, sent together after each batch received.
struct Outbox {
    int out;
    std::vector<mmsghdr> messages;
    std::vector<iovec> io;
    std::vector<sockaddr_in> to;
    std::deque<std::vector<uint8_t>> copies;  // released held datagrams, kept until sent

    void Add(const uint8_t* bytes, size_t n, const sockaddr_in& where) {
        io.push_back({const_cast<uint8_t*>(bytes), n});
        to.push_back(where);
    }
    void Flush() {
        messages.assign(io.size(), mmsghdr{});
        for (size_t i = 0; i < io.size(); ++i) {
            messages[i].msg_hdr.msg_name = &to[i];
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            messages[i].msg_hdr.msg_iov = &io[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        for (size_t done = 0; done < messages.size();) {
            const int sent = sendmmsg(out, &messages[done], unsigned(messages.size() - done), 0);
            if (sent <= 0) break;
            done += size_t(sent);
        }
        io.clear();
        to.clear();
        copies.clear();
    }
};

// One direction of the relay: the datagram held back for reordering, if any.
struct Direction {
    Outbox* box;
    sockaddr_in to;
    bool known = false;
    std::vector<uint8_t> held;

    void Send(const uint8_t* bytes, size_t n) const {
        if (known) box->Add(bytes, n, to);
    }
    void ReleaseHeld() {
        if (held.empty()) return;
        box->copies.push_back(std::move(held));
        Send(box->copies.back().data(), box->copies.back().size());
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
    Outbox toTargetBox{back_, {}, {}, {}, {}}, toClientBox{front_, {}, {}, {}, {}};
    Direction toTarget{&toTargetBox, {}, true, {}}, toClient{&toClientBox, {}, false, {}};
    toTarget.to.sin_family = AF_INET;
    toTarget.to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    toTarget.to.sin_port = htons(target_);
    // Datagrams are taken a batch at a time, so that the relay keeps up with the endpoints;
    // each one still meets its own fate, in arrival order.
    std::vector<uint8_t> buffer(kBatch * kSlotBytes);
    mmsghdr messages[kBatch];
    iovec io[kBatch];
    sockaddr_in senders[kBatch];
    pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
    while (!stop_) {
        if (poll(fds, 2, 2) <= 0) {
            // Nothing more is coming for now: what was held back goes out late, not never.
            toTarget.ReleaseHeld();
            toClient.ReleaseHeld();
            toTargetBox.Flush();
            toClientBox.Flush();
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            if (!(fds[side].revents & POLLIN)) continue;
            for (unsigned int i = 0; i < kBatch; ++i) {
                io[i] = {&buffer[i * kSlotBytes], kSlotBytes};
                memset(&messages[i], 0, sizeof(mmsghdr));
                messages[i].msg_hdr.msg_name = &senders[i];
                messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
                messages[i].msg_hdr.msg_iov = &io[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int got = recvmmsg(fds[side].fd, messages, kBatch, MSG_DONTWAIT, nullptr);
            Direction& dir = side == 0 ? toTarget : toClient;
            for (int i = 0; i < got; ++i) {
                const uint8_t* datagram = &buffer[size_t(i) * kSlotBytes];
                const size_t n = messages[i].msg_len;
                if (n == 0) continue;
                if (side == 0) {
                    toClient.to = senders[i];
                    toClient.known = true;
                }
                const double roll = chance(random);
                if (roll < faults_.drop) {
                    ++dropped_;
                } else if (roll < faults_.drop + faults_.duplicate) {
                    ++duplicated_;
                    dir.Send(datagram, n);
                    dir.Send(datagram, n);
                    dir.ReleaseHeld();
                } else if (roll < faults_.drop + faults_.duplicate + faults_.reorder &&
                           dir.held.empty()) {
                    ++reordered_;
                    dir.held.assign(datagram, datagram + n);
                } else {
                    dir.Send(datagram, n);
                    dir.ReleaseHeld();
                }
            }
            dir.box->Flush();
        }
    }
}
