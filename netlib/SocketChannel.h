// The numbered data stream of one connection: the sent frames waiting for their
// acknowledgement (send queue, in sending order) and the received frames waiting for their turn
// (receive queue, sorted by sequence number). Owned by its xnUDP_Client.
//
// Frames in the send queue are blocks of the transport's sent-frames pool and hold the plain
// sequence number; on the wire the number is masked (NetSettings::sequenceMask). Frames in the
// receive queue are UDP_Packet blocks of the received-frames pool.
#pragma once

#include <cstdint>

#include "netlib/Packet.h"
#include "netlib/UDP_Packet.h"
#include "util/xnCritical.h"

class SegmentBatch;
class xnDeque;
class xnUDP_Client;

class SocketChannel {
public:
    SocketChannel(xnUDP_Client* owner, uint8_t number);
    virtual ~SocketChannel();

    // Empties both queues (their blocks go back to the pools) and starts numbering from 0.
    void Reset();

    // Bytes a frame handed to Send must have room for past its end tag (the channel's record
    // of when it was last sent).
    static const unsigned int kTrailerBytes = 4;

    // Send thread: numbers the frame, keeps it and sends it, or adds it to batch for the
    // caller to flush. The channel owns the frame.
    void Send(Packet* frame, SegmentBatch* batch = nullptr);
    // After a pong: sends the whole send queue again, oldest first, stopping after about 40 KB
    // with a ping (the next pong continues).
    void Resend();
    // The peer holds seq: its frame leaves the send queue.
    void Acknowledged(uint32_t seq) { Acknowledged(&seq, 1); }
    // The same for a run of n numbers, under one lock.
    void Acknowledged(const uint32_t* seqs, int n);
    // The peer asks for seq again.
    void ResendRequested(uint32_t seq);

    enum ReceiveResult { kDropped, kKept, kKeptExpected };
    // Receive thread: files a data frame by its sequence number and acknowledges it. On kKept
    // and kKeptExpected the channel owns the block; kKeptExpected means delivery can go on.
    ReceiveResult Receive(UDP_Packet* block);

    // Main thread: moves up to limit in-order frames to out (the connection id written into each
    // sender record) and asks for missing ones. True when frames in order are left over.
    bool Deliver(int id, xnDeque* out, int limit);

    int SendQueueSize() const;
    int RecvQueueSize() const;
    uint8_t Number() const { return number_; }

private:
    // A missing number is asked for again at most this often.
    static const uint32_t kResendRequestGapMs = 100;

    void ResetLocked();
    // The frame goes out at once, or is added to batch.
    void SendMasked(Packet* frame, SegmentBatch* batch);
    // Sends again the frames before index acked that went out before it did.
    void ResendOvertaken(int acked);
    int FindSent(uint32_t seq) const;  // index in the send queue, or -1
    // Asks (batched) for the numbers from from on that are missing below the last held frame,
    // at most 202; the number after the last one looked at.
    uint32_t AskForMissing(uint32_t from);

    xnUDP_Client* owner_;
    uint8_t number_;
    mutable xnCritical lock_;  // guards everything below
    uint32_t nextSend_ = 0;
    uint32_t transmissions_ = 0;  // stamps every sending of a frame
    uint32_t expected_ = 0;
    uint32_t lookedUpTo_ = 0;  // numbers below were asked for since the last full request
    bool wrapped_ = false;
    uint32_t nextResendRequest_;
    uint32_t nextResend_;
    xnDeque* sendQueue_;
    xnDeque* recvQueue_;
};
