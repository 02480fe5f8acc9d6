#include "netlib/ServerNet.h"

#include <cstdlib>

#include "netlib/NETWORKAPI.h"
#include "netlib/detail/NetLog.h"
#include "netlib/detail/ZeroKeyWarning.h"

namespace tesvo::netlib {

bool ServerNet::Create(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3, SendFunc send,
                       ReceiveFunc receive) {
    WarnIfZeroKeys("the server front (ServerNet)", k0, k1, k2, k3);
    lzo_ = std::make_unique<CMiniLzo>();
    if (!lzo_->Create(k0, k1, k2, k3, true)) {
        lzo_.reset();
        return false;
    }
    send_ = send ? std::move(send) : SendFunc(&NETWORKAPI::Send);
    receive_ = receive ? std::move(receive)
                       : ReceiveFunc(static_cast<int (*)(int&, void*, int)>(&NETWORKAPI::Recive));
    return true;
}

int ServerNet::Decode(const void* bytes, unsigned int n, std::vector<NETPacket*>& out) {
    if (!lzo_) return kNotAMessage;
    NETPacket* p = NETPacket::FromWire(*lzo_, bytes, n);
    if (!p) return kNotAMessage;
    // The client front keeps a packed form it cannot unpack; a server has no use for it.
    if (p->tag == netpacket::kPackedTag) {
        free(p);
        return kUnreadable;
    }
    if (!p->IsMulti()) {
        out.push_back(p);
        return 1;
    }
    // Validation comes before the walk, so a damaged multi-packet adds nothing to out.
    if (!MULTI_PACKET_Data::Validate(p->data, p->length)) {
        free(p);
        return kUnreadable;
    }
    auto* multi = reinterpret_cast<MULTI_PACKET_Data*>(p->data);
    // out may already hold packets from earlier payloads, so the result is its growth, not its
    // size.
    const size_t before = out.size();
    for (NETPacket* sub = multi->GotoFirst(); sub; sub = multi->GetNextPacket()) {
        // The sub-packets lie inside p, which is freed below, so each needs a copy of its own to
        // outlive it.
        NETPacket* copy = NETPacket::Dup(sub);
        if (copy) out.push_back(copy);
    }
    free(p);
    return int(out.size() - before);
}

int ServerNet::Receive(int& id, std::vector<NETPacket*>& out) {
    if (!receive_) return kNothingWaiting;
    // Larger than any payload the transport delivers, so nothing stays queued for size; one
    // per thread, so that calls from several threads need no lock.
    thread_local std::vector<uint8_t> buffer(65536);
    const int n = receive_(id, buffer.data(), int(buffer.size()));
    if (n < 0) return kNothingWaiting;
    const int decoded = Decode(buffer.data(), unsigned(n), out);
    if (decoded == kNotAMessage || decoded == kUnreadable) NoteUnreadable(id);
    return decoded;
}

void ServerNet::NoteUnreadable(int id) {
    ++unreadable_;
    std::lock_guard<std::mutex> hold(loggedLock_);
    if (unreadableLogged_.insert(id).second)
        Log("connection %d sends messages that cannot be read: do both ends use the same "
            "cipher keys and cycle constant?",
            id);
}

int ServerNet::Send(int id, uint8_t command, uint8_t sub, const void* data, unsigned int n,
                    int channel, bool pack) {
    // n is compared with the area less the header, because adding the header to a huge n could
    // wrap around and pass.
    if (id < 0 || n > kPackArea - NETPacket::kHeaderSize || (n > 0 && !data)) return -1;
    std::vector<uint8_t> buffer(n + NETPacket::kHeaderSize);
    NETPacket::Write(buffer.data(), command, sub, data, n);
    return SendPacket(id, reinterpret_cast<const NETPacket*>(buffer.data()), channel, pack);
}

int ServerNet::SendPacket(int id, const NETPacket* packet, int channel, bool pack) {
    if (id < 0 || !packet || !lzo_ || packet->Size() > kPackArea) return -1;
    if (pack) {
        thread_local std::vector<uint8_t> packed(kPackArea);
        const unsigned int m = NETPacket::Pack(*lzo_, packet, packed.data(), kPackArea);
        return m > 0 ? send_(id, packed.data(), int(m), channel) : kCannotPack;
    }
    return send_(id, packet, int(packet->Size()), channel);
}

int ServerNet::SendMulti(int id, const MULTI_PACKET_Data* multi, int channel, bool pack) {
    if (!multi || multi->count == 0) return -1;
    // The whole multi-packet travels as the data of one message, so Send's size limit covers all
    // its sub-packets together.
    return Send(id, netpacket::kMultiCommand, netpacket::kMultiSub, multi, multi->WireSize(),
                channel, pack);
}

}  // namespace tesvo::netlib
