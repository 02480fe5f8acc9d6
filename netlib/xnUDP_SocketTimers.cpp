// The main thread of the transport: delivery of data in order, the ping and flush timers, and
// the removal of closed connections.
#include <algorithm>
#include <vector>

#include "netlib/Mailbox.h"
#include "netlib/NetSettings.h"
#include "netlib/SegmentBatch.h"
#include "netlib/xnUDP_Client.h"
#include "netlib/xnUDP_Socket.h"
#include "util/xnDeque.h"
#include "util/xnMSG.h"
#include "util/xnMap.h"
#include "util/xnThread.h"
#include "util/xnTime.h"

namespace tesvo::netlib {

namespace {

const uint32_t kPingIntervalMs = 500;
const uint32_t kFlushIntervalMs = 100;
const uint32_t kForgetRemovedMs = 5000;
const int kDeliverPerMessage = 999;
// Frames handed to a channel under one lock.
const int kSendRunFrames = 64;

bool Reached(uint32_t now, uint32_t when) {
    return int32_t(now - when) >= 0;
}

}  // namespace

bool xnUDP_Socket::MainProc(void* user, MSG* msg) {
    xnUDP_Socket* self = static_cast<Worker*>(user)->owner;
    if (!msg) {
        self->RunTimers();
        return true;
    }
    if (msg->message == kMsgDeliver) self->DeliverData(int(msg->wParam));
    if (msg->message == kMsgRemove) self->RemoveClient(int(msg->wParam));
    if (msg->message == kMsgLossCheck) self->AddLossCheck(int(msg->wParam));
    return true;
}

bool xnUDP_Socket::SendProc(void* user, MSG* msg) {
    Worker* w = static_cast<Worker*>(user);
    if (!msg) return true;
    xnUDP_Socket* self = w->owner;
    if (msg->message == kMsgSend) {
        w->mailbox->TakeAll(w->pass);
        // A pass mostly holds frames of one connection: they go to its channel in runs, each
        // under one lock and with one look-up of the client.
        const uint32_t now = xnGetTickCount();
        Packet* run[kSendRunFrames];
        int count = 0, id = -1;
        for (size_t i = 0; i < w->pass.size(); ++i) {
            auto* frame = static_cast<Packet*>(w->pass[i]);
            // The frames were written on the application's thread: the next ones are fetched
            // while this one is handled.
            if (i + 2 < w->pass.size()) __builtin_prefetch(w->pass[i + 2]);
            if (count == kSendRunFrames || (count > 0 && int(frame->Value()) != id)) {
                self->SendQueued(run, count, id, w->batch, now);
                count = 0;
            }
            id = int(frame->Value());
            run[count++] = frame;
        }
        if (count > 0) self->SendQueued(run, count, id, w->batch, now);
        w->batch->Flush();
    } else if (msg->message == kMsgDisconnect) {
        if (auto* client = static_cast<xnUDP_Client*>(self->clients_->Find(int(msg->wParam))))
            client->MarkDisconnected();
    } else if (msg->message == kMsgLingerMark) {
        self->lingerMarks_.fetch_add(1);
    }
    return true;
}

void xnUDP_Socket::SendQueued(Packet* const* frames, int n, int id, SegmentBatch* batch,
                              uint32_t now) {
    // A client removed meanwhile stays allocated for seconds.
    auto* client = static_cast<xnUDP_Client*>(clients_->Find(id));
    if (!client || client->CurrentState() == xnUDP_Client::kDisconnected) {
        for (int i = 0; i < n; ++i) sendPool_->Release(frames[i]);
        return;
    }
    for (int i = 0; i < n; ++i) frames[i]->link = client->Link();
    batch->MakeRoom(client->Peer(), frames[0]->Size(), size_t(n));
    client->Channel().Send(frames, n, now, batch);
}

void xnUDP_Socket::RunTimers() {
    uint32_t now = xnGetTickCount();
    if (Reached(now, pingTime_)) {
        pingTime_ = now + kPingIntervalMs;
        CheckClients(now);
    }
    if (Reached(now, flushTime_)) {
        flushTime_ = now + kFlushIntervalMs;
        FlushAndForget(now);
    }
    // Until the next timer is due, the thread sleeps unless a message comes.
    now = xnGetTickCount();
    const int32_t toPing = int32_t(pingTime_ - now), toFlush = int32_t(flushTime_ - now);
    int32_t wait = toPing < toFlush ? toPing : toFlush;
    const uint32_t toCheck = LossChecksDue(now);
    if (int32_t(toCheck) < wait) wait = int32_t(toCheck);
    if (wait > 0) main_.thread->WaitForMessage(uint32_t(wait));
}

void xnUDP_Socket::CheckClients(uint32_t now) {
    std::vector<xnUDP_Client*> all;
    clients_->Lock();
    for (auto& entry : *clients_->GetMap()) all.push_back(static_cast<xnUDP_Client*>(entry.second));
    clients_->Unlock();
    const NetSettings& config = NetConfig();
    for (xnUDP_Client* c : all) {
        const uint32_t silence = now - c->LastReceiveTime();
        if (c->CurrentState() != xnUDP_Client::kDisconnected && silence > config.peerSilenceMs &&
            silence < config.peerForgetMs && c->MarkDisconnected()) {
            c->Channel().Reset();
            ConnectionEvent(kConnectionTimedOut, c->Id(), c->Peer());
        }
        if (c->CurrentState() == xnUDP_Client::kDisconnected) {
            // A close delivers: it waits until everything sent is acknowledged and everything
            // received was delivered, however much that is, for the linger time at most.
            SocketChannel& ch = c->Channel();
            const bool drained = ch.SendQueueSize() == 0 && ch.RecvQueueSize() == 0;
            if (drained || now - c->DisconnectTime() > config.drainTimeoutMs) {
                for (int i = 0; i < 3; ++i) c->SendCommand(frame::kDisconnectRequest, 1, 0, true);
                Post(main_, kMsgDeliver, uint32_t(c->Id()));
                Post(main_, kMsgRemove, uint32_t(c->Id()));
                continue;
            }
        }
        c->SendCommand(frame::kPing, 1, 0, true);
    }
}

void xnUDP_Socket::FlushAndForget(uint32_t now) {
    std::vector<int> holding;
    clients_->Lock();
    for (auto& entry : *clients_->GetMap()) {
        auto* c = static_cast<xnUDP_Client*>(entry.second);
        c->FlushCommands();
        if (c->Channel().RecvQueueSize() > 0) holding.push_back(c->Id());
    }
    clients_->Unlock();
    // Frames held behind a gap are otherwise only looked at when the missing one arrives, so
    // the gap is asked for here (delivery keeps the requests 100 ms apart).
    for (int id : holding) DeliverData(id);
    std::vector<xnUDP_Client*> gone;
    removed_->Lock();
    auto& map = *removed_->GetMap();
    for (auto it = map.begin(); it != map.end();) {
        auto* c = static_cast<xnUDP_Client*>(it->second);
        if (now - c->RemovedAt() > kForgetRemovedMs) {
            gone.push_back(c);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    removed_->Unlock();
    for (xnUDP_Client* c : gone) {
        delete c;
        ++statFreedRemoved_;
    }
}

void xnUDP_Socket::DeliverData(int id) {
    auto* client = static_cast<xnUDP_Client*>(clients_->Find(id));
    if (!client) return;
    // Cleared before looking, so that a frame filed after the look posts a message of its own.
    client->DeliveryDone();
    const int before = received_->Count();
    if (client->Channel().Deliver(id, received_, kDeliverPerMessage, xnGetTickCount()) &&
        client->ClaimDelivery())
        PostDeliver(id);
    if (received_->Count() > before) {
        arrivals_.Raise();
        std::lock_guard<std::mutex> hold(listenerLock_);
        if (listener_) listener_(listenerUser_);
    }
}

void xnUDP_Socket::AddLossCheck(int id) {
    if (std::find(lossChecks_.begin(), lossChecks_.end(), id) == lossChecks_.end())
        lossChecks_.push_back(id);
}

uint32_t xnUDP_Socket::LossChecksDue(uint32_t now) {
    uint32_t next = 0x7FFFFFFF;
    size_t kept = 0;
    // Compacts in place: `kept` never passes the entry being read.
    for (const int id : lossChecks_) {
        auto* c = static_cast<xnUDP_Client*>(clients_->Find(id));
        if (!c) continue;
        const int32_t left = int32_t(c->LossCheckAt() - now);
        if (left > 0) {
            next = std::min(next, uint32_t(left));
            lossChecks_[kept++] = id;
            continue;
        }
        c->Channel().CheckLost(now);
    }
    lossChecks_.resize(kept);
    return next;
}

void xnUDP_Socket::RemoveClient(int id) {
    auto* client = static_cast<xnUDP_Client*>(clients_->Find(id));
    if (!client) return;
    ConnectionEvent(kConnectionClosed, client->Id(), client->Peer());
    MoveToRemoved(client);
}

}  // namespace tesvo::netlib
