/*
 * Builds application packets in malloc-ed memory and converts them between the plain and the
 * packed form. Pack runs everything from the command byte on through CMiniLzo and puts a four-byte
 * header in front. FromWire picks the path by the tag: a plain packet is copied, a packed one goes
 * back through CMiniLzo and gets a new plain header.
 */
#include "netlib/NETPacket.h"

#include <cstdlib>
#include <cstring>

#include "netlib/CMiniLzo.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

void NETPacket::Write(void* dst, uint8_t command, uint8_t sub, const void* data, unsigned int n) {
    NETPacket* p = static_cast<NETPacket*>(dst);
    p->tag = netpacket::kTag;
    p->length = uint16_t(n);
    p->command = command;
    p->sub = sub;
    // With null data the n bytes stay as they were although length already counts them, so a
    // caller can fill them in afterwards.
    if (n && data) memcpy(p->data, data, n);
}

NETPacket* NETPacket::Create(uint8_t command, uint8_t sub, const void* data, unsigned int n) {
    // length has 16 bits: 65536 would be stored as 0.
    if (n > 65535) return nullptr;
    NETPacket* p = static_cast<NETPacket*>(malloc(n + kHeaderSize));
    if (p) Write(p, command, sub, data, n);
    return p;
}

NETPacket* NETPacket::Dup(const NETPacket* packet) {
    if (!packet) return nullptr;
    NETPacket* p = static_cast<NETPacket*>(malloc(packet->Size()));
    if (p) memcpy(p, packet, packet->Size());
    return p;
}

unsigned int NETPacket::Pack(CMiniLzo& lzo, const NETPacket* packet, void* dst,
                             unsigned int capacity) {
    if (capacity < sizeof(PackedPacketHeader)) return 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    // m goes in as the room left after the header and comes back as the length of the enciphered
    // body.
    unsigned int m = capacity - sizeof(PackedPacketHeader);
    if (!lzo.CpEncript(&packet->command, packet->length + 2u, out + sizeof(PackedPacketHeader),
                       m) ||
        m > 65535)
        return 0;
    PackedPacketHeader header = {netpacket::kPackedTag, uint16_t(m)};
    memcpy(out, &header, sizeof(header));
    return m + sizeof(header);
}

NETPacket* NETPacket::FromWire(CMiniLzo& lzo, const void* bytes, unsigned int n) {
    if (!bytes || n < sizeof(PackedPacketHeader)) return nullptr;
    PackedPacketHeader header;
    memcpy(&header, bytes, sizeof(header));
    if (header.tag == netpacket::kTag) {
        const NETPacket* p = static_cast<const NETPacket*>(bytes);
        // n is at least 4 here, so length can be read before the full header is checked. L = 10
        // needs n >= 16; surplus bytes are not copied.
        if (n < kHeaderSize || p->Size() > n) return nullptr;
        return Dup(p);
    }
    if (header.tag != netpacket::kPackedTag || header.length + sizeof(header) > n) return nullptr;
    const uint8_t* body = static_cast<const uint8_t*>(bytes) + sizeof(header);
    uint8_t* plain = static_cast<uint8_t*>(malloc(CMiniLzo::kScratchSize));
    if (!plain) return nullptr;
    unsigned int plainLen = CMiniLzo::kScratchSize;
    NETPacket* result = nullptr;
    if (lzo.CpDecript(body, header.length, plain, plainLen) && plainLen >= 2) {
        // plainLen counts the command and sub bytes, so only tag and length are added: 12 plain
        // bytes make a 16-byte packet with L = 10.
        result = static_cast<NETPacket*>(malloc(plainLen + 4));
        if (result) {
            result->tag = netpacket::kTag;
            result->length = uint16_t(plainLen - 2);
            memcpy(&result->command, plain, plainLen);
        }
    } else {
        // Read as a NETPacket the packed form claims L + 6 bytes, two more than it has; they
        // are zeroed rather than left to be read past the end.
        result = static_cast<NETPacket*>(calloc(header.length + kHeaderSize, 1));
        if (result) memcpy(result, bytes, header.length + sizeof(header));
    }
    free(plain);
    return result;
}
