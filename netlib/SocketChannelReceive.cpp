// The receive side of a channel: filing data frames by number, delivering them in order and
// asking for the missing ones.
#include <algorithm>
#include <vector>

#include "netlib/NetSettings.h"
#include "netlib/SocketChannel.h"
#include "util/xnDeque.h"

namespace tesvo::netlib {

namespace {

const int kMaxResendRequests = 202;

bool Reached(uint32_t now, uint32_t when) {
    return int32_t(now - when) >= 0;
}

bool HeldBelow(const UDP_Packet* held, uint32_t seq) {
    return held->packet.Value() < seq;
}

}  // namespace

SocketChannel::ReceiveResult SocketChannel::Receive(UDP_Packet* block, uint32_t) {
    Packet& frame = block->packet;
    if (frame.length < 4) return kDropped;
    const uint32_t seq = frame.Value() ^ NetConfig().sequenceMask;
    frame.SetValue(seq);
    lock_.Enter();
    if (seq - expected_ > kPlausibleDistance && expected_ - seq > kPlausibleDistance) {
        lock_.Leave();
        return kImplausible;
    }
    if (held_.size() > kMaxHeldFrames && seq != expected_) {
        lock_.Leave();
        return kDropped;
    }
    if (seq < expected_) {
        link_->SendCommand(frame::kAck, number_, seq, false);
        lock_.Leave();
        return kDropped;
    }
    bool inserted = false;
    if (held_.empty() || held_.back()->packet.Value() < seq) {
        held_.push_back(block);
        inserted = true;
    } else {
        auto at = std::lower_bound(held_.begin(), held_.end(), seq, HeldBelow);
        if ((*at)->packet.Value() != seq) {
            held_.insert(at, block);
            inserted = true;
        }
    }
    recvCount_ = int(held_.size());
    link_->SendCommand(frame::kAck, number_, seq, false);
    const ReceiveResult result = !inserted ? kDropped : seq == expected_ ? kKeptExpected : kKept;
    lock_.Leave();
    return result;
}

bool SocketChannel::Deliver(int id, xnDeque* out, int limit, uint32_t now) {
    std::vector<void*> moved;
    lock_.Enter();
    while (!held_.empty() && held_.front()->packet.Value() == expected_ &&
           int(moved.size()) < limit) {
        UDP_Packet* front = held_.front();
        held_.pop_front();
        front->SetConnectionId(id);
        moved.push_back(front);
        ++expected_;
    }
    recvCount_ = int(held_.size());
    const bool more = !held_.empty() && held_.front()->packet.Value() == expected_;
    // A frame beyond a gap may only have been overtaken, so the gap is asked for no more than
    // every 100 ms and the sender decides whether the frame can still be on its way.
    if (!more && !held_.empty() && Reached(now, nextResendRequest_)) {
        AskForMissing(expected_);
        nextResendRequest_ = now + kResendRequestGapMs;
    }
    // The receive thread and the main thread both deliver: the frames join the received data
    // before the channel is free, so that they keep their order.
    if (!moved.empty()) {
        out->Lock();
        out->GetDeque()->insert(out->GetDeque()->end(), moved.begin(), moved.end());
        out->Unlock();
    }
    lock_.Leave();
    return more;
}

void SocketChannel::AskForMissing(uint32_t from) {
    auto index = std::lower_bound(held_.begin(), held_.end(), from, HeldBelow);
    uint32_t seq = from;
    int asked = 0;
    while (asked < kMaxResendRequests && index != held_.end()) {
        if ((*index)->packet.Value() == seq) {
            ++index;
        } else {
            link_->SendCommand(frame::kResendRequest, number_, seq, false);
            ++asked;
        }
        ++seq;
    }
    link_->FlushCommands();
}

}  // namespace tesvo::netlib
