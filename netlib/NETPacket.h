// The application message: tag 0x5987, L, command, sub-command and L data bytes (NetFrame.h).
// Packets handed between the library and its callers are malloc-ed; whoever is told to free
// one calls free().
#pragma once

#include <cstddef>
#include <cstdint>

#include "netlib/NetFrame.h"

#pragma GCC visibility push(default)

class CMiniLzo;

#pragma pack(push, 1)
struct NETPacket {
    uint16_t tag;
    uint16_t length;  // L
    uint8_t command;
    uint8_t sub;
    uint8_t data[1];  // L bytes

    static const unsigned int kHeaderSize = 6;
    unsigned int Size() const { return length + kHeaderSize; }
    bool IsMulti() const {
        return command == tesvo::netlib::netpacket::kMultiCommand &&
               sub == tesvo::netlib::netpacket::kMultiSub;
    }

    // Writes a packet at dst, which must hold n + 6 bytes.
    static void Write(void* dst, uint8_t command, uint8_t sub, const void* data, unsigned int n);
    // A malloc-ed packet; null when n exceeds 65535 or memory runs out.
    [[nodiscard]] static NETPacket* Create(uint8_t command, uint8_t sub, const void* data,
                                           unsigned int n);
    // A malloc-ed copy of L + 6 bytes.
    [[nodiscard]] static NETPacket* Dup(const NETPacket* packet);

    // Packs the L + 2 bytes from the command on into the packed form at dst (tag 0x8759, M,
    // M enciphered bytes); the packed size, or 0 when it does not fit into capacity.
    [[nodiscard]] static unsigned int Pack(CMiniLzo& lzo, const NETPacket* packet, void* dst,
                                           unsigned int capacity);
    // Turns n received bytes into a malloc-ed NETPacket: a plain packet is copied, a packed form
    // unpacked. A packed form that cannot be unpacked is returned as it arrived (read as a
    // NETPacket it has the packed tag). Null for anything else (unknown tag, lengths beyond
    // the bytes).
    [[nodiscard]] static NETPacket* FromWire(CMiniLzo& lzo, const void* bytes, unsigned int n);
};
#pragma pack(pop)

#pragma GCC visibility pop
