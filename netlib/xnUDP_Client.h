// One connection of the UDP transport: its peer, state, link byte, command batch and data
// channel. Created and owned by the transport (xnUDP_Socket), which it reaches only through a
// ConnectionLink; frames that passed frame::Dispatchable come in through Receive, which alone
// decides what each kind does.
//
// Who writes and who reads each field ("receive thread": the one receive thread that handles
// this peer's frames; "any": application, send, receive or main thread):
//
//   field                              written by                          read by
//   id_, peer_, link_                  the adding thread, before the       any
//                                      connection is published
//   linkByte_                          receive thread (handshake)          any (stamping frames)
//   lastConnectTime_, badLinks_        receive thread                      receive thread
//   lastReceiveTime_                   receive thread                      main thread (silence)
//   badSequences_                      receive thread                      statistics
//   badFrames_                         the socket's thread                 statistics
//   misconfigurationLogged_            first thread to report              that thread
//   state_, disconnectTime_            any (MarkDisconnected); receive     any
//                                      thread connects
//   closing_                           application (BeginClose); receive   application
//                                      thread clears it on a handshake
//   deliverPending_                    receive threads claim, main clears  receive, main
//   lossCheckAt_                       the thread running the channel      main thread
//   removedAt_                         the thread that removes it          main thread
//   batch_, batchStarted_              holder of cmdLock_                  holder of cmdLock_
//   channel_                           its own lock (SocketChannel.h)
#pragma once

#include <atomic>
#include <cstdint>

#include "netlib/NetFrame.h"
#include "netlib/PeerInfo.h"
#include "netlib/SocketChannel.h"
#include "netlib/detail/ChannelLink.h"
#include "netlib/detail/ConnectionLink.h"
#include "util/xnCritical.h"

namespace tesvo::netlib {

struct UDP_Packet;

class xnUDP_Client : private tesvo::netlib::ChannelLink {
public:
    enum State { kNew = 0, kDisconnected = 1, kConnected = 2 };

    xnUDP_Client(ConnectionLink* link, const PeerInfo& peer);
    ~xnUDP_Client() override;

    // The adding thread, before anyone else sees the connection.
    void AssignId(int id) { id_ = id; }

    // Receive thread. Handles one frame from the peer that passed frame::Dispatchable and
    // takes its block: true when the channel filed it for delivery, false when it went back
    // to the pool. now: the tick of the receive pass.
    bool Receive(UDP_Packet* block, uint32_t now);
    // The socket's thread: a datagram from the peer failed the frame check.
    void Rejected();

    // Any thread. Queues a command for the next batch; with now, flushes the batch and sends
    // the command at once in a frame of its own.
    void SendCommand(uint8_t kind, uint8_t argument, uint32_t value, bool now) override;
    // Sends the waiting batch as one frame.
    void FlushCommands() override;
    // Receive thread, after each pass of received frames: sends the batch, so that the
    // acknowledgements of a pass leave together, as one frame, without waiting for the 100 ms
    // timer (unless the transport acknowledges on the timer only).
    void FlushCommandsAfterPass();

    // Any thread. Becomes disconnected (disconnect time now); false when it already was.
    bool MarkDisconnected();
    // Disconnect was called: the close is on its way to the send thread.
    void BeginClose() { closing_ = true; }
    bool Closing() const { return closing_; }
    // A delivery on its way to the main thread; one is enough for any number of frames that
    // arrive meanwhile. Claim: true when none was on its way; Done: it ran.
    bool ClaimDelivery() { return !deliverPending_.exchange(true); }
    void DeliveryDone() { deliverPending_ = false; }
    // The thread that moves the connection out of the transport's maps.
    void MarkRemoved(uint32_t now) { removedAt_ = now; }

    int Id() const { return id_; }
    State CurrentState() const { return State(state_.load()); }
    bool Connected() const { return state_ == kConnected; }
    uint8_t Link() const { return linkByte_; }
    uint32_t LastReceiveTime() const { return lastReceiveTime_; }
    uint32_t DisconnectTime() const { return disconnectTime_; }
    uint32_t LossCheckAt() const { return lossCheckAt_; }
    uint32_t RemovedAt() const { return removedAt_; }
    long BadFrames() const { return badFrames_; }
    long BadSequences() const { return badSequences_; }
    SocketChannel& Channel() { return channel_; }
    const SocketChannel& Channel() const { return channel_; }
    const PeerInfo& Peer() const { return peer_; }
    uint64_t PeerKey() const { return peer_.Key(); }

private:
    // The channel's way out: data frames to this peer through the link, commands through the
    // batch, frames back to the link's pools.
    uint8_t* WireSpace(SegmentBatch* run, unsigned int size) override;
    void SendWire(SegmentBatch* run, Packet* wire) override;
    SegmentBatch* BeginRun() override { return link_->BeginRun(); }
    void EndRun(SegmentBatch* run) override { link_->EndRun(run); }
    void LossCheckDue(uint32_t when) override;
    void ReleaseSent(Packet* frame) override { link_->ReleaseSent(frame); }
    void ReleaseReceived(UDP_Packet* block) override { link_->ReleaseReceived(block); }

    // Receive thread: one command (a command frame or one record of a batch), the records of a
    // batch in order, a data frame.
    void Command(uint8_t type, uint32_t value, uint32_t now);
    void Batch(const uint8_t* records, unsigned int count, uint32_t now);
    bool Data(UDP_Packet* block, uint32_t now);
    void Handshake(uint8_t kind, uint32_t value, uint32_t now);
    void Goodbye(bool request);
    void BadLink();
    void Acknowledge(const uint32_t* seqs, int n, uint32_t now);
    // Logs the first sign of mismatched settings from the peer.
    void ReportMisconfigured(const char* what);

    // Sends a frame to the peer with the connection's link byte.
    void SendFrame(Packet* frame);
    void FlushLocked();

    // Set before the connection is published.
    int id_ = -1;
    ConnectionLink* const link_;
    const PeerInfo peer_;

    // Receive thread.
    std::atomic<uint8_t> linkByte_{frame::kNoLink};
    std::atomic<uint32_t> lastConnectTime_{0};
    std::atomic<int> badLinks_{0};
    std::atomic<uint32_t> lastReceiveTime_;
    std::atomic<long> badSequences_{0};

    // The socket's thread.
    std::atomic<long> badFrames_{0};

    // Any thread.
    std::atomic<bool> misconfigurationLogged_{false};
    std::atomic<int> state_{kNew};
    std::atomic<uint32_t> disconnectTime_{0};
    std::atomic<bool> closing_{false};
    std::atomic<bool> deliverPending_{false};
    std::atomic<uint32_t> lossCheckAt_{0};
    std::atomic<uint32_t> removedAt_{0};

    // Holder of cmdLock_.
    xnCritical cmdLock_;
    uint8_t batch_[1 + frame::kBatchMaxRecords * frame::kBatchRecordSize];
    uint32_t batchStarted_ = 0;  // tick of the batch's first record

    SocketChannel channel_;
};

}  // namespace tesvo::netlib
