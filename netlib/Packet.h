// The UDP frame (layout in NetFrame.h): field access, scrambling and the receive-side check.
// A Packet is always a view of at least L + 8 bytes that the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "netlib/NetFrame.h"

namespace tesvo::netlib {

#pragma pack(push, 1)
struct Packet {
    uint16_t start;
    uint16_t length;  // L
    uint8_t type;
    uint8_t link;
    uint8_t contents[1];  // L bytes, then the end tag

    unsigned int Size() const { return length + frame::kOverhead; }
    uint8_t* EndTag() { return contents + length; }

    // The first 32-bit word of the contents (value or sequence number); needs L >= 4.
    uint32_t Value() const;
    void SetValue(uint32_t v);

    // Writes the start tag and end tag around the current L.
    void SetTags();

    // XORs the L + 2 bytes from the type byte on with the end tag's bytes and swaps the start
    // tag's bytes. Applying it twice gives back the frame.
    void Scramble();

    // Checks a received datagram in place: drops (returns 0) fewer than 8 bytes, an unknown
    // start tag, a datagram shorter than L + 8 or a wrong end tag; a scrambled frame is
    // unscrambled. Returns the frame's size L + 8, which may be less than n.
    static unsigned int Check(uint8_t* datagram, size_t n);
};
#pragma pack(pop)

// A malloc-ed copy of the frame's L + 8 bytes; the caller frees it.
Packet* PacketDup(const Packet* frame);

}  // namespace tesvo::netlib
