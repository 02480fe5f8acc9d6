// Batches small outgoing NETPackets into one multi-packet per connection flush, and walks the
// packets of a received multi-packet. Used by one thread (xnNetwork's network thread).
#pragma once

#include <cstdint>

#include "netlib/MULTI_PACKET_Data.h"
#include "netlib/NETPacket.h"

#pragma GCC visibility push(default)

class ClientNet;

class PacketCache {
public:
    PacketCache() = default;
    virtual ~PacketCache() { Free(); }

    [[nodiscard]] bool Create(uint16_t capacity, ClientNet* net);
    void Free();

    // Adds a packet to the multi-packet, flushing to id first when it is full. False when the
    // packet does not fit even into an empty one.
    [[nodiscard]] bool SendData(int id, uint8_t command, uint8_t sub, const void* data,
                                unsigned int n);
    [[nodiscard]] bool SendPacket(int id, const NETPacket* packet);
    // Sends what the multi-packet holds (packed) and empties it.
    void Flush(int id);

    // Takes ownership of packet (freeing the one held before). A multi-packet gives its first
    // packet (null when it is malformed or empty, and it is then dropped); any other packet is
    // returned as it is. The result stays owned by the cache.
    NETPacket* RecvPacket(NETPacket* packet);
    // The next packet of the held multi-packet, or null.
    NETPacket* GetNextPacket();
    // Frees the held packet unless its multi-packet still has packets ahead.
    void FreeRecvPacket();

private:
    MULTI_PACKET_Data* send_ = nullptr;
    ClientNet* net_ = nullptr;
    NETPacket* held_ = nullptr;
    bool iterating_ = false;
};

#pragma GCC visibility pop
