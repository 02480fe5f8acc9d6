// Application messages (NETPacket) over the reliable connections of NETWORKAPI, packed
// (compressed and enciphered) on request, collected per connection. Used by one thread: it
// unpacks into buffers that all its calls share.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>

#include "netlib/CMiniLzo.h"
#include "netlib/NETPacket.h"

#pragma GCC visibility push(default)

class xnList;

typedef void (*ClientDisconnectFunc)(int id, void* user);

class ClientNet {
public:
    // One connection and the packets received on it (malloc-ed NETPackets, oldest first).
    struct Client {
        int id;
        xnList* packets;
    };

    static const unsigned int kPackArea = 20480;

    // Starts NETWORKAPI on any port (no proxy, not LAN-only) and a CMiniLzo with the key and
    // its lock; null when the transport cannot start. Free() releases the object: it closes
    // every connection and ends the transport delivering first (NETWORKAPI::Shutdown);
    // FreeNow() drops what is not acknowledged yet (NETWORKAPI::ShutdownNow).
    [[nodiscard]] static ClientNet* Create(ClientDisconnectFunc onDisconnect, void* user,
                                           uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    void Free();
    void FreeNow();

    [[nodiscard]] int Connect(const char* host, uint16_t port, uint32_t timeoutMs);
    // Closes the connection delivering what was sent first (NETWORKAPI::Disconnect).
    void Disconnect(int id);

    // The most data bytes one message may carry (one frame of the transport).
    static constexpr unsigned int kMaxMessage = 32768 - 12 - NETPacket::kHeaderSize;

    // What Send and SendPacket return for a message asked to be packed whose packed form
    // does not fit in kPackArea (noise near the largest size): it is not sent at all.
    static constexpr int kCannotPack = -2;

    // Both return what NETWORKAPI::Send returned (0 or more: queued), or -1 when the message
    // cannot be sent: a negative id, more than kMaxMessage data bytes, or refused by the
    // transport (no such connection, closing); kCannotPack. The first refusal of each kind
    // is logged. With pack the message goes packed or not at all, never in the clear.
    [[nodiscard]] int Send(int id, uint8_t command, uint8_t sub, const void* data, unsigned int n,
                           int channel, bool pack);
    [[nodiscard]] int SendPacket(int id, const NETPacket* packet, int channel, bool pack);

    // Takes the pending connection events (0 adds a Client, 1 closes that one and calls the
    // disconnect callback); whether a Client with the id exists.
    bool CheckActive(int id);
    // Files every received payload under the Client of the connection it came from; the Client
    // for id, or null when there is none.
    Client* GetPacket(int id);
    // The oldest packet received on id (the caller frees it), or null.
    [[nodiscard]] NETPacket* RecvPacket(int id);
    // Disconnects every client.
    void Clear();

    // Payloads from a known connection that were no NETPacket, or a packed form that could not
    // be unpacked (another key or cycle constant at the far end). The first one from each
    // connection is logged. Any thread may read it.
    long UnreadablePackets() const { return unreadable_.load(std::memory_order_relaxed); }

private:
    ClientNet() = default;
    ~ClientNet() = default;
    void Release(bool linger);
    Client* FindClient(int id) const;
    Client* AddClient(int id);
    void RemoveClient(int id);

    CMiniLzo lzo_;
    xnList* clients_ = nullptr;
    ClientDisconnectFunc onDisconnect_ = nullptr;
    void* user_ = nullptr;
    void NoteUnreadable(int id);

    std::atomic<long> unreadable_{0};
    std::set<int> unreadableLogged_;
    uint8_t packArea_[kPackArea];
    uint8_t recvArea_[65536];
};

#pragma GCC visibility pop
