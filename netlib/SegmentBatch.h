// Frames bound for one peer, gathered so that CUDPSocket::SendSegments sends them in one call.
// A frame joins the run when it goes to the same peer and is no longer than the first; a
// shorter one ends the run. The batch flushes itself when a frame cannot join, and the owner
// flushes it when it has nothing more to add. Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "netlib/PeerInfo.h"

namespace tesvo::netlib {

class CUDPSocket;

class SegmentBatch {
public:
    // What is still gathered when the batch is destroyed is not sent.
    explicit SegmentBatch(CUDPSocket* socket);

    // Room for a frame of size bytes to peer, valid until the next call. Null when size is 0
    // or beyond what one call can carry.
    uint8_t* Reserve(const PeerInfo& peer, size_t size);
    // Sends what was gathered first when frames (of size bytes each) to peer could not all
    // join, so that the next Reserves for them do not send (the caller may hold a lock then).
    void MakeRoom(const PeerInfo& peer, size_t size, size_t frames = 1);
    // Sends what was gathered; false when something did not go out.
    bool Flush();

private:
    bool Joins(const PeerInfo& peer, size_t size) const;

    CUDPSocket* socket_;
    PeerInfo peer_ = {};
    size_t segment_ = 0;
    size_t used_ = 0;
    size_t count_ = 0;
    bool ended_ = false;  // a shorter frame closed the run
    std::vector<uint8_t> bytes_;
};

}  // namespace tesvo::netlib
