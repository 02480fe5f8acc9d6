// The UDP transport: one bound port serving any number of peers (xnUDP_Client), each with an
// ordered, acknowledged data channel. Threads: the socket's receive thread hands every frame to
// a receive thread chosen by the sender's port; sends go through a send thread chosen by the
// connection id; the receive thread delivers the data it filed once per pass of frames; a main
// thread keeps the timers, delivers what is left over and removes connections.
//
// The application side (NETWORKAPI wraps one of these) may call every public operation from
// any thread. Connection events and received data wait in queues until taken.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "netlib/CUDPSocket.h"
#include "netlib/ConnectStatus.h"
#include "netlib/PeerInfo.h"
#include "netlib/SocketChannel.h"
#include "netlib/detail/ArrivalSignal.h"
#include "netlib/detail/ConnectionLink.h"
#include "util/xnCritical.h"

class xnBufferPool;
class xnDeque;
class xnMap;
class xnMap64;
class xnThread;
struct MSG;

namespace tesvo::netlib {

class xnUDP_Client;

class Mailbox;
class PoolStash;
class SegmentBatch;

// The event numbers are CONNECTSTATUS (netlib/ConnectStatus.h), public.

struct ConnectEvent {
    int status;
    int id;
    char address[16];
    uint16_t port;
};

struct TransportStatistics {
    long connectEvents;    // events 0 queued
    long addedById;        // clients entered in the id map
    long addedByPeer;      // clients entered in the address map
    long freedRemoved;     // removed clients freed
    long closeEvents;      // events 1 queued
    long movedToRemoved;   // clients moved to the removed map
    long clients;          // current clients
    long removedFromPeer;  // clients taken out of the address map
    // Signs of mismatched settings, from peers with a connection: datagrams that failed the
    // frame check, and data frames with a sequence number beyond reason (another mask).
    long badFrames;
    long badSequences;
};

class xnUDP_Socket : private ConnectionLink {
public:
    // Thread message ids.
    enum : uint32_t {
        kMsgFrame = 3024,
        kMsgSend = 3025,
        kMsgDeliver = 3028,
        kMsgRemove = 3029,
        kMsgDisconnect = 3030,
        kMsgLossCheck = 3032,   // main thread: check the connection's channel when it asked
        kMsgLingerMark = 3033,  // send threads: every frame posted before is in its channel
    };

    // threads: the wanted send/receive thread pairs (the processor count is used when larger;
    // 1 to 16), or, as a negative number, exactly that many pairs (-1 to -16). serverMode sizes
    // the pools for many peers. extra goes to every thread.
    static xnUDP_Socket* Create(int threads, bool serverMode, unsigned int extra);
    // Closes every connection (a connected peer is told), stops the threads, frees everything.
    // What was not acknowledged yet is dropped: Linger first to deliver it.
    void Free();
    // Waits until everything sent so far is acknowledged by its peer (or the connection is
    // gone), at most timeoutMs; false when the time ran out first.
    bool Linger(uint32_t timeoutMs);

    // Binds port on bindAddress (IPv4, network order; INADDR_ANY: every local address).
    bool Start(uint16_t port, bool useProxy, uint32_t bindAddress = 0);
    uint16_t Port() const;

    // Connects to host:port, waiting at most timeoutMs; the connection id or -1. A connection
    // to the same peer that is still open is returned as it is; one whose close is on its way
    // is first closed at both ends (at most about 2 s), so that the close cannot catch the new
    // connection.
    int ConnectTo(const char* host, uint16_t port, uint32_t timeoutMs);
    // Queues n bytes (1 to kMaxPayload) for the connection; the number of frames that were
    // waiting for acknowledgement, or -1 (no data, no such connection, or closing).
    int SendData(int id, const void* data, int n, int channel);
    static const int kMaxPayload = 32768 - 12;
    // Closes the connection once what was sent before is acknowledged (at most
    // NetConfig().drainTimeoutMs later); sends are refused from now on.
    void Disconnect(int id);
    // Closes the connection at once, dropping what is not acknowledged yet.
    void DisconnectNow(int id);
    // Sends 10 hole-punch frames, 1 ms apart.
    void HolePunch(const char* host, uint16_t port);

    // With on, the transport acknowledges as a peer with the plain timing does: the
    // acknowledgements wait in the command batch for the 100 ms timer (or a full batch)
    // instead of leaving after each pass of received frames. For tests and benchmarks that
    // pair ours with such a peer; off by default. Any time, from any thread.
    void SetAcknowledgeOnTimer(bool on) {
        acknowledgeOnTimer_.store(on, std::memory_order_relaxed);
    }

    // Called on a transport thread whenever received data joined the queue for TakeData, so that
    // a reader can wait instead of polling; null for none. Once this returns, the previous
    // listener is not called any more.
    typedef void (*DeliveryListener)(void* user);
    void SetDeliveryListener(DeliveryListener listener, void* user);

    // The oldest connection event; false when there is none.
    bool TakeEvent(ConnectEvent& event);
    // The oldest received payload of any connection: its length (the payload copied into
    // buffer, the connection id into id), -1 when nothing waits, or -2 (nothing taken) when
    // the payload is longer than size.
    int TakeData(int& id, void* buffer, int size);
    // The length of the oldest received payload, or -1 when nothing waits.
    int WaitingSize();
    // TakeData that waits up to timeoutMs for a payload when none waits.
    int TakeDataWaiting(int& id, void* buffer, int size, uint32_t timeoutMs);
    // A descriptor that is readable when received data may wait (an eventfd owned by the
    // transport); a TakeData that finds nothing makes it unreadable again. -1 when the system
    // gives none.
    int DataDescriptor() { return arrivals_.Descriptor(); }

    // Up to n connections: ids and the sizes of their send and receive queues; their count.
    int QueueInfo(int* ids, int* sendCounts, int* recvCounts, int n);
    TransportStatistics Statistics() const;
    // The sender's figures of a connection's channel (window, round trip, resends); false when
    // there is no such connection.
    bool ChannelFigures(int id, SocketChannel::Figures& figures) const;
    int ThreadCount() const { return threadCount_; }

private:
    // On cache lines of its own: each worker's fields are written by other threads than its
    // neighbours'.
    struct alignas(64) Worker {
        xnUDP_Socket* owner;
        xnThread* thread;
        Mailbox* mailbox;         // send and receive threads: frames for the next pass
        std::vector<void*> pass;  // the frames of the pass at hand
        SegmentBatch* batch;      // send threads: the frames of one pass, sent together
        // Receive threads: the connections of the pass at hand, and whether their channel
        // filed a frame.
        std::vector<std::pair<xnUDP_Client*, bool>> touched;
        // Receive threads: the frames the socket's thread gathered for the worker from one run
        // of datagrams (used by the socket's thread only, so on a line of its own).
        alignas(64) std::vector<void*> arrived;
    };

    xnUDP_Socket() = default;
    ~xnUDP_Socket() override = default;

    // The connections' way to the transport (ConnectionLink.h).
    void SendFrame(const PeerInfo& peer, Packet* frame) override;
    SegmentBatch* BeginRun() override;
    void EndRun(SegmentBatch* run) override;
    void ReleaseSent(Packet* frame) override;
    void ReleaseReceived(UDP_Packet* block) override;
    void ConnectionEvent(int status, int id, const PeerInfo& peer) override;
    void GoodbyeWithoutConnection(const PeerInfo& peer) override;
    void LossCheckDue(int id) override;
    void Misconfigured(Misconfiguration what) override;
    bool AcknowledgesOnTimer() const override {
        return acknowledgeOnTimer_.load(std::memory_order_relaxed);
    }

    void PostDeliver(int id);
    bool Setup(int threads, bool serverMode, unsigned int extra);
    static bool Post(Worker& worker, uint32_t message, uint32_t first);
    // Puts item in the worker's mailbox, posting message when the mailbox was empty; false (the
    // item not taken) when the message could not be posted.
    static bool PostItem(Worker& worker, uint32_t message, void* item);

    static void OnDatagram(CUDPSocket* socket, const PeerInfo& from, uint8_t* frame,
                           unsigned int size, void* user);
    static void OnRejected(CUDPSocket* socket, const PeerInfo& from, size_t n, void* user);
    // Hands every worker the frames gathered for it.
    static void OnDatagramsEnd(CUDPSocket* socket, void* user);
    void HandOver(Worker& worker);
    static bool MainProc(void* user, MSG* msg);
    static bool SendProc(void* user, MSG* msg);
    static bool RecvProc(void* user, MSG* msg);

    // Receive threads (xnUDP_SocketReceive.cpp).
    // Checks one frame and hands it to its connection; the connection (null: none), for the
    // delivery and the flush after the pass. kept: the connection's channel filed the frame.
    // now: the tick of the pass.
    xnUDP_Client* HandleFrame(UDP_Packet* block, bool& kept, uint32_t now);
    xnUDP_Client* CreateClient(const PeerInfo& peer);

    // Send threads (xnUDP_SocketTimers.cpp): numbers and sends n frames of connection id, or
    // gives them back to the pool when it is gone or closing.
    void SendQueued(Packet* const* frames, int n, int id, SegmentBatch* batch, uint32_t now);

    // Main thread (xnUDP_SocketTimers.cpp).
    void RunTimers();
    void CheckClients(uint32_t now);
    void FlushAndForget(uint32_t now);
    void DeliverData(int id);
    void RemoveClient(int id);
    void AddLossCheck(int id);
    // Runs the loss checks that fell due; the ticks until the next one.
    uint32_t LossChecksDue(uint32_t now);

    // ConnectTo: waits until the closing client is removed here and the peer has said goodbye.
    void AwaitClose(xnUDP_Client* client, uint32_t deadline);

    bool AddClient(xnUDP_Client* client);
    // Takes the client out of both maps into the removed map; false when it was not in the id
    // map any more.
    bool MoveToRemoved(xnUDP_Client* client);
    // Called whenever a client leaves the id map (not while holding the map's lock).
    void ForgetLastSent(const xnUDP_Client* client);
    void FreeClients();

    int threadCount_ = 1;
    std::atomic<int> nextId_{1};
    xnCritical addLock_;  // serialises AddClient
    CUDPSocket* socket_ = nullptr;
    xnMap* clients_ = nullptr;
    xnMap64* clientsByPeer_ = nullptr;
    xnMap* removed_ = nullptr;
    xnDeque* events_ = nullptr;
    xnDeque* received_ = nullptr;
    Worker main_ = {};
    Worker send_[16] = {};
    Worker recv_[16] = {};
    xnBufferPool* recvPool_ = nullptr;
    xnBufferPool* sendPool_ = nullptr;
    xnBufferPool* eventPool_ = nullptr;
    // The socket's thread takes receive blocks in runs, and gathers the frames of one run of
    // datagrams per worker.
    alignas(64) PoolStash* arrivalBlocks_ = nullptr;
    std::vector<Worker*> gathered_;
    // The application side takes received data from a batch moved out of received_ at once,
    // and gives the blocks back in runs (under takeLock_). It takes send blocks in runs and
    // keeps the client it sent to last, forgotten when that client leaves the id map (under
    // sendSideLock_). Transport threads take neither lock, but MoveToRemoved takes the second.
    alignas(64) std::mutex takeLock_;
    std::deque<void*> taking_;
    PoolStash* takenBlocks_ = nullptr;
    alignas(64) std::mutex sendSideLock_;
    PoolStash* sendBlocks_ = nullptr;
    int lastSentId_ = -1;
    xnUDP_Client* lastSentTo_ = nullptr;
    // The last disconnect request from each peer that had no open connection here (ticks).
    std::mutex goodbyeLock_;
    std::map<uint64_t, uint32_t> goodbyes_;
    // Held while the listener runs, so that once SetDeliveryListener returns the old one is
    // no longer called.
    std::mutex listenerLock_;
    ArrivalSignal arrivals_;  // raised with every delivery, cleared by a TakeData finding none
    std::atomic<int> lingerMarks_{0};              // kMsgLingerMark handled, by all send threads
    std::atomic<bool> acknowledgeOnTimer_{false};  // read by the receive threads
    DeliveryListener listener_ = nullptr;
    void* listenerUser_ = nullptr;
    std::vector<int> lossChecks_;  // ids, main thread only
    uint32_t pingTime_ = 0;
    uint32_t flushTime_ = 0;

    std::atomic<long> statConnectEvents_{0}, statAddedById_{0}, statAddedByPeer_{0},
        statFreedRemoved_{0}, statCloseEvents_{0}, statMovedToRemoved_{0}, statRemovedFromPeer_{0},
        statBadFrames_{0}, statBadSequences_{0};
};

}  // namespace tesvo::netlib
