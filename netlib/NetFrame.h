// Wire layouts of the network library, all little-endian and packed.
//
// UDP frame (Packet), L + 8 bytes:
//   0  start tag 0x1234 (0x3412 marks a scrambled frame)
//   2  L, bytes between the link byte and the end tag
//   4  type byte: kind << 4 | argument
//   5  link byte of the connection
//   6  L bytes of contents (for commands and data: a 32-bit value or sequence number first)
//   L+6 end tag 0x4321
//
// Application message (NETPacket), L + 6 bytes: tag 0x5987, L, command, sub-command, L data
// bytes. Its packed form has tag 0x8759 and a 16-bit length M followed by M enciphered bytes.
//
// Multi-packet (MULTI_PACKET_Data): capacity, read offset, used length (16-bit each), a count
// byte, then whole NETPackets back to back from byte 7.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

namespace tesvo::netlib {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire layouts assume little-endian");

namespace frame {

const uint16_t kStartTag = 0x1234;
const uint16_t kScrambledStartTag = 0x3412;
const uint16_t kEndTag = 0x4321;
const unsigned int kHeaderSize = 6;  // start tag, L, type byte, link byte
const unsigned int kOverhead = 8;    // header and end tag
const unsigned int kMaxDatagram = 32768;
const uint8_t kNoLink = 255;

// High nibble of the type byte.
enum Kind : uint8_t {
    kConnectRequest = 0,
    kConnectReply = 1,
    kDisconnectRequest = 2,
    kDisconnectReply = 3,
    kPing = 4,
    kPong = 5,
    kHolePunch = 6,
    kData = 7,
    kAck = 8,
    kResendRequest = 9,
    kCommandBatch = 10,
};

inline uint8_t TypeByte(uint8_t kind, uint8_t argument) {
    return uint8_t(kind << 4 | argument);
}
inline uint8_t KindOf(uint8_t type) {
    return type >> 4;
}

const unsigned int kCommandContents = 4;  // the 32-bit value of a command frame
const unsigned int kBatchRecordSize = 5;  // type byte and 32-bit value
const unsigned int kBatchMaxRecords = 100;
const uint8_t kBatchType = 0xA1;

}  // namespace frame

#pragma pack(push, 1)

struct NETPacketHeader {
    uint16_t tag;
    uint16_t length;
    uint8_t command;
    uint8_t sub;
};

struct PackedPacketHeader {
    uint16_t tag;
    uint16_t length;
};

struct MultiPacketHeader {
    uint16_t capacity;
    uint16_t readOffset;
    uint16_t used;
    uint8_t count;
};

#pragma pack(pop)

static_assert(sizeof(NETPacketHeader) == 6, "NETPacket header is 6 bytes");
static_assert(sizeof(MultiPacketHeader) == 7, "multi-packet header is 7 bytes");

namespace netpacket {
const uint16_t kTag = 0x5987;
const uint16_t kPackedTag = 0x8759;
const uint8_t kMultiCommand = 255;
const uint8_t kMultiSub = 255;
}  // namespace netpacket

}  // namespace tesvo::netlib

#pragma GCC visibility pop
