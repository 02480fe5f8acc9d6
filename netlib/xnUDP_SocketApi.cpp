// The application-facing operations of the transport: connecting, sending, closing, and
// taking events and received data.
#include <cstring>

#include "netlib/PoolStash.h"
#include "netlib/xnUDP_Client.h"
#include "netlib/xnUDP_Socket.h"
#include "util/xnBufferPool.h"
#include "util/xnDeque.h"
#include "util/xnMap.h"
#include "util/xnMap64.h"
#include "util/xnThread.h"
#include "util/xnTime.h"

namespace tesvo::netlib {

namespace {

// How long a connect waits for a closing connection to the same peer to end at both ends.
const uint32_t kCloseWaitMs = 2000;
// Beyond a few round trips, how long a closing peer may show no sign of life before it counts
// as vanished.
const uint32_t kVanishedPeerMs = 200;

bool Connected(const xnUDP_Client* c) {
    return c->Connected();
}

}  // namespace

int xnUDP_Socket::ConnectTo(const char* host, uint16_t port, uint32_t timeoutMs) {
    PeerInfo peer;
    peer.SetPeer(host, port);
    if (peer.address == INADDR_NONE) return -1;
    const uint32_t began = xnGetTickCount();
    if (auto* old = static_cast<xnUDP_Client*>(clientsByPeer_->Find(peer.Key()))) {
        if (Connected(old) && !old->Closing()) return old->Id();
        if (old->CurrentState() == xnUDP_Client::kNew)
            MoveToRemoved(old);
        else
            AwaitClose(old, began + kCloseWaitMs);
    }
    xnUDP_Client* client = new xnUDP_Client(this, peer);
    if (!AddClient(client)) {
        delete client;
        return -1;
    }
    const uint32_t start = client->LastReceiveTime();
    while (xnGetTickCount() - start < timeoutMs) {
        if (Connected(client)) return client->Id();
        client->SendCommand(frame::kConnectRequest, 1, 0, true);
        xnSleep(10);
    }
    if (Connected(client)) return client->Id();
    MoveToRemoved(client);
    return -1;
}

int xnUDP_Socket::SendData(int id, const void* data, int n, int channel) {
    if (!data || n <= 0 || n > kMaxPayload) return -1;
    Packet* frame;
    xnUDP_Client* client;
    {
        std::lock_guard<std::mutex> hold(sendSideLock_);
        frame = static_cast<Packet*>(sendBlocks_->Take(n + 12));
        if (!frame) return -1;
        // Most sends go to the connection of the one before: its client is looked up once.
        if (id != lastSentId_ || !lastSentTo_) {
            lastSentTo_ = static_cast<xnUDP_Client*>(clients_->Find(id));
            lastSentId_ = id;
        }
        client = lastSentTo_;
    }
    frame->length = uint16_t(n + 4);
    frame->type = frame::TypeByte(frame::kData, uint8_t(channel & 0x0F));
    frame->link = frame::kNoLink;
    // The connection id rides in the sequence field until the send thread numbers the frame.
    frame->SetValue(uint32_t(id));
    memcpy(frame->contents + 4, data, size_t(n));
    // A client that left the id map meanwhile stays allocated for seconds.
    if (!client || client->CurrentState() == xnUDP_Client::kDisconnected) {
        sendPool_->Release(frame);
        return -1;
    }
    const int waiting = client->Channel().SendQueueSize();
    Worker& w = send_[unsigned(id) % unsigned(threadCount_)];
    if (!PostItem(w, kMsgSend, frame)) {
        sendPool_->Release(frame);
        return -1;
    }
    return waiting;
}

void xnUDP_Socket::AwaitClose(xnUDP_Client* client, uint32_t deadline) {
    const uint32_t marked = xnGetTickCount();
    // A peer that vanished neither acknowledges what is left nor answers the goodbye: once
    // nothing moved for a few of the connection's round trips while frames wait or after the
    // goodbye went out, it is not waited for any longer.
    const uint32_t patience = 4 * client->Channel().Snapshot().smoothedRtt + kVanishedPeerMs;
    client->MarkDisconnected();
    const uint64_t key = client->PeerKey();
    // The main thread's timer says goodbye and removes the client; the peer answers with a
    // goodbye of its own once it has removed its side.
    auto closedHere = [&] { return clientsByPeer_->Find(key) != client; };
    auto closedThere = [&] {
        std::lock_guard<std::mutex> hold(goodbyeLock_);
        auto found = goodbyes_.find(key);
        return found != goodbyes_.end() && int32_t(found->second - marked) >= 0;
    };
    int waiting = client->Channel().SendQueueSize();
    uint32_t movedAt = marked;
    while (int32_t(deadline - xnGetTickCount()) > 0 && !(closedHere() && closedThere())) {
        const uint32_t now = xnGetTickCount();
        const int left = client->Channel().SendQueueSize();
        if ((left == 0 && !closedHere()) || left != waiting) movedAt = now;
        waiting = left;
        if (now - movedAt >= patience) break;
        xnSleep(5);
    }
    if (!closedHere()) MoveToRemoved(client);
}

void xnUDP_Socket::GoodbyeWithoutConnection(const PeerInfo& peer) {
    std::lock_guard<std::mutex> hold(goodbyeLock_);
    goodbyes_[peer.Key()] = xnGetTickCount();
    // Kept small: only recent goodbyes matter.
    if (goodbyes_.size() > 1024) goodbyes_.erase(goodbyes_.begin());
}

void xnUDP_Socket::Disconnect(int id) {
    auto* client = static_cast<xnUDP_Client*>(clients_->Find(id));
    if (!client || client->CurrentState() == xnUDP_Client::kDisconnected) return;
    client->BeginClose();
    Post(send_[unsigned(id) % unsigned(threadCount_)], kMsgDisconnect, uint32_t(id));
}

void xnUDP_Socket::DisconnectNow(int id) {
    auto* client = static_cast<xnUDP_Client*>(clients_->Find(id));
    if (!client) return;
    client->BeginClose();
    // Nothing left to deliver: the next timer pass says goodbye and removes it.
    if (client->MarkDisconnected()) client->Channel().Reset();
}

bool xnUDP_Socket::Linger(uint32_t timeoutMs) {
    const uint32_t start = xnGetTickCount();
    auto timeLeft = [&] { return xnGetTickCount() - start < timeoutMs; };
    // Frames still in a send thread's mailbox are not in their channel yet: a mark behind
    // them tells when they are.
    const int marked = lingerMarks_.load();
    int posted = 0;
    for (int i = 0; i < threadCount_; ++i) posted += Post(send_[i], kMsgLingerMark, 0) ? 1 : 0;
    while (lingerMarks_.load() - marked < posted) {
        if (!timeLeft()) return false;
        xnSleep(1);
    }
    for (;;) {
        bool waiting = false;
        clients_->Lock();
        for (auto& entry : *clients_->GetMap()) {
            auto* c = static_cast<xnUDP_Client*>(entry.second);
            if (c->CurrentState() != xnUDP_Client::kNew && c->Channel().SendQueueSize() > 0)
                waiting = true;
        }
        clients_->Unlock();
        if (!waiting) return true;
        if (!timeLeft()) return false;
        xnSleep(2);
    }
}

void xnUDP_Socket::HolePunch(const char* host, uint16_t port) {
    PeerInfo peer;
    peer.SetPeer(host, port);
    uint8_t bytes[frame::kOverhead];
    Packet* p = reinterpret_cast<Packet*>(bytes);
    p->length = 0;
    p->type = frame::TypeByte(frame::kHolePunch, 7);
    p->link = 0;
    for (int i = 0; i < 10; ++i) {
        SendFrame(peer, p);
        xnSleep(1);
    }
}

void xnUDP_Socket::ConnectionEvent(int status, int id, const PeerInfo& peer) {
    auto* e = static_cast<ConnectEvent*>(eventPool_->Allocate(sizeof(ConnectEvent)));
    if (!e) return;
    e->status = status;
    e->id = id;
    memcpy(e->address, peer.ip, sizeof(e->address));
    e->port = peer.port;
    events_->Push_Back(e);
    if (status == kPeerConnected) ++statConnectEvents_;
    if (status == kConnectionClosed) ++statCloseEvents_;
}

bool xnUDP_Socket::TakeEvent(ConnectEvent& event) {
    auto* e = static_cast<ConnectEvent*>(events_->Pop_Front());
    if (!e) return false;
    event = *e;
    eventPool_->Release(e);
    return true;
}

int xnUDP_Socket::TakeData(int& id, void* buffer, int size) {
    std::lock_guard<std::mutex> hold(takeLock_);
    if (taking_.empty()) {
        // Everything delivered so far moves over at once: the delivering threads meet the
        // application side once a batch, not once a payload.
        received_->Lock();
        received_->GetDeque()->swap(taking_);
        received_->Unlock();
    }
    if (taking_.empty() && arrivals_.Clear()) {
        // Nothing: the signal is cleared, and what was delivered meanwhile is looked for once
        // more, so that a raised signal always means another look.
        received_->Lock();
        received_->GetDeque()->swap(taking_);
        received_->Unlock();
    }
    if (taking_.empty()) return -1;
    auto* block = static_cast<UDP_Packet*>(taking_.front());
    const int n = int(block->packet.length) - 4;
    if (!buffer || n > size) return -2;
    taking_.pop_front();
    id = block->ConnectionId();
    if (n > 0) memcpy(buffer, block->packet.contents + 4, size_t(n));
    takenBlocks_->Give(block);
    return n;
}

int xnUDP_Socket::TakeDataWaiting(int& id, void* buffer, int size, uint32_t timeoutMs) {
    const uint32_t start = xnGetTickCount();
    for (;;) {
        const int n = TakeData(id, buffer, size);
        const uint32_t waited = xnGetTickCount() - start;
        if (n != -1 || waited >= timeoutMs) return n;
        if (!arrivals_.Wait(timeoutMs - waited)) return TakeData(id, buffer, size);
    }
}

// DeliverData calls the listener under this same lock, so the old one is no longer running when
// this returns. A listener must not call this itself, as the mutex is not recursive.
void xnUDP_Socket::SetDeliveryListener(DeliveryListener listener, void* user) {
    std::lock_guard<std::mutex> hold(listenerLock_);
    listenerUser_ = user;
    listener_ = listener;
}

// Size of the payload TakeData would return next, or -1. The batch already moved over is older, so
// it is looked at first.
int xnUDP_Socket::WaitingSize() {
    std::lock_guard<std::mutex> hold(takeLock_);
    if (!taking_.empty()) return int(static_cast<UDP_Packet*>(taking_.front())->packet.length) - 4;
    received_->Lock();
    auto& q = *received_->GetDeque();
    const int n = q.empty() ? -1 : int(static_cast<UDP_Packet*>(q.front())->packet.length) - 4;
    received_->Unlock();
    return n;
}

void xnUDP_Socket::PostDeliver(int id) {
    Post(main_, kMsgDeliver, uint32_t(id));
}

int xnUDP_Socket::QueueInfo(int* ids, int* sendCounts, int* recvCounts, int n) {
    int count = 0;
    clients_->Lock();
    for (auto& entry : *clients_->GetMap()) {
        if (count >= n) break;
        auto* c = static_cast<xnUDP_Client*>(entry.second);
        if (ids) ids[count] = c->Id();
        if (sendCounts) sendCounts[count] = c->Channel().SendQueueSize();
        if (recvCounts) recvCounts[count] = c->Channel().RecvQueueSize();
        ++count;
    }
    clients_->Unlock();
    return count;
}

bool xnUDP_Socket::ChannelFigures(int id, SocketChannel::Figures& figures) const {
    // The id map's lock keeps the client from being freed meanwhile.
    clients_->Lock();
    auto& map = *clients_->GetMap();
    auto found = map.find(id);
    const bool known = found != map.end();
    if (known) figures = static_cast<xnUDP_Client*>(found->second)->Channel().Snapshot();
    clients_->Unlock();
    return known;
}

// The values are matched to the structure's fields by position, so both orders must change
// together. They are read one after another, not as one snapshot.
TransportStatistics xnUDP_Socket::Statistics() const {
    return {statConnectEvents_, statAddedById_,      statAddedByPeer_,  statFreedRemoved_,
            statCloseEvents_,   statMovedToRemoved_, clients_->Count(), statRemovedFromPeer_,
            statBadFrames_,     statBadSequences_};
}

}  // namespace tesvo::netlib
