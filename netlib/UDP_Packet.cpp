/*
 * Joins a sender record and a frame in one block; a null frame or failed allocation gives null.
 */
#include "netlib/UDP_Packet.h"

#include <cstdlib>
#include <cstring>

namespace tesvo::netlib {

UDP_Packet* UDP_Packet::Create(const PeerInfo& peer, const Packet* frame) {
    if (!frame) return nullptr;
    UDP_Packet* p = static_cast<UDP_Packet*>(malloc(AllocSize(frame->length)));
    if (!p) return nullptr;
    p->peer = peer;
    memcpy(&p->packet, frame, frame->Size());
    return p;
}

}  // namespace tesvo::netlib
