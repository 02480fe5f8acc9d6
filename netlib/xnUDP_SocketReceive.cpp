// The receive side of the transport: frames from the socket's receive thread to the receive
// threads, and what each kind of frame does there.
#include <cstdlib>
#include <cstring>

#include "netlib/Mailbox.h"
#include "netlib/PoolStash.h"
#include "netlib/detail/FrameCheck.h"
#include "netlib/xnUDP_Client.h"
#include "netlib/xnUDP_Socket.h"
#include "util/xnBufferPool.h"
#include "util/xnDeque.h"
#include "util/xnMSG.h"
#include "util/xnMap.h"
#include "util/xnMap64.h"
#include "util/xnThread.h"
#include "util/xnTime.h"

namespace tesvo::netlib {

namespace {

const size_t kHandOverFrames = 256;

}  // namespace

void xnUDP_Socket::OnDatagram(CUDPSocket*, const PeerInfo& from, uint8_t* bytes, unsigned int size,
                              void* user) {
    auto* self = static_cast<xnUDP_Socket*>(user);
    const Packet* frame = reinterpret_cast<const Packet*>(bytes);
    auto* block =
        static_cast<UDP_Packet*>(self->arrivalBlocks_->Take(UDP_Packet::AllocSize(frame->length)));
    if (!block) return;
    block->peer = from;
    memcpy(&block->packet, frame, size);
    // One peer's frames always go to the same thread, so they are handled in arrival order.
    Worker& w = self->recv_[from.port % unsigned(self->threadCount_)];
    if (w.arrived.empty()) self->gathered_.push_back(&w);
    w.arrived.push_back(block);
    // A long run of datagrams is handed on in parts, so that the worker can start on it.
    if (w.arrived.size() >= kHandOverFrames) self->HandOver(w);
}

void xnUDP_Socket::OnDatagramsEnd(CUDPSocket*, void* user) {
    auto* self = static_cast<xnUDP_Socket*>(user);
    for (Worker* w : self->gathered_) self->HandOver(*w);
    self->gathered_.clear();
}

void xnUDP_Socket::HandOver(Worker& w) {
    if (w.arrived.empty()) return;
    // Whoever fills an empty mailbox posts the message; when the worker has stopped, the
    // frames that no pass took along go back.
    if (w.mailbox->PutAll(w.arrived) && !w.thread->SendMessage(kMsgFrame, 0, 0))
        for (void* block : w.arrived)
            if (w.mailbox->TakeBack(block)) recvPool_->Release(block);
    w.arrived.clear();
}

void xnUDP_Socket::OnRejected(CUDPSocket*, const PeerInfo& from, size_t, void* user) {
    auto* self = static_cast<xnUDP_Socket*>(user);
    // Noise from strangers says nothing about our settings; from a peer we talk to it does.
    if (auto* client = static_cast<xnUDP_Client*>(self->clientsByPeer_->Find(from.Key())))
        client->Rejected();
}

bool xnUDP_Socket::RecvProc(void* user, MSG* msg) {
    Worker* w = static_cast<Worker*>(user);
    if (!msg || msg->message != kMsgFrame) return true;
    w->mailbox->TakeAll(w->pass);
    // The connections of the pass (a run of one connection's frames counts once): their data
    // is delivered and their acknowledgements go out after it.
    auto& touched = w->touched;
    touched.clear();
    const uint32_t began = xnGetTickCount();
    for (size_t i = 0; i < w->pass.size(); ++i) {
        // The frames were written on the socket's thread: the next ones are fetched while this
        // one is handled.
        if (i + 2 < w->pass.size()) __builtin_prefetch(w->pass[i + 2]);
        bool kept = false;
        xnUDP_Client* c = w->owner->HandleFrame(static_cast<UDP_Packet*>(w->pass[i]), kept, began);
        if (!c) continue;
        if (touched.empty() || touched.back().first != c)
            touched.emplace_back(c, kept);
        else
            touched.back().second = touched.back().second || kept;
    }
    for (const auto& [c, filed] : touched) {
        // Delivered here, once a pass, rather than by the main thread: a hand-off fewer for
        // every frame. A frame beyond a gap counts too: delivery asks for the missing ones (at
        // most every 100 ms) without waiting for the next timer pass.
        if (filed) w->owner->DeliverData(c->Id());
        // One batch of acknowledgements per connection and pass, as soon as the pass is done:
        // a peer's window waits for them, and handing them to the main thread to send a few
        // milliseconds later cost it two wake-ups per pass.
        c->FlushCommandsAfterPass();
    }
    return true;
}

xnUDP_Client* xnUDP_Socket::CreateClient(const PeerInfo& peer) {
    xnUDP_Client* client = new xnUDP_Client(this, peer);
    if (AddClient(client)) return client;
    delete client;
    // Another thread (a ConnectTo) may have entered this peer meanwhile.
    return static_cast<xnUDP_Client*>(clientsByPeer_->Find(peer.Key()));
}

xnUDP_Client* xnUDP_Socket::HandleFrame(UDP_Packet* block, bool& kept, uint32_t now) {
    kept = false;
    const Packet& frame = block->packet;
    auto* client = static_cast<xnUDP_Client*>(clientsByPeer_->Find(block->peer.Key()));
    const bool dispatchable = frame::Dispatchable(frame);
    if (dispatchable && !client) {
        // Only a connect request opens a connection; a goodbye without one is noted for a
        // reconnect that waits for it, anything else needs one.
        const uint8_t kind = frame::KindOf(frame.type);
        if (kind == frame::kConnectRequest) client = CreateClient(block->peer);
        if (kind == frame::kDisconnectRequest) GoodbyeWithoutConnection(block->peer);
    }
    if (!dispatchable || !client) {
        recvPool_->Release(block);
        return client;
    }
    kept = client->Receive(block, now);
    return client;
}

}  // namespace tesvo::netlib
