/*
 * Gathers outgoing packets in one reusable buffer and steps through the packets of a received one.
 * The two directions share no state, though Free and Create reset both. The outgoing batch
 * remembers no connection: whatever it holds goes to the id given to the flush, so flush before
 * switching to another id.
 */
#include "netlib/PacketCache.h"

#include <cstdlib>

#include "netlib/ClientNet.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

bool PacketCache::Create(uint16_t capacity, ClientNet* net) {
    Free();
    send_ = MULTI_PACKET_Data::Create(capacity);
    net_ = net;
    return send_ != nullptr;
}

void PacketCache::Free() {
    free(send_);
    send_ = nullptr;
    free(held_);
    held_ = nullptr;
    iterating_ = false;
}

bool PacketCache::SendData(int id, uint8_t command, uint8_t sub, const void* data, unsigned int n) {
    if (!send_) return false;
    // The first refusal may only mean a full batch, so it is flushed and the add repeated; a
    // second refusal is final.
    if (send_->AddSubData(command, sub, data, n)) return true;
    Flush(id);
    return send_->AddSubData(command, sub, data, n);
}

bool PacketCache::SendPacket(int id, const NETPacket* packet) {
    if (!send_ || !packet) return false;
    if (send_->AddSubPacket(packet)) return true;
    Flush(id);
    return send_->AddSubPacket(packet);
}

void PacketCache::Flush(int id) {
    if (!send_ || !net_ || send_->used == 0) return;
    // A refusal (the connection is gone or closing) is logged by ClientNet; the batch goes.
    (void)net_->Send(id, netpacket::kMultiCommand, netpacket::kMultiSub, send_, send_->WireSize(),
                     0, true);
    send_->Clear();
}

NETPacket* PacketCache::RecvPacket(NETPacket* packet) {
    free(held_);
    held_ = packet;
    iterating_ = false;
    if (!packet) return nullptr;
    if (!packet->IsMulti()) return packet;
    // Must precede GotoFirst, since the walk relies on lengths that came from the peer.
    if (!MULTI_PACKET_Data::Validate(packet->data, packet->length)) {
        free(held_);
        held_ = nullptr;
        return nullptr;
    }
    NETPacket* first = reinterpret_cast<MULTI_PACKET_Data*>(packet->data)->GotoFirst();
    iterating_ = first != nullptr;
    return first;
}

NETPacket* PacketCache::GetNextPacket() {
    if (!held_ || !iterating_) return nullptr;
    NETPacket* next = reinterpret_cast<MULTI_PACKET_Data*>(held_->data)->GetNextPacket();
    iterating_ = next != nullptr;
    return next;
}

// The iteration ends only when GetNextPacket returns null, not when it hands out the last packet.
// With two packets inside, this frees nothing until the second GetNextPacket call.
void PacketCache::FreeRecvPacket() {
    if (iterating_) return;
    free(held_);
    held_ = nullptr;
}
