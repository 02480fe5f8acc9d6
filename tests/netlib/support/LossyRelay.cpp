#include "LossyRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

#ifndef UDP_SEGMENT
#define UDP_SEGMENT 103
#endif
#ifndef UDP_GRO
#define UDP_GRO 104
#endif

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
    // Runs of datagrams arrive as one block and leave as one call, as the endpoints' do: a
    // relay that moved one datagram per call would cap a stream of small datagrams far below
    // what loopback carries, and measure itself instead of the endpoints.
    const int on = 1;
    setsockopt(fd, IPPROTO_UDP, UDP_GRO, &on, sizeof(on));
    // An unbound socket reports port 0, which the test then fails on.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) std::perror("bind");
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

const unsigned int kBatch = 64;
const size_t kSlotBytes = 65536;

const size_t kMaxSegments = 64;
const size_t kMaxSegmentedBytes = 65000;

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// Datagrams waiting to go out in one direction, sent together after each batch received. A run
// of equal-sized datagrams to one address goes out in one message that the system cuts back
// into its datagrams.
struct Outbox {
    int out;
    std::vector<mmsghdr> messages;
    std::vector<iovec> io;
    std::vector<sockaddr_in> to;
    std::deque<std::vector<uint8_t>> copies;  // released held datagrams, kept until sent
    std::vector<char> controls;
    void Add(const uint8_t* bytes, size_t n, const sockaddr_in& where) {
        io.push_back({const_cast<uint8_t*>(bytes), n});
        to.push_back(where);
    }
    void Flush() {
        static const size_t kControl = CMSG_SPACE(sizeof(uint16_t));
        messages.clear();
        std::vector<std::pair<size_t, size_t>> runs;  // first datagram, count
        for (size_t i = 0; i < io.size(); ++i) {
            if (!runs.empty()) {
                auto& run = runs.back();
                const size_t size = io[run.first].iov_len;
                if (run.second < kMaxSegments && io[i].iov_len == size &&
                    (run.second + 1) * size <= kMaxSegmentedBytes &&
                    SameAddress(to[i], to[run.first])) {
                    ++run.second;
                    continue;
                }
            }
            runs.push_back({i, 1});
        }
        messages.assign(runs.size(), mmsghdr{});
        controls.assign(runs.size() * kControl, 0);
        for (size_t k = 0; k < runs.size(); ++k) {
            msghdr& h = messages[k].msg_hdr;
            h.msg_name = &to[runs[k].first];
            h.msg_namelen = sizeof(sockaddr_in);
            h.msg_iov = &io[runs[k].first];
            h.msg_iovlen = runs[k].second;
            if (runs[k].second < 2) continue;
            h.msg_control = &controls[k * kControl];
            h.msg_controllen = kControl;
            cmsghdr* c = CMSG_FIRSTHDR(&h);
            c->cmsg_level = IPPROTO_UDP;
            c->cmsg_type = UDP_SEGMENT;
            c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
            const uint16_t segment = uint16_t(io[runs[k].first].iov_len);
            memcpy(CMSG_DATA(c), &segment, sizeof(segment));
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
    Outbox toTargetBox{back_, {}, {}, {}, {}, {}}, toClientBox{front_, {}, {}, {}, {}, {}};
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
    alignas(cmsghdr) char control[kBatch][64];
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
                messages[i].msg_hdr.msg_control = control[i];
                messages[i].msg_hdr.msg_controllen = sizeof(control[i]);
            }
            const int got = recvmmsg(fds[side].fd, messages, kBatch, MSG_DONTWAIT, nullptr);
            Direction& dir = side == 0 ? toTarget : toClient;
            for (int i = 0; i < got; ++i) {
                const size_t total = messages[i].msg_len;
                if (total == 0) continue;
                if (side == 0) {
                    toClient.to = senders[i];
                    toClient.known = true;
                }
                size_t segment = total;
                msghdr& h = messages[i].msg_hdr;
                for (cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(&h, c)) {
                    if (c->cmsg_level != IPPROTO_UDP || c->cmsg_type != UDP_GRO) continue;
                    int size = 0;
                    memcpy(&size, CMSG_DATA(c), sizeof(size));
                    if (size > 0) segment = size_t(size);
                }
                // Each datagram of a coalesced block meets its own fate.
                for (size_t offset = 0; offset < total; offset += segment) {
                    const uint8_t* datagram = &buffer[size_t(i) * kSlotBytes] + offset;
                    const size_t n = total - offset < segment ? total - offset : segment;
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
            }
            dir.box->Flush();
        }
    }
}
