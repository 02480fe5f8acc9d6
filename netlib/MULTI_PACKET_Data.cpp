/*
 * Builds and walks a run of packets lying back to back in one allocation. The add methods append
 * at the used length; GotoFirst and GetNextPacket step through by each packet's own size without
 * checking it, which is why received bytes need Validate first.
 */
#include "netlib/MULTI_PACKET_Data.h"

#include <cstdlib>
#include <cstring>

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

MULTI_PACKET_Data* MULTI_PACKET_Data::Create(uint16_t capacity) {
    auto* m = static_cast<MULTI_PACKET_Data*>(malloc(capacity + 8u));
    if (!m) return nullptr;
    m->capacity = capacity;
    m->Clear();
    return m;
}

void MULTI_PACKET_Data::Clear() {
    readOffset = 0;
    used = 0;
    count = 0;
}

bool MULTI_PACKET_Data::AddSubData(uint8_t command, uint8_t sub, const void* bytes,
                                   unsigned int n) {
    // The comparison is strict: with capacity 100, a new total of 99 is accepted and 100 is
    // refused.
    if (count >= kFull || used + n + NETPacket::kHeaderSize >= capacity) return false;
    NETPacket::Write(data + used, command, sub, bytes, n);
    used = uint16_t(used + n + NETPacket::kHeaderSize);
    ++count;
    return true;
}

bool MULTI_PACKET_Data::AddSubPacket(const NETPacket* packet) {
    if (!packet || count >= kFull || used + packet->Size() >= capacity) return false;
    memcpy(data + used, packet, packet->Size());
    used = uint16_t(used + packet->Size());
    ++count;
    return true;
}

NETPacket* MULTI_PACKET_Data::GotoFirst() {
    readOffset = 0;
    return count == 0 || used == 0 ? nullptr : reinterpret_cast<NETPacket*>(data);
}

NETPacket* MULTI_PACKET_Data::GetNextPacket() {
    if (readOffset >= used) return nullptr;
    const NETPacket* current = reinterpret_cast<const NETPacket*>(data + readOffset);
    // Stepping past the last packet makes the offset reach used, so this call and later ones give
    // null until GotoFirst resets it.
    readOffset = uint16_t(readOffset + current->Size());
    return readOffset >= used ? nullptr : reinterpret_cast<NETPacket*>(data + readOffset);
}

bool MULTI_PACKET_Data::Validate(const void* bytes, size_t size) {
    if (!bytes || size < kHeaderSize) return false;
    const auto* m = static_cast<const MULTI_PACKET_Data*>(bytes);
    if (kHeaderSize + size_t(m->used) > size) return false;
    size_t offset = 0;
    while (offset < m->used) {
        if (m->used - offset < NETPacket::kHeaderSize) return false;
        NETPacketHeader h;
        memcpy(&h, m->data + offset, sizeof(h));
        if (h.tag != netpacket::kTag) return false;
        // A length running past used overshoots it, which ends the loop and fails the final
        // comparison.
        offset += NETPacket::kHeaderSize + h.length;
    }
    return offset == m->used;
}
