#include "netlib/xnUDP_Socket.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "netlib/Mailbox.h"
#include "netlib/PoolStash.h"
#include "netlib/SegmentBatch.h"
#include "netlib/detail/ZeroKeyWarning.h"
#include "netlib/xnUDP_Client.h"
#include "util/xnBufferPool.h"
#include "util/xnDeque.h"
#include "util/xnMap.h"
#include "util/xnMap64.h"
#include "util/xnThread.h"
#include "util/xnTime.h"

namespace tesvo::netlib {

namespace {

const int kBlockSize = 512;
// Blocks taken from a pool or given back to it at once.
const int kBlockRun = 64;
const uint32_t kPingIntervalMs = 500;
const uint32_t kFlushIntervalMs = 100;
const uint32_t kSendThreadStopMs = 5000;
const uint32_t kOtherThreadStopMs = 10000;
const uint32_t kGoodbyeWaitMs = 100;

}  // namespace

// Returns a running transport or null. Setup can fail with the threads, socket and some maps still
// null, so Free has to cope with a half-built object.
xnUDP_Socket* xnUDP_Socket::Create(int threads, bool serverMode, unsigned int extra) {
    xnUDP_Socket* s = new xnUDP_Socket();
    if (!s->Setup(threads, serverMode, extra)) {
        s->Free();
        return nullptr;
    }
    return s;
}

bool xnUDP_Socket::Setup(int threads, bool serverMode, unsigned int extra) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // A negative count is taken literally, any other is raised to the processor count, and both
    // end up within 1 to 16, the size of the worker arrays. With 8 processors, 4 gives 8 pairs, -4
    // gives 4, and -20 gives 16.
    const int wanted = threads < 0 ? -threads : std::max(threads, int(online));
    threadCount_ = std::min(16, std::max(1, wanted));
    const int n = threadCount_;
    recvPool_ = new xnBufferPool(kBlockSize, n * (serverMode ? 10000 : 500));
    sendPool_ = new xnBufferPool(kBlockSize, n * (serverMode ? 10000 : 500));
    eventPool_ = new xnBufferPool(kBlockSize, serverMode ? 5000 : 100);
    arrivalBlocks_ = new PoolStash(recvPool_, kBlockRun);
    takenBlocks_ = new PoolStash(recvPool_, kBlockRun);
    sendBlocks_ = new PoolStash(sendPool_, kBlockRun);
    clients_ = xnMap::Create();
    clientsByPeer_ = xnMap64::Create();
    removed_ = xnMap::Create();
    events_ = xnDeque::Create();
    received_ = xnDeque::Create();
    if (!clients_ || !clientsByPeer_ || !removed_ || !events_ || !received_) return false;
    socket_ = new CUDPSocket(&xnUDP_Socket::OnDatagram, this, extra);
    socket_->SetRejectCallback(&xnUDP_Socket::OnRejected);
    socket_->SetBatchEndCallback(&xnUDP_Socket::OnDatagramsEnd);
    main_.owner = this;
    // The threads wait for work instead of polling, and end without a signal.
    xnThread::Options waiting;
    waiting.waitForMessages = true;
    waiting.withoutStopSignal = true;
    main_.thread = new xnThread(&xnUDP_Socket::MainProc, &main_, false, n * 2000,
                                "MainSocketThreadProcess", extra, waiting);
    char name[64];
    // Every worker gets its owner, mailbox and thread object before any thread starts, because a
    // running thread may post to another one.
    for (int i = 0; i < n; ++i) {
        send_[i].owner = recv_[i].owner = this;
        send_[i].mailbox = new Mailbox();
        send_[i].batch = new SegmentBatch(socket_);
        recv_[i].mailbox = new Mailbox();
        snprintf(name, sizeof(name), "SendClientThreadProcess_%d", i);
        send_[i].thread =
            new xnThread(&xnUDP_Socket::SendProc, &send_[i], true, 2000, name, extra, waiting);
        snprintf(name, sizeof(name), "RecvClientThreadProcess_%d", i);
        recv_[i].thread =
            new xnThread(&xnUDP_Socket::RecvProc, &recv_[i], true, 2000, name, extra, waiting);
    }
    // The first deadlines are set before the main thread starts, as its timers work from these
    // fields.
    const uint32_t now = xnGetTickCount();
    pingTime_ = now + kPingIntervalMs;
    flushTime_ = now + kFlushIntervalMs;
    main_.thread->Start();
    for (int i = 0; i < n; ++i) {
        send_[i].thread->Start();
        recv_[i].thread->Start();
    }
    return true;
}

bool xnUDP_Socket::Start(uint16_t port, bool useProxy, uint32_t bindAddress) {
    WarnIfZeroTransportSettings();
    ProxyInfo found;
    if (useProxy && GetIE_ProxySetting(found)) socket_->Proxy() = found;
    return socket_->Start(port, useProxy && socket_->Proxy().port != 0, bindAddress);
}

uint16_t xnUDP_Socket::Port() const {
    return socket_ ? socket_->Port() : 0;
}

// Stops (and, with destroy, deletes) the threads of a group at the same time: each stop waits
// at least one polling interval, which adds up over 33 threads.
static void StopAll(const std::vector<xnThread*>& threads, uint32_t timeoutMs, bool destroy) {
    // One helper thread per stop, so the whole group takes about as long as its slowest member.
    // Null entries come from a Setup that failed early.
    std::vector<std::thread> stoppers;
    for (xnThread* t : threads) {
        if (!t) continue;
        stoppers.emplace_back([t, timeoutMs, destroy] {
            t->Stop(timeoutMs);
            if (destroy) delete t;
        });
    }
    for (std::thread& s : stoppers) s.join();
}

void xnUDP_Socket::Free() {
    // Threads stop first and the socket last, so that nothing sends through a closed socket
    // and the goodbye frames below can still go out.
    std::vector<xnThread*> senders, receivers;
    for (int i = 0; i < threadCount_; ++i) {
        senders.push_back(send_[i].thread);
        receivers.push_back(recv_[i].thread);
    }
    // The threads are only stopped here, not deleted: the socket's receive thread runs on until
    // the socket stops, and may still post to the receive workers' thread objects.
    StopAll(senders, kSendThreadStopMs, false);
    StopAll(receivers, kOtherThreadStopMs, false);
    StopAll({main_.thread}, kOtherThreadStopMs, false);
    FreeClients();
    if (socket_) socket_->Stop();
    if (events_) {
        while (void* e = events_->Pop_Front()) eventPool_->Release(e);
    }
    if (received_) {
        while (void* p = received_->Pop_Front()) recvPool_->Release(p);
    }
    // Payloads already moved out of received_ but not yet taken by the application are found only
    // here.
    for (void* p : taking_) recvPool_->Release(p);
    taking_.clear();
    senders.insert(senders.end(), receivers.begin(), receivers.end());
    senders.push_back(main_.thread);
    StopAll(senders, 0, true);
    for (int i = 0; i < threadCount_; ++i) {
        for (Worker* w : {&send_[i], &recv_[i]}) {
            if (!w->mailbox) continue;
            // Frames left with a send worker belong to the send pool, those with a receive worker
            // to the receive pool.
            xnBufferPool* pool = w == &send_[i] ? sendPool_ : recvPool_;
            w->mailbox->TakeAll(w->pass);
            for (void* p : w->pass) pool->Release(p);
            for (void* p : w->arrived) pool->Release(p);
            delete w->mailbox;
        }
        delete send_[i].batch;
    }
    delete socket_;
    // The socket's thread has ended: its blocks, and the application side's, go back.
    delete arrivalBlocks_;
    // The stashes hand their blocks back to the pools, so they must go before the pools are
    // deleted below.
    delete takenBlocks_;
    delete sendBlocks_;
    for (auto* q : {events_, received_})
        if (q) q->Free();
    if (clients_) clients_->Free();
    if (clientsByPeer_) clientsByPeer_->Free();
    if (removed_) removed_->Free();
    delete recvPool_;
    delete sendPool_;
    delete eventPool_;
    delete this;
}

void xnUDP_Socket::FreeClients() {
    if (!clients_ || !removed_) return;
    clients_->Lock();
    std::vector<xnUDP_Client*> all;
    for (auto& entry : *clients_->GetMap()) all.push_back(static_cast<xnUDP_Client*>(entry.second));
    clients_->Unlock();
    bool told = false;
    for (xnUDP_Client* c : all) {
        // A connection closed just before (its close not yet sent) is told as well, so that the
        // peer does not wait for a timeout.
        if (c->CurrentState() != xnUDP_Client::kNew) {
            c->SendCommand(frame::kDisconnectRequest, 1, 0, true);
            told = true;
        }
        MoveToRemoved(c);
    }
    if (told) xnSleep(kGoodbyeWaitMs);
    removed_->Lock();
    for (auto& entry : *removed_->GetMap()) delete static_cast<xnUDP_Client*>(entry.second);
    removed_->GetMap()->clear();
    removed_->Unlock();
}

bool xnUDP_Socket::Post(Worker& worker, uint32_t message, uint32_t first) {
    return worker.thread->SendMessage(message, first, 0);
}

bool xnUDP_Socket::PostItem(Worker& worker, uint32_t message, void* item) {
    // Put reports whether the mailbox was empty. If it was not, an earlier message is still due to
    // fetch everything, so no second one is posted.
    if (!worker.mailbox->Put(item) || worker.thread->SendMessage(message, 0, 0)) return true;
    // Unless a pass already under way took it along.
    return !worker.mailbox->TakeBack(item);
}

void xnUDP_Socket::SendFrame(const PeerInfo& peer, Packet* frame) {
    socket_->SendPacket(peer, frame, false);
}

SegmentBatch* xnUDP_Socket::BeginRun() {
    return new SegmentBatch(socket_);
}

void xnUDP_Socket::EndRun(SegmentBatch* run) {
    run->Flush();
    delete run;
}

void xnUDP_Socket::ReleaseSent(Packet* frame) {
    sendPool_->Release(frame);
}

void xnUDP_Socket::ReleaseReceived(UDP_Packet* block) {
    recvPool_->Release(block);
}

void xnUDP_Socket::LossCheckDue(int id) {
    Post(main_, kMsgLossCheck, uint32_t(id));
}

void xnUDP_Socket::Misconfigured(Misconfiguration what) {
    ++(what == kRejectedDatagram ? statBadFrames_ : statBadSequences_);
}

bool xnUDP_Socket::AddClient(xnUDP_Client* client) {
    addLock_.Enter();
    int id = nextId_;
    while (clients_->Find(id)) id = id == 0x7FFFFFFF ? 1 : id + 1;
    nextId_ = id == 0x7FFFFFFF ? 1 : id + 1;
    client->AssignId(id);
    bool ok = clients_->Insert(id, client);
    if (ok) ++statAddedById_;
    if (ok && clientsByPeer_->Insert(client->PeerKey(), client)) {
        ++statAddedByPeer_;
    } else if (ok) {
        clients_->Delete(id);
        ForgetLastSent(client);
        ok = false;
    }
    addLock_.Leave();
    return ok;
}

void xnUDP_Socket::ForgetLastSent(const xnUDP_Client* client) {
    // Out of the id map, out of the application side's memory too: no send reaches it.
    std::lock_guard<std::mutex> hold(sendSideLock_);
    if (lastSentTo_ == client) lastSentTo_ = nullptr;
}

bool xnUDP_Socket::MoveToRemoved(xnUDP_Client* client) {
    if (clients_->Delete(client->Id()) != client) return false;
    ForgetLastSent(client);
    clientsByPeer_->Lock();
    auto& byPeer = *clientsByPeer_->GetMap();
    auto found = byPeer.find(client->PeerKey());
    const bool wasThere = found != byPeer.end() && found->second == client;
    if (wasThere) byPeer.erase(found);
    clientsByPeer_->Unlock();
    if (wasThere) ++statRemovedFromPeer_;
    client->MarkRemoved(xnGetTickCount());
    (void)removed_->Insert(client->Id(), client);  // ids are never reused: the key is new
    ++statMovedToRemoved_;
    return true;
}

}  // namespace tesvo::netlib
