#include "netlib/SocketChannel.h"

#include <cstring>
#include <memory>

#include "netlib/NetSettings.h"
#include "netlib/SegmentBatch.h"
#include "netlib/xnUDP_Client.h"
#include "netlib/xnUDP_Socket.h"
#include "util/xnBufferPool.h"
#include "util/xnDeque.h"
#include "util/xnTime.h"

namespace {

const uint32_t kFirstResendMs = 40;
const uint32_t kResendAfterSendMs = 10;
const uint32_t kResendIntervalMs = 50;
const unsigned int kResendBurstBytes = 0x9FFF;
const int kDrainingResetThreshold = 50;

bool Reached(uint32_t now, uint32_t when) {
    return int32_t(now - when) >= 0;
}

// A sent frame's transmission stamp lies just past its end tag.
uint32_t StampOf(const Packet* frame) {
    uint32_t stamp;
    memcpy(&stamp, reinterpret_cast<const uint8_t*>(frame) + frame->Size(), sizeof(stamp));
    return stamp;
}
void SetStamp(Packet* frame, uint32_t stamp) {
    memcpy(reinterpret_cast<uint8_t*>(frame) + frame->Size(), &stamp, sizeof(stamp));
}

Packet* SentAt(xnDeque* q, int i) {
    return static_cast<Packet*>(q->GetItem(i));
}

}  // namespace

SocketChannel::SocketChannel(xnUDP_Client* owner, uint8_t number) : owner_(owner), number_(number) {
    const uint32_t now = xnGetTickCount();
    nextResendRequest_ = now + kResendRequestGapMs;
    nextResend_ = now + kFirstResendMs;
    sendQueue_ = xnDeque::Create();
    recvQueue_ = xnDeque::Create();
}

SocketChannel::~SocketChannel() {
    Reset();
    sendQueue_->Free();
    recvQueue_->Free();
}

void SocketChannel::Reset() {
    lock_.Enter();
    ResetLocked();
    lock_.Leave();
}

void SocketChannel::ResetLocked() {
    xnUDP_Socket* socket = owner_->Owner();
    while (void* p = sendQueue_->Pop_Front()) socket->SendPool()->Release(p);
    while (void* p = recvQueue_->Pop_Front()) socket->RecvPool()->Release(p);
    nextSend_ = 0;
    expected_ = 0;
    lookedUpTo_ = 0;
    wrapped_ = false;
}

void SocketChannel::SendMasked(Packet* frame, SegmentBatch* batch) {
    // The stored frame keeps its plain number, and another thread may resend it meanwhile, so
    // the masked form goes out from a copy.
    const unsigned int size = frame->Size();
    if (size > frame::kMaxDatagram) return;
    SetStamp(frame, ++transmissions_);
    uint8_t local[frame::kMaxDatagram];
    uint8_t* wire = batch ? batch->Reserve(owner_->Peer(), size) : local;
    if (!wire) return;
    memcpy(wire, frame, size);
    Packet* copy = reinterpret_cast<Packet*>(wire);
    copy->SetValue(frame->Value() ^ NetConfig().sequenceMask);
    if (!batch) {
        owner_->SendFrame(copy);
        return;
    }
    copy->link = owner_->link;
    copy->SetTags();
}

void SocketChannel::Send(Packet* frame, SegmentBatch* batch) {
    lock_.Enter();
    frame->type = frame::TypeByte(frame::kData, number_);
    frame->SetValue(nextSend_);
    if (nextSend_ == 0xFFFFFFFFu) wrapped_ = true;
    ++nextSend_;
    sendQueue_->Push_Back(frame);
    SendMasked(frame, batch);
    nextResend_ = xnGetTickCount() + kResendAfterSendMs;
    lock_.Leave();
}

void SocketChannel::Resend() {
    const uint32_t now = xnGetTickCount();
    lock_.Enter();
    if (owner_->state == xnUDP_Client::kDisconnected &&
        sendQueue_->Count() > kDrainingResetThreshold) {
        ResetLocked();
        lock_.Leave();
        return;
    }
    if (!Reached(now, nextResend_)) {
        lock_.Leave();
        return;
    }
    unsigned int bytes = 0;
    bool cut = false;
    // Most pongs find nothing waiting.
    std::unique_ptr<SegmentBatch> batch;
    if (sendQueue_->Count() > 0) batch = std::make_unique<SegmentBatch>(owner_->Owner()->Socket());
    sendQueue_->Lock();
    for (void* p : *sendQueue_->GetDeque()) {
        Packet* frame = static_cast<Packet*>(p);
        SendMasked(frame, batch.get());
        bytes += frame->Size();
        if (bytes > kResendBurstBytes) {
            cut = true;
            break;
        }
    }
    sendQueue_->Unlock();
    if (batch) batch->Flush();
    if (cut) owner_->SendCmd(frame::kPing, 1, 0, true);
    nextResend_ = now + kResendIntervalMs;
    lock_.Leave();
}

int SocketChannel::FindSent(uint32_t seq) const {
    if (wrapped_) {
        // Numbers restart at 0 somewhere in the queue, so it is not sorted any more.
        for (int i = 0, n = sendQueue_->Count(); i < n; ++i)
            if (SentAt(sendQueue_, i)->Value() == seq) return i;
        return -1;
    }
    // Acknowledgements mostly come in sending order.
    const Packet* head = SentAt(sendQueue_, 0);
    if (head && head->Value() == seq) return 0;
    int lo = 0, hi = sendQueue_->Count() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uint32_t v = SentAt(sendQueue_, mid)->Value();
        if (v == seq) return mid;
        if (v < seq)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

void SocketChannel::Acknowledged(const uint32_t* seqs, int n) {
    xnBufferPool* pool = owner_->Owner()->SendPool();
    // The frames go back to the pool once the channel is free again for the send thread.
    void* done[frame::kBatchMaxRecords];
    int released = 0;
    lock_.Enter();
    for (int k = 0; k < n; ++k) {
        const int i = FindSent(seqs[k]);
        if (i > 0) ResendOvertaken(i);
        if (i >= 0) {
            void* sent = sendQueue_->Delete(i);
            if (released < int(frame::kBatchMaxRecords))
                done[released++] = sent;
            else
                pool->Release(sent);
        }
        if (wrapped_) {
            Packet* head = SentAt(sendQueue_, 0);
            if (!head || head->Value() == 0) wrapped_ = false;
        }
    }
    lock_.Leave();
    for (int k = 0; k < released; ++k) pool->Release(done[k]);
}

void SocketChannel::ResendOvertaken(int acked) {
    // Frames arrive in the order they were sent, so one sent before the acknowledged one and
    // still unacknowledged was lost: it goes again now instead of after the next request.
    const uint32_t ackedStamp = StampOf(SentAt(sendQueue_, acked));
    std::unique_ptr<SegmentBatch> batch;
    for (int j = 0; j < acked; ++j) {
        Packet* frame = SentAt(sendQueue_, j);
        if (int32_t(StampOf(frame) - ackedStamp) >= 0) continue;
        if (!batch) batch = std::make_unique<SegmentBatch>(owner_->Owner()->Socket());
        SendMasked(frame, batch.get());
    }
    if (batch) batch->Flush();
}

void SocketChannel::ResendRequested(uint32_t seq) {
    lock_.Enter();
    const int i = FindSent(seq);
    if (i >= 0) SendMasked(SentAt(sendQueue_, i), nullptr);
    lock_.Leave();
}

int SocketChannel::SendQueueSize() const {
    return sendQueue_->Count();
}
