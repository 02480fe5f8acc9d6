#include "ChannelRig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "netlib/NetSettings.h"
#include "util/xnDeque.h"

using namespace tesvo::netlib;

namespace channel_rig {

uint8_t* RecordingLink::WireSpace(SegmentBatch*, unsigned int size) {
    wire_.assign(size, 0);
    return wire_.data();
}

void RecordingLink::SendWire(SegmentBatch*, Packet* wire) {
    wire->SetTags();
    const uint32_t seq = wire->Value() ^ NetConfig().sequenceMask;
    data.push_back(
        {seq, now,
         std::string(reinterpret_cast<const char*>(wire->contents + 4), wire->length - 4)});
    if (onData) onData(std::vector<uint8_t>(wire_.begin(), wire_.begin() + wire->Size()));
}

void RecordingLink::SendCommand(uint8_t kind, uint8_t, uint32_t value, bool flushNow) {
    if (flushNow || batch.size() >= batchLimit) FlushCommands();
    batch.push_back({kind, value});
    if (flushNow || batch.size() >= batchLimit) FlushCommands();
}

void RecordingLink::FlushCommands() {
    for (const Command& c : batch) {
        flushed.push_back(c);
        if (onCommand) onCommand(c);
    }
    batch.clear();
}

void RecordingLink::ReleaseSent(Packet* frame) {
    --liveSent;
    free(frame);
}

void RecordingLink::ReleaseReceived(UDP_Packet* block) {
    --liveReceived;
    free(block);
}

Packet* NewDataFrame(const std::string& payload) {
    const size_t n = payload.size();
    auto* frame = static_cast<Packet*>(calloc(1, n + 12));
    // length counts the 4 sequence bytes but not the 8 in front of them: "hello" gives 9 in a
    // block of 17.
    frame->length = uint16_t(n + 4);
    std::copy(payload.begin(), payload.end(), frame->contents + 4);
    return frame;
}

Rig::Rig(uint32_t minDelay, uint32_t maxDelay, uint32_t seed)
    : a(&linkA, 0, 0), b(&linkB, 0, 0), minDelay_(minDelay), maxDelay_(maxDelay), rand_(seed) {
    out_ = xnDeque::Create();
    linkA.onData = [this](const std::vector<uint8_t>& wire) {
        const uint32_t seq =
            reinterpret_cast<const Packet*>(wire.data())->Value() ^ NetConfig().sequenceMask;
        const int earlier = sends_[seq]++;
        if (drop && drop(seq, earlier)) return;
        toB_.emplace(linkA.now + Delay(), wire);
    };
    linkB.onCommand = [this](const RecordingLink::Command& c) {
        toA_.emplace(linkB.now + Delay(), c);
    };
    linkA.onCommand = [this](const RecordingLink::Command& c) {
        if (c.kind == frame::kPing) pingsToB_.emplace(linkA.now + Delay(), c);
    };
}

Rig::~Rig() {
    while (void* p = out_->Pop_Front()) free(p);
    out_->Free();
}

uint32_t Rig::Delay() {
    rand_ = rand_ * 1103515245u + 12345u;
    // Both ends are included, and maxDelay_ must not be below minDelay_. With 20, 40 and seed 1
    // the first draw is 16838, 16838 % 21 is 17, and the delay 37 ms.
    return minDelay_ + (rand_ >> 16) % (maxDelay_ - minDelay_ + 1);
}

void Rig::Run(uint32_t ms, uint32_t ackFlushMs, uint32_t pongMs) {
    for (uint32_t i = 0; i < ms; ++i) {
        ++linkA.now;
        linkB.now = linkA.now;
        Step();
        if (ackFlushMs && linkA.now % ackFlushMs == 0) linkB.FlushCommands();
        if (pongMs && linkA.now % pongMs == 0) a.Resend(linkA.now);
        if (linkA.checkDue && int32_t(linkA.now - linkA.checkAt) >= 0) {
            // Cleared before the call, since CheckLost may ask for another check, which clearing
            // afterwards would wipe out.
            linkA.checkDue = false;
            a.CheckLost(linkA.now);
        }
    }
}

void Rig::Step() {
    const uint32_t now = linkA.now;
    bool arrived = false;
    for (auto it = toB_.begin(); it != toB_.end() && it->first <= now; it = toB_.erase(it)) {
        const std::vector<uint8_t>& wire = it->second;
        auto* block =
            static_cast<UDP_Packet*>(calloc(1, UDP_Packet::AllocSize(uint32_t(wire.size()))));
        memcpy(&block->packet, wire.data(), wire.size());
        if (b.Receive(block, now) == SocketChannel::kDropped)
            free(block);
        else
            ++linkB.liveReceived;
        arrived = true;
    }
    if (arrived || b.RecvQueueSize() > 0) {
        while (b.Deliver(1, out_, 999, now)) {
        }
        while (auto* p = static_cast<UDP_Packet*>(out_->Pop_Front())) {
            --linkB.liveReceived;
            delivered.emplace_back(reinterpret_cast<const char*>(p->packet.contents + 4),
                                   p->packet.length - 4);
            free(p);
        }
    }
    for (auto it = pingsToB_.begin(); it != pingsToB_.end() && it->first <= now;
         it = pingsToB_.erase(it))
        linkB.SendCommand(frame::kPong, 1, 0, true);
    std::vector<uint32_t> acks;
    for (auto it = toA_.begin(); it != toA_.end() && it->first <= now; it = toA_.erase(it)) {
        if (it->second.kind == frame::kAck) {
            acks.push_back(it->second.value);
            continue;
        }
        if (!acks.empty()) a.Acknowledged(acks.data(), int(acks.size()), now);
        acks.clear();
        if (it->second.kind == frame::kResendRequest) a.ResendRequested(it->second.value, now);
        if (it->second.kind == frame::kPong) a.Resend(now);
    }
    if (!acks.empty()) a.Acknowledged(acks.data(), int(acks.size()), now);
}

}  // namespace channel_rig
