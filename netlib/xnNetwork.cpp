/*
 * Runs one client connection on a network thread of its own and hands received packets to the
 * application. Connect and SendPacket copy their arguments into a pool block and post a message;
 * the network thread pops the block, works with the transport and sets the connection id and
 * state. Between messages an idle pass unpacks arrived packets into a locked queue and raises a
 * signal, and the application empties that queue with UpdatePackets or GetPacket. Create must
 * succeed before shareNetwork returns an object; Destroy and DestroyNow free it, so no pointer to
 * it may be used afterwards.
 */
#include "netlib/xnNetwork.h"
#include "netlib/NETWORKAPI.h"
#include "netlib/xnUDP_Socket.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netlib/ClientNet.h"
#include "netlib/NetSettings.h"
#include "netlib/detail/ArrivalSignal.h"
#include "util/xnBufferPool.h"
#include "util/xnDeque.h"
#include "util/xnMSG.h"
#include "util/xnThread.h"
#include "util/xnTime.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

namespace {

const int kHandlerCount = 256 * 256;
const uint16_t kCacheCapacity = 480;
// Must hold the larger block: a SendBlock takes 12 + 450 bytes, padded to 464.
const int kBlockSize = 512;
const int kBlockCount = 100;
const uint32_t kConnectTimeoutMs = 10000;
const uint32_t kFlushIntervalMs = 1000;

xnNetwork* gNetwork = nullptr;

struct ConnectBlock {
    char host[16];
    uint16_t port;
};

struct SendBlock {
    uint32_t command;
    uint32_t sub;
    uint32_t length;
    uint8_t data[xnNetwork::kMaxMessage];
};

}  // namespace

bool xnNetwork::Create(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    if (gNetwork) return true;
    xnNetwork* n = new xnNetwork();
    if (!n->Setup(k0, k1, k2, k3)) {
        n->Teardown(false);
        return false;
    }
    // Published only once Setup succeeded, so shareNetwork never returns a half-built object.
    gNetwork = n;
    return true;
}

xnNetwork* xnNetwork::shareNetwork() {
    return gNetwork;
}

void xnNetwork::Destroy() {
    if (!gNetwork) return;
    xnNetwork* n = gNetwork;
    gNetwork = nullptr;
    // The network thread handles its messages in order: once it reaches this one, every
    // message queued before is in the transport and the connection is closing.
    if (n->Post(kMsgClose, nullptr)) {
        const uint32_t start = xnGetTickCount();
        // The unsigned difference stays right when the tick counter wraps, and the limit ends the
        // wait if the thread is held up.
        while (!n->closed_ && xnGetTickCount() - start < tesvo::netlib::NetConfig().drainTimeoutMs)
            xnSleep(1);
    }
    n->Teardown(true);
}

void xnNetwork::DestroyNow() {
    if (!gNetwork) return;
    xnNetwork* n = gNetwork;
    gNetwork = nullptr;
    n->Teardown(false);
}

bool xnNetwork::Setup(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    handlers_ = new ProcessPacketFunc[kHandlerCount]();
    received_ = xnDeque::Create();
    arrivals_ = new tesvo::netlib::ArrivalSignal;
    mailbox_ = xnDeque::Create();
    lastFlush_ = 0;
    net_ = ClientNet::Create(&xnNetwork::OnClientDisconnect, this, k0, k1, k2, k3);
    if (!net_ || !received_ || !mailbox_ || !cache_.Create(kCacheCapacity, net_)) return false;
    pool_ = new xnBufferPool(kBlockSize, kBlockCount);
    // The thread waits for messages and data instead of polling, and ends without a signal.
    xnThread::Options options;
    options.withoutStopSignal = true;
    thread_ = new xnThread(&xnNetwork::ThreadProc, this, false, kBlockCount, "xnNetworkThread", 0,
                           options);
    // Started after the queues, cache and pool exist, because ThreadProc uses them at once. The
    // delivery listener follows, since OnDelivery posts to this thread.
    thread_->Start();
    if (xnUDP_Socket* t = NETWORKAPI::Transport())
        t->SetDeliveryListener(&xnNetwork::OnDelivery, this);
    return true;
}

void xnNetwork::OnDelivery(void* user) {
    auto* self = static_cast<xnNetwork*>(user);
    // One wake-up is enough for any number of deliveries until the idle pass runs.
    if (!self->wakePosted_.exchange(true) && !self->thread_->SendMessage(kMsgWake, 0, 0))
        self->wakePosted_ = false;
}

void xnNetwork::Teardown(bool linger) {
    // The listener goes first because OnDelivery uses thread_, which is deleted next.
    if (net_)
        if (xnUDP_Socket* t = NETWORKAPI::Transport()) t->SetDeliveryListener(nullptr, nullptr);
    // The thread works with the ClientNet, so it stops before the transport goes.
    delete thread_;
    // Blocks whose messages were never handled go back while the pool still exists.
    if (mailbox_) {
        while (void* b = mailbox_->Pop_Front()) pool_->Release(b);
        mailbox_->Free();
    }
    delete pool_;
    if (received_) {
        ClearPackets();
        received_->Free();
    }
    delete arrivals_;
    cache_.Free();
    if (net_ && linger) net_->Free();
    if (net_ && !linger) net_->FreeNow();
    delete[] handlers_;
    delete this;
}

void xnNetwork::SetProcessPacketFunc(uint8_t command, uint8_t sub, ProcessPacketFunc func,
                                     void* user) {
    // Command 2, sub 3 lands in slot 2 * 256 + 3 = 515. A null func turns the pair off. The user
    // pointer is shared, so the latest registration sets it for every handler.
    handlers_[command * 256 + sub] = func;
    handlerUser_ = user;
}

// Takes over the block, even on failure. The block is queued before its message so that the
// network thread finds it, and the lock keeps both orders equal: each connect or send message pops
// exactly one block. If posting fails, the same lock ensures that Pop_Back removes this block and
// not another caller's.
bool xnNetwork::Post(uint32_t message, void* block) {
    postLock_.Enter();
    if (block) mailbox_->Push_Back(block);
    const bool posted = thread_ && thread_->SendMessage(message, 0, 0);
    if (!posted && block) mailbox_->Pop_Back();
    postLock_.Leave();
    if (!posted && block) pool_->Release(block);
    return posted;
}

bool xnNetwork::Connect(const char* host, uint16_t port) {
    if (!host || !pool_) return false;
    // Resolving here keeps the network thread from blocking on the name service, and a name
    // that leads nowhere is refused at once rather than tried for 10 s.
    const hostent* h = gethostbyname(host);
    char dotted[INET_ADDRSTRLEN];
    if (!h || h->h_addrtype != AF_INET || !h->h_addr_list[0] ||
        !inet_ntop(AF_INET, h->h_addr_list[0], dotted, sizeof(dotted)))
        return false;
    auto* b = static_cast<ConnectBlock*>(pool_->Allocate(sizeof(ConnectBlock)));
    if (!b) return false;
    snprintf(b->host, sizeof(b->host), "%s", dotted);
    b->port = port;
    return Post(kMsgConnect, b);
}

void xnNetwork::Disconnect() {
    Post(kMsgDisconnect, nullptr);
}

// Accepts 0 to 449 data bytes; data may be null only when n is 0. True means queued, not sent:
// without a connection at handling time the message is dropped.
bool xnNetwork::SendPacket(uint8_t command, uint8_t sub, const void* data, unsigned int n) {
    if (n >= kMaxMessage || !thread_ || !pool_ || (!data && n > 0)) return false;
    auto* b = static_cast<SendBlock*>(pool_->Allocate(sizeof(SendBlock)));
    if (!b) return false;
    b->command = command;
    b->sub = sub;
    b->length = n;
    if (n) memcpy(b->data, data, n);
    return Post(kMsgSend, b);
}

void xnNetwork::FlushPacket() {
    Post(kMsgFlush, nullptr);
}

void xnNetwork::SetNetSocket(int id) {
    socket_.Set(id);
    connected_.Set(id >= 0 ? 1 : 0);
}

void xnNetwork::OnClientDisconnect(int id, void* user) {
    auto* self = static_cast<xnNetwork*>(user);
    // A late report about an earlier connection must not mark the current one as disconnected.
    if (id == self->CurrentSocket()) self->connected_.Set(0);
}

bool xnNetwork::ThreadProc(void* user, MSG* msg) {
    auto* self = static_cast<xnNetwork*>(user);
    if (msg)
        self->HandleMessage(*msg);
    else
        self->IdlePass();
    return true;
}

// What the batching cache holds goes out before the close.
void xnNetwork::CloseCurrent() {
    const int id = CurrentSocket();
    if (id < 0) return;
    cache_.Flush(id);
    // The id stays in socket_ until the caller replaces it through SetNetSocket.
    net_->Disconnect(id);
}

void xnNetwork::HandleMessage(const MSG& msg) {
    const int id = CurrentSocket();
    switch (msg.message) {
        case kMsgConnect: {
            auto* b = static_cast<ConnectBlock*>(mailbox_->Pop_Front());
            if (!b) break;
            CloseCurrent();
            // The thread handles nothing else until this returns, so messages posted right after
            // Connect go out on the new connection.
            const int newId = net_->Connect(b->host, b->port, kConnectTimeoutMs);
            pool_->Release(b);
            // Every failure becomes -1, which keeps -2 for "none asked for".
            SetNetSocket(newId < 0 ? -1 : newId);
            break;
        }
        case kMsgDisconnect:
            CloseCurrent();
            SetNetSocket(-2);
            break;
        case kMsgSend: {
            auto* b = static_cast<SendBlock*>(mailbox_->Pop_Front());
            if (!b) break;
            // SendPacket checked the size; what the transport refuses, ClientNet logs.
            if (id >= 0)
                (void)cache_.SendData(id, uint8_t(b->command), uint8_t(b->sub), b->data, b->length);
            pool_->Release(b);
            break;
        }
        case kMsgFlush:
            if (id >= 0) cache_.Flush(id);
            break;
        case kMsgClose:
            CloseCurrent();
            SetNetSocket(-2);
            // Set last, as it releases Destroy, which then tears everything down.
            closed_ = true;
            break;
        // kMsgWake ends here: its arrival alone ends the wait, and the idle pass does the work.
        default:
            break;
    }
}

// Drains what the cache still holds before asking the transport for more. The result is a copy
// that outlives the cache's buffer, and whoever takes it releases it with free.
NETPacket* xnNetwork::GetRecvPacket() {
    for (;;) {
        NETPacket* p = cache_.GetNextPacket();
        if (!p) {
            cache_.FreeRecvPacket();
            NETPacket* arrived = net_->RecvPacket(CurrentSocket());
            if (!arrived) return nullptr;
            p = cache_.RecvPacket(arrived);
        }
        // A multi-packet is only a wrapper: handlers see what it carries, never the wrapper.
        if (p && !p->IsMulti()) return NETPacket::Dup(p);
    }
}

void xnNetwork::IdlePass() {
    // Cleared before the packets are taken, so a delivery during the pass posts a new wake-up
    // instead of being missed.
    wakePosted_ = false;
    const int id = CurrentSocket();
    if (id >= 0) {
        while (NETPacket* p = GetRecvPacket()) {
            // Push and raise share the lock, so GetPacket cannot clear the signal for a packet
            // just added.
            receivedLock_.Enter();
            received_->Push_Back(p);
            arrivals_->Raise();
            receivedLock_.Leave();
        }
        const uint32_t now = xnGetTickCount();
        if (now - lastFlush_.Value() >= kFlushIntervalMs) {
            lastFlush_ = now;
            cache_.Flush(id);
        }
    }
    // Until the next flush is due, only a message (a delivery among them) wakes the thread.
    const uint32_t sinceFlush = xnGetTickCount() - lastFlush_.Value();
    // 300 ms after a flush this waits 700 ms. If the flush fell due during the pass it waits 1 ms,
    // which also keeps the subtraction from going below zero.
    thread_->WaitForMessage(id < 0                           ? kFlushIntervalMs
                            : sinceFlush >= kFlushIntervalMs ? 1
                                                             : kFlushIntervalMs - sinceFlush);
}

NETPacket** xnNetwork::GetPacket(int& count) {
    receivedLock_.Enter();
    count = received_->Count();
    NETPacket** all = nullptr;
    if (count > 0) all = static_cast<NETPacket**>(malloc(sizeof(NETPacket*) * size_t(count)));
    if (all) {
        for (int i = 0; i < count; ++i) all[i] = static_cast<NETPacket*>(received_->Pop_Front());
    } else {
        // When malloc fails the packets stay queued and the signal stays up, so a later call can
        // take them.
        count = 0;
    }
    if (received_->Count() == 0) arrivals_->Clear();
    receivedLock_.Leave();
    return all;
}

bool xnNetwork::WaitForPackets(uint32_t timeoutMs) {
    const uint32_t start = xnGetTickCount();
    for (;;) {
        receivedLock_.Enter();
        const bool waiting = received_->Count() > 0;
        // Drops a stale signal while the queue is known to be empty; a packet pushed after the
        // unlock raises it again, so the wait below cannot miss it.
        if (!waiting) arrivals_->Clear();
        receivedLock_.Leave();
        const uint32_t waited = xnGetTickCount() - start;
        if (waiting) return true;
        // With a timeout of 100 and 30 ms gone, it waits 70 more. A timeout of 0 only looks.
        if (waited >= timeoutMs || !arrivals_->Wait(timeoutMs - waited))
            return received_->Count() > 0;
    }
}

long xnNetwork::UnreadablePackets() const {
    return net_ ? net_->UnreadablePackets() : 0;
}

int xnNetwork::PacketDescriptor() {
    return arrivals_->Descriptor();
}

// Leaves the signal raised; the next GetPacket or WaitForPackets clears it on finding the queue
// empty.
void xnNetwork::ClearPackets() {
    receivedLock_.Enter();
    while (void* p = received_->Pop_Front()) free(p);
    receivedLock_.Leave();
}

void xnNetwork::ProcessPacket(NETPacket* packet) {
    if (!packet) return;
    ProcessPacketFunc f = handlers_[packet->command * 256 + packet->sub];
    if (f) f(packet, handlerUser_, handlerUser_);
}

// Handlers run on the calling thread without receivedLock_, so the network thread can go on
// queueing; what arrives meanwhile waits for the next call. A handler must not free or keep its
// packet, which is freed as soon as it returns.
void xnNetwork::UpdatePackets(std::vector<DebugData>* debug, PacketNotifyFunc notify) {
    int count = 0;
    NETPacket** all = GetPacket(count);
    for (int i = 0; i < count; ++i) {
        NETPacket* p = all[i];
        if (debug) debug->push_back({p->command, p->sub, p->length});
        if (notify) notify(p->command, p->sub);
        ProcessPacket(p);
        free(p);
    }
    free(all);
}
