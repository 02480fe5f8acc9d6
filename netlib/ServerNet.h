// The server's side of the client front (ClientNet, xnNetwork): turns the payloads that
// clients send into application messages and sends messages back in the forms clients read,
// so that a server program needs to know nothing of the wire.
//
// A client sends a message either plain (a NETPacket) or packed (compressed and enciphered
// with the four key words), and sends many small ones together as a multi-packet: a
// NETPacket with command and sub-command 255 whose data is a MULTI_PACKET_Data. Decode
// undoes all of that; Send, SendPacket and SendMulti produce the same forms.
//
// Every call may be made from any thread: the cipher takes its own lock, and each thread packs
// and receives into buffers of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "netlib/CMiniLzo.h"
#include "netlib/MULTI_PACKET_Data.h"
#include "netlib/NETPacket.h"
#include "netlib/NETWORKAPI.h"

#pragma GCC visibility push(default)

namespace tesvo::netlib {

class ServerNet {
public:
    // Hands n bytes to the connection id on a channel; a negative result is a failure. The
    // default is NETWORKAPI::Send.
    using SendFunc = std::function<int(int id, const void* bytes, int n, int channel)>;
    // Takes the oldest received payload into buffer (size bytes): its length with the
    // connection in id, or a negative value when none waits. The default is NETWORKAPI::Recive.
    using ReceiveFunc = std::function<int(int& id, void* buffer, int size)>;

    // The largest message, packed or not, that the client front sends or accepts.
    static constexpr unsigned int kPackArea = 20480;

    // What Decode returns for a payload that holds no message: an unknown tag or lengths
    // beyond the bytes (kNotAMessage); a packed form made with other keys, or a damaged
    // multi-packet (kUnreadable).
    static constexpr int kNotAMessage = -3;
    static constexpr int kUnreadable = -4;
    // What Receive returns when no payload is waiting: the transport's own value.
    static constexpr int kNothingWaiting = NETWORKAPI::kNothingWaiting;
    // What the sends return for a message asked to be packed whose packed form does not fit
    // in kPackArea: it is not sent at all, never in the clear.
    static constexpr int kCannotPack = -2;

    // Keys as given to the clients' ClientNet or xnNetwork. False when LZO cannot start.
    [[nodiscard]] bool Create(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3,
                              SendFunc send = nullptr, ReceiveFunc receive = nullptr);

    // Appends the messages of n received bytes to out, in order, as malloc-ed NETPackets that
    // the caller frees: one for a plain or packed message, each sub-packet of a multi-packet.
    // Returns how many were appended, or kNotAMessage / kUnreadable (nothing appended).
    [[nodiscard]] int Decode(const void* bytes, unsigned int n, std::vector<NETPacket*>& out);

    // Takes one received payload and decodes it: its messages go to out and its connection
    // into id. The number appended (0 or less when the payload held none), or kNothingWaiting.
    // A payload that holds no message it can read (kNotAMessage, kUnreadable: other keys or
    // another cycle constant at the client) is counted in UnreadablePackets and logged once
    // per connection.
    [[nodiscard]] int Receive(int& id, std::vector<NETPacket*>& out);

    // Sends a message to the connection, packed when pack is set (kCannotPack when the packed
    // form does not fit), plain otherwise. The SendFunc's result, or -1 for a negative id, a
    // null packet or one larger than kPackArea.
    [[nodiscard]] int Send(int id, uint8_t command, uint8_t sub, const void* data, unsigned int n,
                           int channel, bool pack);
    [[nodiscard]] int SendPacket(int id, const NETPacket* packet, int channel, bool pack);
    // Sends the used part of a multi-packet as one message (command and sub-command 255),
    // which the client front splits into its sub-packets again. -1 for an empty one.
    [[nodiscard]] int SendMulti(int id, const MULTI_PACKET_Data* multi, int channel, bool pack);

    // Received payloads that held no message this front could read; any thread.
    long UnreadablePackets() const { return unreadable_.load(std::memory_order_relaxed); }

private:
    void NoteUnreadable(int id);

    // CMiniLzo holds a 64 KiB scratch area: kept off the caller's stack.
    std::unique_ptr<CMiniLzo> lzo_;
    SendFunc send_;
    ReceiveFunc receive_;
    std::atomic<long> unreadable_{0};
    std::mutex loggedLock_;
    std::set<int> unreadableLogged_;  // connections already logged, under loggedLock_
};

}  // namespace tesvo::netlib

#pragma GCC visibility pop
