/*
 * Keeps a list of open connections, each with its own queue of received messages, on top of the
 * static NETWORKAPI calls. An outgoing message is framed as a NETPacket, packed if asked, and
 * handed to the transport. Incoming traffic is pulled, not pushed: RecvPacket first works off
 * connection events, then sorts waiting payloads into the queues of their connections, then takes
 * the oldest one for the id asked. Nothing arrives and no disconnect is noticed unless the owner
 * keeps calling.
 */
#include "netlib/ClientNet.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "netlib/NETWORKAPI.h"
#include "netlib/detail/NetLog.h"
#include "netlib/detail/ZeroKeyWarning.h"
#include "util/xnList.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

ClientNet* ClientNet::Create(ClientDisconnectFunc onDisconnect, void* user, uint32_t k0,
                             uint32_t k1, uint32_t k2, uint32_t k3) {
    WarnIfZeroKeys("the client front (ClientNet, xnNetwork)", k0, k1, k2, k3);
    if (!NETWORKAPI::Init(nullptr, 0, false, false)) return nullptr;
    ClientNet* net = new ClientNet();
    net->onDisconnect_ = onDisconnect;
    net->user_ = user;
    net->clients_ = xnList::Create();
    // The transport is already running here, so a failure goes through Free, which ends it as
    // well; Release accepts a null clients_.
    if (!net->clients_ || !net->lzo_.Create(k0, k1, k2, k3, true)) {
        net->Free();
        return nullptr;
    }
    return net;
}

void ClientNet::Free() {
    Release(true);
}

void ClientNet::FreeNow() {
    Release(false);
}

// Closes the connections before ending the transport, then deletes the object, so no member may be
// touched after the call.
void ClientNet::Release(bool linger) {
    if (clients_) {
        while (clients_->Count() > 0) {
            // The id is copied because RemoveClient deletes the Client; it also shortens the list,
            // so index 0 is the next one each time.
            const int id = static_cast<Client*>(clients_->Get(0))->id;
            if (linger)
                NETWORKAPI::Disconnect(id);
            else
                NETWORKAPI::DisconnectNow(id);
            RemoveClient(id);
        }
        clients_->Free();
    }
    if (linger)
        NETWORKAPI::Shutdown();
    else
        NETWORKAPI::ShutdownNow();
    delete this;
}

ClientNet::Client* ClientNet::FindClient(int id) const {
    for (int i = 0; i < clients_->Count(); ++i) {
        Client* c = static_cast<Client*>(clients_->Get(i));
        if (c->id == id) return c;
    }
    return nullptr;
}

ClientNet::Client* ClientNet::AddClient(int id) {
    // A known id keeps its Client and queue, so a repeated report of one connection makes no
    // second entry.
    if (Client* c = FindClient(id)) return c;
    Client* c = new Client{id, xnList::Create()};
    if (clients_->Add(c) < 0) {  // out of memory: the connection stays unknown
        c->packets->Free();
        delete c;
        return nullptr;
    }
    return c;
}

// Frees the packets still queued along with the Client; pointers to it from GetPacket are dead
// afterwards. An unknown id is ignored.
void ClientNet::RemoveClient(int id) {
    Client* c = FindClient(id);
    if (!c) return;
    clients_->Remove(c);
    for (int i = 0; i < c->packets->Count(); ++i) free(c->packets->Get(i));
    c->packets->Free();
    delete c;
}

int ClientNet::Connect(const char* host, uint16_t port, uint32_t timeoutMs) {
    const int id = NETWORKAPI::Connect(host, port, 0, timeoutMs);
    if (id >= 0) AddClient(id);
    return id;
}

void ClientNet::Disconnect(int id) {
    NETWORKAPI::Disconnect(id);
    RemoveClient(id);
}

namespace {

// Each kind of refusal is logged the first time only.
std::atomic<bool> gLoggedTooLong{false}, gLoggedRefused{false}, gLoggedUnpackable{false};

}  // namespace

int ClientNet::Send(int id, uint8_t command, uint8_t sub, const void* data, unsigned int n,
                    int channel, bool pack) {
    if (id < 0) return -1;
    if (n > kMaxMessage || (n > 0 && !data)) {
        // exchange returns the old value, so only the first caller logs. The flags are shared by
        // every ClientNet in the process.
        if (!gLoggedTooLong.exchange(true))
            tesvo::netlib::Log("a message of %u bytes was not sent: at most %u fit in a frame", n,
                               kMaxMessage);
        return -1;
    }
    std::vector<uint8_t> buffer(NETPacket::kHeaderSize + n);
    NETPacket::Write(buffer.data(), command, sub, data, n);
    return SendPacket(id, reinterpret_cast<NETPacket*>(buffer.data()), channel, pack);
}

int ClientNet::SendPacket(int id, const NETPacket* packet, int channel, bool pack) {
    if (id < 0 || !packet) return -1;
    int sent = -1;
    if (pack) {
        // Asked to be packed, a message never goes in the clear.
        const unsigned int packed = NETPacket::Pack(lzo_, packet, packArea_, kPackArea);
        if (packed == 0) {
            if (!gLoggedUnpackable.exchange(true))
                tesvo::netlib::Log(
                    "a message of %u bytes to connection %d was not sent: packed it does not "
                    "fit in %u bytes",
                    packet->Size(), id, kPackArea);
            return kCannotPack;
        }
        sent = NETWORKAPI::Send(id, packArea_, int(packed), channel);
    } else {
        sent = NETWORKAPI::Send(id, packet, int(packet->Size()), channel);
    }
    if (sent < 0 && !gLoggedRefused.exchange(true))
        tesvo::netlib::Log(
            "a message to connection %d was refused (no such connection, closing, "
            "or too long)",
            id);
    return sent;
}

bool ClientNet::CheckActive(int id) {
    int status = 0, eventId;
    char address[16];
    uint16_t port = 0;
    while ((eventId = NETWORKAPI::OnConnectStatus(status, address, port)) >= 0) {
        // Time-outs and bad links need no branch: a closed event follows them once the connection
        // is removed.
        if (status == kPeerConnected) {
            AddClient(eventId);
        } else if (status == kConnectionClosed) {
            // The Client is gone before the callback runs, so the callback gets an id that
            // FindClient no longer finds.
            Disconnect(eventId);
            if (onDisconnect_) onDisconnect_(eventId, user_);
        }
    }
    return FindClient(id) != nullptr;
}

ClientNet::Client* ClientNet::GetPacket(int id) {
    Client* wanted = FindClient(id);
    // For an unknown id nothing is read from the transport.
    if (!wanted) return nullptr;
    int from = 0, n;
    while ((n = NETWORKAPI::Recive(from, recvArea_, sizeof(recvArea_))) >= 0) {
        Client* owner = FindClient(from);
        // Payloads from connections without a Client are dropped uncounted.
        NETPacket* p = owner ? NETPacket::FromWire(lzo_, recvArea_, unsigned(n)) : nullptr;
        // A tag that is still kPackedTag means unpacking failed; such a packet is counted but
        // still queued.
        if (owner && (!p || p->tag == netpacket::kPackedTag)) NoteUnreadable(from);
        if (p && owner->packets->Add(p) < 0) free(p);  // out of memory: dropped
    }
    return wanted;
}

void ClientNet::NoteUnreadable(int id) {
    ++unreadable_;
    if (unreadableLogged_.insert(id).second)
        tesvo::netlib::Log(
            "connection %d sends messages that cannot be read: do both ends use "
            "the same cipher keys and cycle constant?",
            id);
}

NETPacket* ClientNet::RecvPacket(int id) {
    CheckActive(id);
    Client* c = GetPacket(id);
    // Delete(0) takes the packet off the queue, so RemoveClient will not free what the caller now
    // owns.
    return c ? static_cast<NETPacket*>(c->packets->Delete(0)) : nullptr;
}

// Unlike Free, this leaves the object and the transport running; the disconnect callback is not
// called.
void ClientNet::Clear() {
    if (!clients_) return;
    while (clients_->Count() > 0) Disconnect(static_cast<Client*>(clients_->Get(0))->id);
}
