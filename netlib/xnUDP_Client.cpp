#include "netlib/xnUDP_Client.h"

#include <cstdlib>
#include <cstring>

#include "netlib/SegmentBatch.h"
#include "netlib/detail/Random.h"
#include "netlib/xnUDP_Socket.h"
#include "util/xnBufferPool.h"
#include "util/xnTime.h"

namespace tesvo::netlib {

namespace {

const uint32_t kChannelRenewMs = 1000;
const unsigned int kEarlyFlushRecords = 16;
const uint32_t kEarlyFlushMs = 2;

// Reads each field, so that the writes other threads made to them come before what follows.
template <typename... Atomics>
void SeeLastWrite(const Atomics&... fields) {
    (static_cast<void>(fields.load(std::memory_order_acquire)), ...);
}

}  // namespace

xnUDP_Client::xnUDP_Client(xnUDP_Socket* owner, const PeerInfo& peer)
    : lastReceiveTime(xnGetTickCount()),
      owner_(owner),
      peer_(peer),
      channel_(this, 0, lastReceiveTime.load()) {
    batch_[0] = 0;
}

xnUDP_Client::~xnUDP_Client() {
    // A removed client is freed seconds after the last thread that held it let go, but nothing
    // else orders that thread's last writes before the freeing: the thread that frees reads
    // what the others write, and takes the command batch's lock once (the channel takes its
    // own as it empties).
    SeeLastWrite(state, link, badLinkCount, badFrames, badSequences, misconfigurationLogged,
                 lastReceiveTime, lastConnectTime, disconnectTime, closing, deliverPending,
                 flushScheduled, lossCheckAt);
    cmdLock_.Enter();
    cmdLock_.Leave();
}

void xnUDP_Client::SendFrame(Packet* frame) {
    frame->link = link;
    owner_->SendRaw(peer_, frame);
}

uint8_t* xnUDP_Client::WireSpace(SegmentBatch* run, unsigned int size) {
    // A frame sent on its own is built here; a channel sends from one thread at a time.
    thread_local uint8_t single[frame::kMaxDatagram];
    if (run) return run->Reserve(peer_, size);
    return size <= sizeof(single) ? single : nullptr;
}

void xnUDP_Client::SendWire(SegmentBatch* run, Packet* wire) {
    if (!run) {
        SendFrame(wire);
        return;
    }
    wire->link = link;
    wire->SetTags();
}

SegmentBatch* xnUDP_Client::BeginRun() {
    return new SegmentBatch(owner_->Socket());
}

void xnUDP_Client::EndRun(SegmentBatch* run) {
    run->Flush();
    delete run;
}

void xnUDP_Client::LossCheckDue(uint32_t when) {
    // The channel asks again only for an earlier tick, which the main thread may be sleeping
    // past: the message wakes it.
    lossCheckAt = when;
    owner_->PostLossCheck(id);
}

void xnUDP_Client::ReleaseSent(Packet* frame) {
    owner_->SendPool()->Release(frame);
}

void xnUDP_Client::ReleaseReceived(UDP_Packet* block) {
    owner_->RecvPool()->Release(block);
}

bool xnUDP_Client::MarkDisconnected() {
    int expected = state.load();
    do {
        if (expected == kDisconnected) return false;
    } while (!state.compare_exchange_weak(expected, kDisconnected));
    disconnectTime = xnGetTickCount();
    return true;
}

void xnUDP_Client::HandleCommand(uint8_t type, uint32_t value) {
    const uint32_t now = xnGetTickCount();
    switch (frame::KindOf(type)) {
        case frame::kConnectRequest:
        case frame::kConnectReply:
            // A connect more than a second after the last one starts the numbering afresh.
            if (now - lastConnectTime > kChannelRenewMs) {
                channel_.Reset();
                badLinkCount = 0;
            }
            lastConnectTime = now;
            state = kConnected;
            closing = false;
            if (frame::KindOf(type) == frame::kConnectRequest) {
                // 255 means "not assigned", so it is never drawn.
                if (link == frame::kNoLink)
                    link = uint8_t(tesvo::netlib::RandomWord() % frame::kNoLink);
                SendCmd(frame::kConnectReply, 1, link, true);
            } else {
                link = uint8_t(value & 0xFF);
            }
            break;
        case frame::kDisconnectRequest:
            SendCmd(frame::kDisconnectReply, 1, 0, true);
            [[fallthrough]];
        case frame::kDisconnectReply:
            if (state == kConnected && MarkDisconnected()) channel_.Reset();
            break;
        case frame::kPing:
            SendCmd(frame::kPong, 1, 0, true);
            lastReceiveTime = now;
            break;
        case frame::kPong:
            lastReceiveTime = now;
            channel_.Resend(now);
            break;
        case frame::kAck:
            lastReceiveTime = now;
            channel_.Acknowledged(value, now);
            break;
        case frame::kResendRequest:
            lastReceiveTime = now;
            channel_.ResendRequested(value, now);
            break;
        default:
            break;
    }
}

void xnUDP_Client::HandleBatch(const uint8_t* records, unsigned int count) {
    // Acknowledgements come in runs, and a run is handed to the channel at once.
    uint32_t acks[frame::kBatchMaxRecords];
    int run = 0;
    for (unsigned int i = 0; i < count; ++i, records += frame::kBatchRecordSize) {
        uint32_t value;
        memcpy(&value, records + 1, 4);
        if (frame::KindOf(records[0]) != frame::kAck) {
            Acknowledge(acks, run);
            run = 0;
            HandleCommand(records[0], value);
            continue;
        }
        if (run == int(frame::kBatchMaxRecords)) {
            Acknowledge(acks, run);
            run = 0;
        }
        acks[run++] = value;
    }
    Acknowledge(acks, run);
}

void xnUDP_Client::Acknowledge(const uint32_t* seqs, int n) {
    if (n == 0) return;
    const uint32_t now = xnGetTickCount();
    lastReceiveTime = now;
    channel_.Acknowledged(seqs, n, now);
}

void xnUDP_Client::SendCmd(uint8_t kind, uint8_t argument, uint32_t value, bool now) {
    const uint8_t type = frame::TypeByte(kind, argument);
    cmdLock_.Enter();
    if (now || batch_[0] >= frame::kBatchMaxRecords) FlushLocked();
    if (now) {
        uint8_t bytes[frame::kOverhead + frame::kCommandContents];
        Packet* p = reinterpret_cast<Packet*>(bytes);
        p->length = frame::kCommandContents;
        p->type = type;
        p->SetValue(value);
        SendFrame(p);
    } else {
        if (batch_[0] == 0) batchStarted_ = xnGetTickCount();
        uint8_t* record = batch_ + 1 + batch_[0] * frame::kBatchRecordSize;
        record[0] = type;
        memcpy(record + 1, &value, 4);
        if (++batch_[0] >= frame::kBatchMaxRecords) FlushLocked();
    }
    cmdLock_.Leave();
}

void xnUDP_Client::FlushCmd() {
    cmdLock_.Enter();
    FlushLocked();
    cmdLock_.Leave();
}

bool xnUDP_Client::FlushCmdIfDue(uint32_t now) {
    // A transport set to the plain timing leaves its batch to the 100 ms timer.
    if (owner_->AcknowledgesOnTimer()) return false;
    cmdLock_.Enter();
    if (batch_[0] >= kEarlyFlushRecords || (batch_[0] > 0 && now - batchStarted_ >= kEarlyFlushMs))
        FlushLocked();
    const bool waiting = batch_[0] > 0;
    cmdLock_.Leave();
    return waiting;
}

void xnUDP_Client::FlushLocked() {
    const unsigned int count = batch_[0];
    if (count == 0) return;
    uint8_t bytes[frame::kOverhead + sizeof(batch_)];
    Packet* p = reinterpret_cast<Packet*>(bytes);
    p->length = uint16_t(1 + count * frame::kBatchRecordSize);
    p->type = frame::kBatchType;
    memcpy(p->contents, batch_, p->length);
    SendFrame(p);
    batch_[0] = 0;
}

}  // namespace tesvo::netlib
