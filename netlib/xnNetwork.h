// The process-wide client object: one connection to a server, outgoing messages batched on its
// own network thread, incoming ones unpacked and handed to handlers registered per (command,
// sub-command). The application calls it from its own thread; all network work happens on the
// network thread, reached through messages.
#pragma once

#include <atomic>

#include <cstdint>
#include <vector>

#include "netlib/NETPacket.h"
#include "netlib/PacketCache.h"
#include "util/xnCritical.h"
#include "util/xnLockVal.h"
#include "util/xnMaskValue.h"

#pragma GCC visibility push(default)

namespace tesvo::netlib {
class ArrivalSignal;
}
class ClientNet;
class xnBufferPool;
class xnDeque;
class xnThread;
struct MSG;

// Called with the packet and the one user-data pointer (twice).
typedef void (*ProcessPacketFunc)(NETPacket* packet, void* user, void* user2);
typedef void (*PacketNotifyFunc)(int command, int sub);

struct DebugData {
    int command;
    int sub;
    int length;
};

class xnNetwork {
public:
    static const unsigned int kMaxMessage = 450;  // data bytes a message must stay below

    // Creates the singleton (nothing when it exists) with the cipher key; false on failure.
    [[nodiscard]] static bool Create(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    static xnNetwork* shareNetwork();
    // Ends the front, delivering first: what SendPacket queued before is sent, the connection
    // is closed once its peer acknowledged it all, and the transport ends then; at most about
    // NetConfig().drainTimeoutMs (the linger, 5 s by default) for each of the two waits.
    static void Destroy();
    // Ends the front at once: queued messages and what the peer has not acknowledged yet are
    // dropped.
    static void DestroyNow();

    // Registers the handler of (command, sub) and sets the user data given to every handler.
    void SetProcessPacketFunc(uint8_t command, uint8_t sub, ProcessPacketFunc func, void* user);

    // Resolves host (a name or a dotted IPv4 address) and asks the network thread to connect
    // (10 s at most); false when host does not resolve to an IPv4 address or the request
    // cannot be posted. Settings that differ from the server's still connect: different keys
    // show in UnreadablePackets() here and ServerNet::UnreadablePackets() there, a different
    // sequence mask or cycle constant in NETWORKAPI::StatisticsLine at both ends, and both
    // ends log each once per peer (netlib/detail/NetLog.h). Asynchronous: IsDisconnected() turns
    // false once connected. The front has one connection: connecting again (to the same server or
    // another) closes the current one first, and the server sees it closed before the new one
    // opens.
    [[nodiscard]] bool Connect(const char* host, uint16_t port);
    // Closes the connection after the messages queued before it went out and were
    // acknowledged (NETWORKAPI::Disconnect). Returns at once; IsDisconnected() turns true.
    void Disconnect();
    // Queues a message of n < 450 data bytes for the current connection.
    [[nodiscard]] bool SendPacket(uint8_t command, uint8_t sub, const void* data, unsigned int n);
    void FlushPacket();

    bool IsDisconnected() const { return connected_.Value() == 0; }
    // Messages from the server that could not be read (ClientNet::UnreadablePackets): with
    // other keys or another cycle constant at the two ends a connection is made but nothing
    // can be read; this count grows, and the library logs it once per connection.
    long UnreadablePackets() const;
    // The current connection id: -2 when none was asked for, -1 after a failed connect.
    int CurrentSocket() const { return int(socket_.Value()); }
    void SetNetSocket(int id);

    // Takes every received packet: records it in debug (when given), calls notify (when given)
    // and its handler, and frees it.
    void UpdatePackets(std::vector<DebugData>* debug, PacketNotifyFunc notify);
    // Takes every received packet out in arrival order as a malloc-ed array (count entries);
    // the caller frees the packets and the array. Null when none.
    [[nodiscard]] NETPacket** GetPacket(int& count);
    void ClearPackets();
    // Waits up to timeoutMs until received packets wait for UpdatePackets or GetPacket, woken
    // by their arrival rather than by polling: true when some wait. From the thread that
    // takes them.
    bool WaitForPackets(uint32_t timeoutMs);
    // A descriptor for the program's own poll loop: readable when packets may wait for
    // UpdatePackets or GetPacket, which make it unreadable again once they took everything.
    // -1 when the system gives none. Owned by the front; closed by Destroy.
    int PacketDescriptor();
    void ProcessPacket(NETPacket* packet);

private:
    enum : uint32_t {
        kMsgConnect = 10,
        kMsgDisconnect = 11,
        kMsgSend = 12,
        kMsgFlush = 13,
        kMsgWake = 14,   // data arrived: the idle pass takes it
        kMsgClose = 15,  // Destroy: flush, close, and say so in closed_
    };
    static void OnDelivery(void* user);

    xnNetwork() = default;
    ~xnNetwork() = default;
    bool Setup(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    void Teardown(bool linger);
    bool Post(uint32_t message, void* block);

    static bool ThreadProc(void* user, MSG* msg);
    static void OnClientDisconnect(int id, void* user);
    void IdlePass();
    void HandleMessage(const MSG& msg);
    NETPacket* GetRecvPacket();
    void CloseCurrent();

    ProcessPacketFunc* handlers_ = nullptr;  // 256 x 256, command * 256 + sub
    void* handlerUser_ = nullptr;
    xnDeque* received_ = nullptr;
    xnCritical receivedLock_;
    xnLockVal socket_{-2};
    xnLockVal connected_{0};
    xnMaskUInt lastFlush_;
    ClientNet* net_ = nullptr;
    PacketCache cache_;
    xnBufferPool* pool_ = nullptr;
    xnDeque* mailbox_ = nullptr;  // blocks that travel with messages 10 and 12
    xnCritical postLock_;         // keeps blocks and their messages in the same order
    xnThread* thread_ = nullptr;
    std::atomic<bool> wakePosted_{false};
    std::atomic<bool> closed_{false};                   // the network thread handled kMsgClose
    tesvo::netlib::ArrivalSignal* arrivals_ = nullptr;  // raised and cleared under receivedLock_
};

#pragma GCC visibility pop
