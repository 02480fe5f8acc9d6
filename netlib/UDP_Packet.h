// A received frame together with its sender, in one allocation of L + 32 bytes.
#pragma once

#include "netlib/Packet.h"
#include "netlib/PeerInfo.h"

namespace tesvo::netlib {

struct UDP_Packet {
    PeerInfo peer;
    Packet packet;  // L + 8 bytes

    // Bytes an allocation must hold for a frame with contents length L.
    static unsigned int AllocSize(unsigned int length) { return length + 32; }
    // A malloc-ed copy of peer and frame; the caller frees it.
    static UDP_Packet* Create(const PeerInfo& peer, const Packet* frame);

    // Once a data frame is delivered, its sender record carries the connection id instead of
    // the address.
    void SetConnectionId(int id) { peer.address = uint32_t(id); }
    int ConnectionId() const { return int(peer.address); }
};

}  // namespace tesvo::netlib
