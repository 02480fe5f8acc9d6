#include "netlib/xnUDP_Client.h"

#include <cstdlib>
#include <cstring>

#include "netlib/ConnectStatus.h"
#include "netlib/SegmentBatch.h"
#include "netlib/UDP_Packet.h"
#include "netlib/detail/NetLog.h"
#include "netlib/detail/Random.h"
#include "util/xnTime.h"

namespace tesvo::netlib {

namespace {

const uint32_t kChannelRenewMs = 1000;
// Data or batches with another link byte, beyond which the connection is given up.
const int kMaxBadLinks = 200;

// Reads each field, so that the writes other threads made to them come before what follows.
template <typename... Atomics>
void SeeLastWrite(const Atomics&... fields) {
    (static_cast<void>(fields.load(std::memory_order_acquire)), ...);
}

}  // namespace

xnUDP_Client::xnUDP_Client(ConnectionLink* link, const PeerInfo& peer)
    : link_(link),
      peer_(peer),
      lastReceiveTime_(xnGetTickCount()),
      channel_(this, 0, lastReceiveTime_.load()) {
    batch_[0] = 0;
}

xnUDP_Client::~xnUDP_Client() {
    // A removed client is freed seconds after the last thread that held it let go, but nothing
    // else orders that thread's last writes before the freeing: the thread that frees reads
    // what the others write, and takes the command batch's lock once (the channel takes its
    // own as it empties).
    SeeLastWrite(linkByte_, lastConnectTime_, badLinks_, lastReceiveTime_, badSequences_,
                 badFrames_, misconfigurationLogged_, state_, disconnectTime_, closing_,
                 deliverPending_, lossCheckAt_, removedAt_);
    cmdLock_.Enter();
    cmdLock_.Leave();
}

bool xnUDP_Client::Receive(UDP_Packet* block, uint32_t now) {
    const Packet& frame = block->packet;
    const uint8_t kind = frame::KindOf(frame.type);
    bool kept = false;
    if (kind == frame::kData || kind == frame::kCommandBatch) {
        // Only what rides on an established connection carries its link byte.
        if (frame.link != linkByte_)
            BadLink();
        else if (kind == frame::kData)
            kept = Data(block, now);
        else
            Batch(frame.contents + 1, frame.contents[0], now);
    } else if (kind != frame::kHolePunch) {
        Command(frame.type, frame.length >= frame::kCommandContents ? frame.Value() : 0, now);
    }
    if (!kept) link_->ReleaseReceived(block);
    return kept;
}

void xnUDP_Client::Command(uint8_t type, uint32_t value, uint32_t now) {
    switch (frame::KindOf(type)) {
        case frame::kConnectRequest:
        case frame::kConnectReply:
            Handshake(frame::KindOf(type), value, now);
            break;
        case frame::kDisconnectRequest:
            Goodbye(true);
            break;
        case frame::kDisconnectReply:
            Goodbye(false);
            break;
        case frame::kPing:
            SendCommand(frame::kPong, 1, 0, true);
            lastReceiveTime_ = now;
            break;
        case frame::kPong:
            lastReceiveTime_ = now;
            channel_.Resend(now);
            break;
        case frame::kAck:
            Acknowledge(&value, 1, now);
            break;
        case frame::kResendRequest:
            lastReceiveTime_ = now;
            channel_.ResendRequested(value, now);
            break;
        default:
            // Data, batches and hole punches are no commands.
            break;
    }
}

void xnUDP_Client::Handshake(uint8_t kind, uint32_t value, uint32_t now) {
    if (kind == frame::kConnectRequest && state_ == kNew)
        link_->ConnectionEvent(kPeerConnected, id_, peer_);
    // A connect more than a second after the last one starts the numbering afresh.
    if (now - lastConnectTime_ > kChannelRenewMs) {
        channel_.Reset();
        badLinks_ = 0;
    }
    lastConnectTime_ = now;
    state_ = kConnected;
    closing_ = false;
    if (kind == frame::kConnectRequest) {
        // 255 means "not assigned", so it is never drawn.
        if (linkByte_ == frame::kNoLink)
            linkByte_ = uint8_t(tesvo::netlib::RandomWord() % frame::kNoLink);
        SendCommand(frame::kConnectReply, 1, linkByte_, true);
    } else {
        linkByte_ = uint8_t(value & 0xFF);
    }
}

void xnUDP_Client::Goodbye(bool request) {
    if (state_ != kConnected) {
        // A goodbye without a connection is noted for a reconnect that waits for it.
        if (request) link_->GoodbyeWithoutConnection(peer_);
        return;
    }
    if (request) SendCommand(frame::kDisconnectReply, 1, 0, true);
    if (MarkDisconnected()) channel_.Reset();
}

void xnUDP_Client::BadLink() {
    if (++badLinks_ > kMaxBadLinks && MarkDisconnected())
        link_->ConnectionEvent(kConnectionBadLink, id_, peer_);
}

bool xnUDP_Client::Data(UDP_Packet* block, uint32_t now) {
    lastReceiveTime_ = now;
    const SocketChannel::ReceiveResult r = channel_.Receive(block, now);
    if (r == SocketChannel::kImplausible) {
        ++badSequences_;
        link_->Misconfigured(ConnectionLink::kImplausibleSequence);
        ReportMisconfigured("data numbered beyond reason (another mask)");
    }
    return r == SocketChannel::kKept || r == SocketChannel::kKeptExpected;
}

void xnUDP_Client::Batch(const uint8_t* records, unsigned int count, uint32_t now) {
    // Acknowledgements come in runs, and a run is handed to the channel at once.
    uint32_t acks[frame::kBatchMaxRecords];
    int run = 0;
    for (unsigned int i = 0; i < count; ++i, records += frame::kBatchRecordSize) {
        uint32_t value;
        memcpy(&value, records + 1, 4);
        if (frame::KindOf(records[0]) != frame::kAck) {
            Acknowledge(acks, run, now);
            run = 0;
            Command(records[0], value, now);
            continue;
        }
        if (run == int(frame::kBatchMaxRecords)) {
            Acknowledge(acks, run, now);
            run = 0;
        }
        acks[run++] = value;
    }
    Acknowledge(acks, run, now);
}

void xnUDP_Client::Acknowledge(const uint32_t* seqs, int n, uint32_t now) {
    if (n == 0) return;
    lastReceiveTime_ = now;
    channel_.Acknowledged(seqs, n, now);
}

void xnUDP_Client::Rejected() {
    // Noise from strangers says nothing about our settings; from a peer we talk to it does.
    ++badFrames_;
    link_->Misconfigured(ConnectionLink::kRejectedDatagram);
    ReportMisconfigured("datagrams that fail the frame check");
}

void xnUDP_Client::ReportMisconfigured(const char* what) {
    if (misconfigurationLogged_.exchange(true)) return;
    tesvo::netlib::Log("peer %s:%u (connection %d) sends %s: do both ends use the same settings?",
                       peer_.ip, unsigned(peer_.port), id_, what);
}

bool xnUDP_Client::MarkDisconnected() {
    int expected = state_.load();
    do {
        if (expected == kDisconnected) return false;
    } while (!state_.compare_exchange_weak(expected, kDisconnected));
    disconnectTime_ = xnGetTickCount();
    return true;
}

void xnUDP_Client::SendFrame(Packet* frame) {
    frame->link = linkByte_;
    link_->SendFrame(peer_, frame);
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
    wire->link = linkByte_;
    wire->SetTags();
}

void xnUDP_Client::LossCheckDue(uint32_t when) {
    // The channel asks again only for an earlier tick, which the main thread may be sleeping
    // past: the message wakes it.
    lossCheckAt_ = when;
    link_->LossCheckDue(id_);
}

void xnUDP_Client::SendCommand(uint8_t kind, uint8_t argument, uint32_t value, bool now) {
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

void xnUDP_Client::FlushCommands() {
    cmdLock_.Enter();
    FlushLocked();
    cmdLock_.Leave();
}

void xnUDP_Client::FlushCommandsAfterPass() {
    // A transport set to the plain timing leaves its batch to the 100 ms timer.
    if (!link_->AcknowledgesOnTimer()) FlushCommands();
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
