/*
 * Packs frames for one peer back to back in a fixed buffer and hands the run to the socket when a
 * frame cannot join or the owner flushes. Reserve may flush the previous run before it returns
 * space, so the caller must have filled the earlier frame by then.
 */
#include "netlib/SegmentBatch.h"

#include "netlib/CUDPSocket.h"
#include "netlib/SegmentedSend.h"

namespace tesvo::netlib {

SegmentBatch::SegmentBatch(CUDPSocket* socket) : socket_(socket), bytes_(kMaxSegmentedBytes) {}

bool SegmentBatch::Joins(const PeerInfo& peer, size_t size) const {
    return !ended_ && size <= segment_ && count_ < kMaxSegments &&
           used_ + size <= kMaxSegmentedBytes && peer.Key() == peer_.Key();
}

uint8_t* SegmentBatch::Reserve(const PeerInfo& peer, size_t size) {
    if (size == 0 || size > kMaxSegmentedBytes) return nullptr;
    if (count_ > 0 && !Joins(peer, size)) Flush();
    if (count_ == 0) {
        peer_ = peer;
        segment_ = size;
    }
    // After a first frame of 1200 bytes, one of 500 sets ended_, because only the last datagram of
    // a run may be shorter; even another 500 then starts a new run.
    ended_ = size < segment_;
    uint8_t* at = bytes_.data() + used_;
    used_ += size;
    ++count_;
    return at;
}

void SegmentBatch::MakeRoom(const PeerInfo& peer, size_t size, size_t frames) {
    if (count_ == 0) return;
    if (!Joins(peer, size) || count_ + frames > kMaxSegments ||
        used_ + size * frames > kMaxSegmentedBytes)
        Flush();
}

bool SegmentBatch::Flush() {
    if (count_ == 0) return true;
    const bool sent = socket_->SendSegments(peer_, bytes_.data(), used_, segment_);
    used_ = 0;
    count_ = 0;
    ended_ = false;
    return sent;
}

}  // namespace tesvo::netlib
