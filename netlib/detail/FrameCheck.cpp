#include "netlib/detail/FrameCheck.h"

namespace tesvo::netlib::frame {

namespace {

// Indexed by kind. A connect or disconnect request reads no value, and older peers send them
// bare; every other command reads its 32-bit value, and a data frame its sequence number.
const int kMinimumContents[] = {
    0,                 // kConnectRequest
    kCommandContents,  // kConnectReply: the link byte
    0,                 // kDisconnectRequest
    kCommandContents,  // kDisconnectReply
    kCommandContents,  // kPing
    kCommandContents,  // kPong
    0,                 // kHolePunch: carries nothing for us
    kCommandContents,  // kData
    kCommandContents,  // kAck
    kCommandContents,  // kResendRequest
    1,                 // kCommandBatch: the record count
};

}  // namespace

int MinimumContents(uint8_t kind) {
    return kind < sizeof(kMinimumContents) / sizeof(kMinimumContents[0]) ? kMinimumContents[kind]
                                                                         : -1;
}

bool Dispatchable(const Packet& frame) {
    const uint8_t kind = KindOf(frame.type);
    const int minimum = MinimumContents(kind);
    if (minimum < 0 || frame.length < unsigned(minimum)) return false;
    if (kind != kCommandBatch) return true;
    return 1 + frame.contents[0] * kBatchRecordSize <= frame.length;
}

}  // namespace tesvo::netlib::frame
