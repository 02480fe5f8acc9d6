// Several NETPackets in one buffer: capacity, read offset, used length, count, then the packets
// back to back from byte 7. Sent whole as the data of a NETPacket with command and sub-command
// 255; a received one is checked with Validate before it is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "netlib/NETPacket.h"

#pragma GCC visibility push(default)

#pragma pack(push, 1)
struct MULTI_PACKET_Data {
    uint16_t capacity;
    uint16_t readOffset;
    uint16_t used;
    uint8_t count;  // 128 or more means full
    uint8_t data[1];

    static const unsigned int kHeaderSize = 7;
    static const uint8_t kFull = 128;

    // malloc-ed with room for capacity + 8 bytes; the caller frees it.
    static MULTI_PACKET_Data* Create(uint16_t capacity);
    void Clear();
    // False when full or when the packet would not leave room below the capacity.
    [[nodiscard]] bool AddSubData(uint8_t command, uint8_t sub, const void* bytes, unsigned int n);
    [[nodiscard]] bool AddSubPacket(const NETPacket* packet);
    // The first packet (read offset 0), or null when empty.
    NETPacket* GotoFirst();
    // The packet after the current one, or null at the end.
    NETPacket* GetNextPacket();
    // Bytes of the header and the used packets.
    unsigned int WireSize() const { return kHeaderSize + used; }

    // True when size received bytes hold a multi-packet whose used length fits them and whose
    // packets, walked from the first, end exactly at the used length.
    static bool Validate(const void* bytes, size_t size);
};
#pragma pack(pop)

#pragma GCC visibility pop
