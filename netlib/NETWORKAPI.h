// The application's face of the UDP transport: one transport per process, reached through
// static calls from any thread. Connection events and received data are polled.
#pragma once

#include <cstdint>

#include "netlib/ConnectStatus.h"

#pragma GCC visibility push(default)

namespace tesvo::netlib {
class xnUDP_Socket;
}

class NETWORKAPI {
public:
    // Read by the next Init: server mode (large pools) and the value given to every thread.
    static void SetServer(bool flag);
    static void SetTypeIndex(unsigned int value);
    // Also read by the next Init: the local IPv4 address to bind, dotted (null or empty: every
    // local address, the default; false for a text that is no such address), and the number of
    // send/receive thread pairs (1 to 16; 0, the default: one per processor up to four in
    // server mode, one pair otherwise, since all of one peer's frames go through one pair and
    // a client has one connection per server).
    [[nodiscard]] static bool SetBindAddress(const char* address);
    static void SetThreadCount(int count);
    // Also read by the next Init: acknowledge on the 100 ms timer only, as a peer with the
    // plain timing does (off by default; for tests and benchmarks).
    static void SetAcknowledgeOnTimer(bool on);

    // Starts the transport on port (0: any free port). lanOnly makes OnConnectStatus drop
    // peers outside the private address ranges. False (and nothing left running) on failure,
    // or when a transport already runs.
    [[nodiscard]] static bool Init(void* window, uint16_t port, bool useProxy, bool lanOnly);
    // Ends the transport, delivering first: waits until every payload sent so far is
    // acknowledged by its peer, at most NetConfig().drainTimeoutMs (the linger, 5 s by
    // default), then tells every peer goodbye.
    static void Shutdown();
    // Ends the transport at once: what the peers have not acknowledged yet is dropped.
    static void ShutdownNow();
    // The bound port of the running transport, 0 when none runs.
    static uint16_t Port();

    // Connects to host (a dotted IPv4 address) and port: the connection id, or -1 for another
    // text or when no reply came within timeoutMs. One connection per server: while one to
    // host and port is open, Connect gives its id again (the transport and the far end know
    // a connection by its address and port). A peer with another sequence mask or cycle
    // constant connects all the same; its frames then fail, which both ends count
    // (StatisticsLine) and log once per peer.
    [[nodiscard]] static int Connect(const char* host, uint16_t port, uint8_t unused,
                                     uint32_t timeoutMs);
    // Takes the oldest connection event: its id (status, a CONNECTSTATUS value; peer address
    // into address, which must hold 16 bytes, and port), or -1 when there is none or a
    // LAN-only filter dropped it.
    [[nodiscard]] static int OnConnectStatus(int& status, char* address, uint16_t& port);
    // Queues n bytes for the connection; -1 on failure, else the number of earlier frames still
    // waiting for acknowledgement (a measure of how far the peer is behind).
    [[nodiscard]] static int Send(int id, const void* data, int n, int channel);
    // What Recive returns when it takes nothing.
    enum : int {
        kNothingWaiting = -1,
        kBufferTooSmall = -2,  // the oldest payload is longer than size and stays queued
    };
    // Takes the oldest received payload of any connection into buffer: its length, with the
    // connection it came from in id; kNothingWaiting or kBufferTooSmall (see WaitingSize).
    [[nodiscard]] static int Recive(int& id, void* buffer, int size);
    // Recive that waits: when nothing waits, up to timeoutMs for a payload to arrive (woken
    // by its delivery, not by polling). Its results are Recive's.
    [[nodiscard]] static int Recive(int& id, void* buffer, int size, uint32_t timeoutMs);
    // A descriptor for the program's own poll loop: readable when received data may wait.
    // Call Recive until it says kNothingWaiting, which makes it unreadable again. -1 when no
    // transport runs (or the system gives none); owned by the transport, closed by Shutdown.
    // Connection events do not make it readable: look at OnConnectStatus on each wake-up, or
    // poll with a time-out.
    static int ReceiveDescriptor();
    // The length of the payload Recive would take next, or kNothingWaiting.
    static int WaitingSize();
    // Closes the connection, delivering first: what was sent before goes out and is
    // acknowledged, then the peer is told goodbye and the connection is removed (event
    // kConnectionClosed); at most NetConfig().drainTimeoutMs after the call. Sends on it are
    // refused from now on. Returns at once.
    static void Disconnect(int id);
    // Closes the connection at once: what its peer has not acknowledged yet is dropped.
    static void DisconnectNow(int id);
    static void HoldPunch(void* unused, const char* host, uint16_t port);
    // Up to n connections' ids and queue sizes; count receives how many. Appends the
    // statistics line to "stat.txt" in the working directory.
    static void SRQueueInfo(int* ids, int* sendCounts, int* recvCounts, int n, int& count);
    static void GetNetworkInfo() {}
    static int ThreadStatistic() { return 0; }

    // True for dotted addresses in 10., 192.168. and 172.
    static bool IsLanAddress(const char* address);
    // The statistics line of the running transport (empty when none runs).
    static void StatisticsLine(char* line, int size);
    static tesvo::netlib::xnUDP_Socket* Transport();
};

#pragma GCC visibility pop
