// Two data channels joined by a simulated network on a fake clock: every frame and command is
// carried with a delay of its own (so frames overtake each other), may be dropped, and arrives
// when the clock reaches it. No threads, sockets or wall-clock time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "netlib/NetFrame.h"
#include "netlib/SocketChannel.h"
#include "netlib/detail/ChannelLink.h"

using namespace tesvo::netlib;

namespace channel_rig {

// What one end of the rig sent; its commands wait in a batch until flushed, or until the batch is
// full, as a connection's do.
class RecordingLink : public tesvo::netlib::ChannelLink {
public:
    struct Sent {
        uint32_t seq;  // plain
        uint32_t at;
        std::string payload;
    };
    struct Command {
        uint8_t kind;
        uint32_t value;
    };

    uint8_t* WireSpace(SegmentBatch*, unsigned int size) override;
    void SendWire(SegmentBatch*, Packet* wire) override;
    SegmentBatch* BeginRun() override { return nullptr; }
    void EndRun(SegmentBatch*) override {}
    void SendCommand(uint8_t kind, uint8_t argument, uint32_t value, bool now) override;
    void FlushCommands() override;
    void LossCheckDue(uint32_t when) override {
        checkDue = true;
        checkAt = when;
    }
    void ReleaseSent(Packet* frame) override;
    void ReleaseReceived(UDP_Packet* block) override;

    uint32_t now = 0;
    std::vector<Sent> data;                                   // every data frame sent
    std::vector<Command> flushed;                             // commands that left, in order
    std::vector<Command> batch;                               // commands waiting for the next flush
    std::function<void(const std::vector<uint8_t>&)> onData;  // a data frame on its way
    std::function<void(const Command&)> onCommand;            // a command on its way
    size_t batchLimit = frame::kBatchMaxRecords;              // a full batch leaves at once
    bool checkDue = false;  // the channel asked for CheckLost at checkAt
    uint32_t checkAt = 0;
    int liveSent = 0;  // frames handed to the channel and not released
    int liveReceived = 0;

private:
    std::vector<uint8_t> wire_;
};

// A frame as the transport hands it to a channel's Send.
Packet* NewDataFrame(const std::string& payload);

// A sender channel A and a receiver channel B.
class Rig {
public:
    // Delay of each datagram in ms, drawn by the rig; drop decides per data frame (sequence
    // number, how often it was sent before) whether the network loses it.
    Rig(uint32_t minDelay, uint32_t maxDelay, uint32_t seed = 1);
    ~Rig();

    std::function<bool(uint32_t seq, int earlierSends)> drop;

    void Send(const std::string& payload) {
        ++linkA.liveSent;
        a.Send(NewDataFrame(payload), linkA.now);
    }
    // Advances the clock ms by ms: arrivals, delivery at B, B's acknowledgement batch flushed
    // every ackFlushMs, and a pong to A every pongMs (0: none). A ping from A reaches B on
    // the path, and B answers it as a connection does: its batch leaves, then the pong.
    void Run(uint32_t ms, uint32_t ackFlushMs = 10, uint32_t pongMs = 500);
    uint32_t Now() const { return linkA.now; }

    std::vector<std::string> delivered;  // payloads B delivered, in order
    RecordingLink linkA, linkB;
    SocketChannel a, b;

private:
    uint32_t Delay();
    void Step();

    uint32_t minDelay_, maxDelay_, rand_;
    std::multimap<uint32_t, std::vector<uint8_t>> toB_;
    std::multimap<uint32_t, RecordingLink::Command> toA_;
    std::multimap<uint32_t, RecordingLink::Command> pingsToB_;
    std::map<uint32_t, int> sends_;
    xnDeque* out_;
};

}  // namespace channel_rig
