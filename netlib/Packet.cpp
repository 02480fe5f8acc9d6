/*
 * Reads, writes and checks UDP frames in place. Set length before SetTags, which finds the end
 * tag's position from it.
 */
#include "netlib/Packet.h"

#include <cstdlib>
#include <cstring>

namespace tesvo::netlib {

uint32_t Packet::Value() const {
    uint32_t v;
    // contents starts at offset 6 of a packed struct, so the word may be unaligned; memcpy copes
    // with that.
    memcpy(&v, contents, 4);
    return v;
}

void Packet::SetValue(uint32_t v) {
    memcpy(contents, &v, 4);
}

void Packet::SetTags() {
    start = frame::kStartTag;
    const uint16_t end = frame::kEndTag;
    memcpy(EndTag(), &end, 2);
}

void Packet::Scramble() {
    const uint8_t key[2] = {uint8_t(frame::kEndTag & 0xFF), uint8_t(frame::kEndTag >> 8)};
    uint8_t* p = &type;
    // Covers type, link and contents. Length and end tag stay readable, which lets Check test both
    // before it unscrambles.
    const unsigned int n = length + 2u;
    for (unsigned int i = 0; i < n; ++i) p[i] ^= key[i & 1];
    start = uint16_t(start << 8 | start >> 8);
}

unsigned int Packet::Check(uint8_t* datagram, size_t n) {
    if (!datagram || n < frame::kOverhead) return 0;
    Packet* p = reinterpret_cast<Packet*>(datagram);
    const unsigned int size = p->Size();
    if (size > n) return 0;
    uint16_t end;
    memcpy(&end, p->EndTag(), 2);
    if (end != frame::kEndTag) return 0;
    if (p->start == frame::kScrambledStartTag)
        p->Scramble();
    else if (p->start != frame::kStartTag)
        return 0;
    return size;
}

Packet* PacketDup(const Packet* frame) {
    if (!frame) return nullptr;
    const unsigned int size = frame->Size();
    Packet* copy = static_cast<Packet*>(malloc(size));
    if (copy) memcpy(copy, frame, size);
    return copy;
}

}  // namespace tesvo::netlib
