// A bound UDP port with its own receive thread. Every datagram that passes the frame check
// (Packet::Check) goes to the datagram callback on the receive thread, or, without a callback,
// into a locked list the owner drains with GetPacket. Frames are sent from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "netlib/DatagramReader.h"
#include "netlib/Packet.h"
#include "netlib/PeerInfo.h"
#include "netlib/ProxyInfo.h"
#include "netlib/UDP_Packet.h"

class xnList;
class xnThread;
struct MSG;

namespace tesvo::netlib {

class CUDPSocket;

// Called on the receive thread with the frame's L + 8 bytes; the frame is valid only during the
// call.
typedef void (*UDPDatagramCallback)(CUDPSocket* socket, const PeerInfo& from, uint8_t* frame,
                                    unsigned int size, void* user);

// Called on the receive thread for a datagram of n bytes that failed the frame check.
typedef void (*UDPRejectCallback)(CUDPSocket* socket, const PeerInfo& from, size_t n, void* user);

// Called on the receive thread once the datagrams waiting on the socket have all gone to the
// datagram callback, so that it can hand them on together.
typedef void (*UDPBatchEndCallback)(CUDPSocket* socket, void* user);

class CUDPSocket {
public:
    // Creates the receive thread without starting it; extra is handed to the thread.
    CUDPSocket(UDPDatagramCallback callback, void* user, unsigned int extra);
    virtual ~CUDPSocket();

    // Binds port (0: any free port) on bindAddress (IPv4, network order; INADDR_ANY, the
    // default: every local address) and starts receiving. False when the socket cannot be made
    // or the port is taken. useProxy opens the proxy relay set with Proxy().SetProxy; a relay
    // that fails leaves the socket working directly. The socket buffers are asked for as
    // NetSettings says.
    bool Start(uint16_t port, bool useProxy, uint32_t bindAddress = 0);
    void Stop();

    // Writes both tags into frame and sends its L + 8 bytes. With scramble the frame is
    // scrambled for sending and restored afterwards, so no other thread may use it meanwhile.
    bool SendPacket(const PeerInfo& peer, Packet* frame, bool scramble);
    // One datagram, through the relay when it is active; true when anything was sent.
    bool SendData(const PeerInfo& peer, const void* bytes, size_t n);
    // Frames lying back to back, all segment bytes long but the last, each sent as its own
    // datagram (at most kMaxSegments frames and kMaxSegmentedBytes bytes); true when all went.
    bool SendSegments(const PeerInfo& peer, const uint8_t* bytes, size_t total, size_t segment);

    // Receives until the socket has nothing more; run by the receive thread.
    void RecvData();

    // Without a callback: the oldest received packet (the caller frees it), or null.
    UDP_Packet* GetPacket();
    int GetPacketCount();
    void Clear();

    static uint16_t Crc16(const void* bytes, size_t n);
    void EnableCRC(bool flag) { crcEnabled_ = flag; }

    // Set before Start; null for none.
    void SetRejectCallback(UDPRejectCallback callback) { onReject_ = callback; }
    void SetBatchEndCallback(UDPBatchEndCallback callback) { onBatchEnd_ = callback; }

    ProxyInfo& Proxy() { return proxy_; }
    uint16_t Port() const { return port_; }
    bool IsStarted() const { return started_; }

private:
    static bool ThreadProc(void* user, MSG* msg);
    void HandleDatagram(const PeerInfo& from, uint8_t* bytes, size_t n);
    static void OnDirectDatagram(void* self, const sockaddr_in& from, uint8_t* bytes, size_t n);
    void RecvThroughProxy();

    UDPDatagramCallback callback_;
    UDPRejectCallback onReject_ = nullptr;
    UDPBatchEndCallback onBatchEnd_ = nullptr;
    void* user_;
    ProxyInfo proxy_;
    int fd_ = -1;
    int wakeFd_ = -1;  // written by Stop to wake the receive thread
    uint16_t port_ = 0;
    bool started_ = false;
    uint8_t* buffer_;  // frame::kMaxDatagram bytes, for receiving through the proxy
    DatagramReader* reader_;
    // The sender of the last direct datagram, kept formatted: consecutive datagrams mostly
    // come from the same peer and formatting costs more than the frame check.
    sockaddr_in lastSender_ = {};
    PeerInfo lastPeer_ = {};
    xnThread* thread_;
    xnList* received_;
    bool crcEnabled_ = false;
};

}  // namespace tesvo::netlib
