// One peer of the UDP transport: its address, state, link byte, command batch and data channel.
// Created and owned by xnUDP_Socket; fields read by several threads are atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "netlib/NetFrame.h"
#include "netlib/PeerInfo.h"
#include "netlib/SocketChannel.h"
#include "netlib/detail/ChannelLink.h"
#include "util/xnCritical.h"

namespace tesvo::netlib {

class xnUDP_Socket;

class xnUDP_Client : private tesvo::netlib::ChannelLink {
public:
    enum State { kNew = 0, kDisconnected = 1, kConnected = 2 };

    xnUDP_Client(xnUDP_Socket* owner, const PeerInfo& peer);
    ~xnUDP_Client() override;

    // Handles one command (a command frame or one record of a batch).
    void HandleCommand(uint8_t type, uint32_t value);
    // Handles the count records of a command batch in order.
    void HandleBatch(const uint8_t* records, unsigned int count);

    // Queues a command for the next batch; with now, flushes the batch and sends the command
    // at once in a frame of its own.
    void SendCmd(uint8_t kind, uint8_t argument, uint32_t value, bool now);
    // Sends the waiting batch as one frame.
    void FlushCmd();
    // Sends the batch when it holds 16 records or its first waited 5 ms: called after each
    // pass of received frames, so that acknowledgements neither wait for the 100 ms timer nor
    // go one per frame. True when records still wait (the caller then asks the main thread to
    // flush them soon).
    bool FlushCmdIfDue(uint32_t now);

    // Sends a frame to this peer with the client's link byte.
    void SendFrame(Packet* frame);

    // Becomes disconnected (disconnect time now); false when it already was.
    bool MarkDisconnected();

    xnUDP_Socket* Owner() const { return owner_; }
    SocketChannel& Channel() { return channel_; }
    const PeerInfo& Peer() const { return peer_; }
    uint64_t PeerKey() const { return peer_.Key(); }

    int id = -1;
    std::atomic<int> state{kNew};
    std::atomic<uint8_t> link{frame::kNoLink};
    std::atomic<int> badLinkCount{0};
    // Datagrams from this peer that failed the frame check, and data frames whose sequence
    // number made no sense (another mask); the first of either is logged.
    std::atomic<long> badFrames{0};
    std::atomic<long> badSequences{0};
    std::atomic<bool> misconfigurationLogged{false};
    std::atomic<uint32_t> lastReceiveTime;
    std::atomic<uint32_t> lastConnectTime{0};
    std::atomic<uint32_t> disconnectTime{0};
    // Disconnect was called: the close is on its way to the send thread.
    std::atomic<bool> closing{false};
    // A delivery message is on its way to the main thread; one is enough for any number of
    // frames that arrive meanwhile.
    std::atomic<bool> deliverPending{false};
    // The main thread was asked to flush the command batch soon.
    std::atomic<bool> flushScheduled{false};
    // The tick the channel last asked for a loss check at.
    std::atomic<uint32_t> lossCheckAt{0};

private:
    // The channel's way out: data frames to this peer through the owner's socket, commands
    // through the batch, frames back to the owner's pools.
    uint8_t* WireSpace(SegmentBatch* run, unsigned int size) override;
    void SendWire(SegmentBatch* run, Packet* wire) override;
    SegmentBatch* BeginRun() override;
    void EndRun(SegmentBatch* run) override;
    void SendCommand(uint8_t kind, uint8_t argument, uint32_t value, bool now) override {
        SendCmd(kind, argument, value, now);
    }
    void FlushCommands() override { FlushCmd(); }
    void LossCheckDue(uint32_t when) override;
    void ReleaseSent(Packet* frame) override;
    void ReleaseReceived(UDP_Packet* block) override;

    void FlushLocked();
    void Acknowledge(const uint32_t* seqs, int n);

    xnUDP_Socket* owner_;
    PeerInfo peer_;
    xnCritical cmdLock_;  // guards the batch
    uint8_t batch_[1 + frame::kBatchMaxRecords * frame::kBatchRecordSize];
    uint32_t batchStarted_ = 0;  // tick of the batch's first record
    SocketChannel channel_;
};

}  // namespace tesvo::netlib
