#include "netlib/ClientNet.h"

#include <cstdlib>

#include "netlib/NETWORKAPI.h"
#include "util/xnList.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

ClientNet* ClientNet::Create(ClientDisconnectFunc onDisconnect, void* user, uint32_t k0,
                             uint32_t k1, uint32_t k2, uint32_t k3) {
    if (!NETWORKAPI::Init(nullptr, 0, false, false)) return nullptr;
    ClientNet* net = new ClientNet();
    net->onDisconnect_ = onDisconnect;
    net->user_ = user;
    net->clients_ = xnList::Create();
    if (!net->clients_ || !net->lzo_.Create(k0, k1, k2, k3, true)) {
        net->Free();
        return nullptr;
    }
    return net;
}

void ClientNet::Free() {
    Clear();
    if (clients_) clients_->Free();
    NETWORKAPI::Shutdown();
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
    if (Client* c = FindClient(id)) return c;
    Client* c = new Client{id, xnList::Create()};
    clients_->Add(c);
    return c;
}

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

void ClientNet::Send(int id, uint8_t command, uint8_t sub, const void* data, unsigned int n,
                     int channel, bool pack) {
    if (id < 0 || n > kPackArea - NETPacket::kHeaderSize) return;
    uint8_t buffer[kPackArea];
    NETPacket::Write(buffer, command, sub, data, n);
    SendPacket(id, reinterpret_cast<NETPacket*>(buffer), channel, pack);
}

void ClientNet::SendPacket(int id, const NETPacket* packet, int channel, bool pack) {
    if (id < 0 || !packet) return;
    if (pack) {
        const unsigned int packed = NETPacket::Pack(lzo_, packet, packArea_, kPackArea);
        if (packed > 0) {
            NETWORKAPI::Send(id, packArea_, int(packed), channel);
            return;
        }
    }
    NETWORKAPI::Send(id, packet, int(packet->Size()), channel);
}

bool ClientNet::CheckActive(int id) {
    int status = 0, eventId;
    char address[16];
    uint16_t port = 0;
    while ((eventId = NETWORKAPI::OnConnectStatus(status, address, port)) >= 0) {
        if (status == 0) {
            AddClient(eventId);
        } else if (status == 1) {
            Disconnect(eventId);
            if (onDisconnect_) onDisconnect_(eventId, user_);
        }
    }
    return FindClient(id) != nullptr;
}

ClientNet::Client* ClientNet::GetPacket(int id) {
    Client* wanted = FindClient(id);
    if (!wanted) return nullptr;
    int from = 0, n;
    while ((n = NETWORKAPI::Recive(from, recvArea_, sizeof(recvArea_))) >= 0) {
        Client* owner = FindClient(from);
        NETPacket* p = owner ? NETPacket::FromWire(lzo_, recvArea_, unsigned(n)) : nullptr;
        if (p) owner->packets->Add(p);
    }
    return wanted;
}

NETPacket* ClientNet::RecvPacket(int id) {
    CheckActive(id);
    Client* c = GetPacket(id);
    return c ? static_cast<NETPacket*>(c->packets->Delete(0)) : nullptr;
}

void ClientNet::Clear() {
    if (!clients_) return;
    while (clients_->Count() > 0) Disconnect(static_cast<Client*>(clients_->Get(0))->id);
}
