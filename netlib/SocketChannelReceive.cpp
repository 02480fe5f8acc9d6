// The receive side of a channel: filing data frames by number, delivering them in order and
// asking for the missing ones.
#include <vector>

#include "netlib/NetSettings.h"
#include "netlib/SocketChannel.h"
#include "netlib/xnUDP_Client.h"
#include "util/xnDeque.h"
#include "util/xnTime.h"

namespace {

const int kMaxHeldFrames = 5000;
const int kMaxResendRequests = 202;

bool Reached(uint32_t now, uint32_t when) {
    return int32_t(now - when) >= 0;
}

UDP_Packet* HeldAt(xnDeque* q, int i) {
    return static_cast<UDP_Packet*>(q->GetItem(i));
}

}  // namespace

SocketChannel::ReceiveResult SocketChannel::Receive(UDP_Packet* block) {
    Packet& frame = block->packet;
    if (frame.length < 4) return kDropped;
    const uint32_t seq = frame.Value() ^ NetConfig().sequenceMask;
    frame.SetValue(seq);
    ReceiveResult result = kDropped;
    lock_.Enter();
    const int held = recvQueue_->Count();
    if (held > kMaxHeldFrames && seq != expected_) {
        lock_.Leave();
        return kDropped;
    }
    if (seq < expected_) {
        owner_->SendCmd(frame::kAck, number_, seq, false);
        lock_.Leave();
        return kDropped;
    }
    bool inserted = false;
    if (held == 0 || HeldAt(recvQueue_, held - 1)->packet.Value() < seq) {
        recvQueue_->Push_Back(block);
        inserted = true;
    } else {
        int lo = 0, hi = held;  // first position whose number is not below seq
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (HeldAt(recvQueue_, mid)->packet.Value() < seq)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (HeldAt(recvQueue_, lo)->packet.Value() != seq) {
            recvQueue_->Insert(lo, block);
            inserted = true;
        }
    }
    owner_->SendCmd(frame::kAck, number_, seq, false);
    if (inserted) result = seq == expected_ ? kKeptExpected : kKept;
    lock_.Leave();
    return result;
}

bool SocketChannel::Deliver(int id, xnDeque* out, int limit) {
    std::vector<void*> moved;
    lock_.Enter();
    UDP_Packet* front = HeldAt(recvQueue_, 0);
    while (front && front->packet.Value() == expected_ && int(moved.size()) < limit) {
        recvQueue_->Pop_Front();
        front->SetConnectionId(id);
        moved.push_back(front);
        ++expected_;
        front = HeldAt(recvQueue_, 0);
    }
    const bool more = front && front->packet.Value() == expected_;
    const uint32_t now = xnGetTickCount();
    if (!more && front) {
        // Each missing number is asked for at most every 100 ms: the whole gap once that time
        // has passed, and in between only the numbers found missing since the last look.
        if (Reached(now, nextResendRequest_)) {
            lookedUpTo_ = AskForMissing(expected_);
            owner_->FlushCmd();
            nextResendRequest_ = now + kResendRequestGapMs;
        } else {
            const uint32_t from = lookedUpTo_ > expected_ ? lookedUpTo_ : expected_;
            const uint32_t last = HeldAt(recvQueue_, recvQueue_->Count() - 1)->packet.Value();
            if (last > from) lookedUpTo_ = AskForMissing(from);
        }
    }
    lock_.Leave();
    // Only the main thread delivers, so the frames keep their order when they join the
    // received data after the channel is free again for the receive thread.
    if (!moved.empty()) {
        out->Lock();
        out->GetDeque()->insert(out->GetDeque()->end(), moved.begin(), moved.end());
        out->Unlock();
    }
    return more;
}

uint32_t SocketChannel::AskForMissing(uint32_t from) {
    const int held = recvQueue_->Count();
    int index = 0, hi = held;  // the first held frame not below from
    while (index < hi) {
        const int mid = index + (hi - index) / 2;
        if (HeldAt(recvQueue_, mid)->packet.Value() < from)
            index = mid + 1;
        else
            hi = mid;
    }
    uint32_t seq = from;
    int asked = 0;
    while (asked < kMaxResendRequests && index < held) {
        if (HeldAt(recvQueue_, index)->packet.Value() == seq) {
            ++index;
        } else {
            owner_->SendCmd(frame::kResendRequest, number_, seq, false);
            ++asked;
        }
        ++seq;
    }
    if (asked > 0) owner_->FlushCmd();
    return seq;
}

int SocketChannel::RecvQueueSize() const {
    return recvQueue_->Count();
}
