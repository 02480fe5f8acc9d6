// What a data channel needs from its connection: a way out for data frames and commands, and
// the pools its frames came from. The connection (xnUDP_Client) implements it over the socket;
// tests implement it with a recorder. The channel calls it while it holds its own lock, so an
// implementation must not call back into the channel.
#pragma once

#include <cstdint>

namespace tesvo::netlib {

class SegmentBatch;
struct Packet;
struct UDP_Packet;

class ChannelLink {
public:
    virtual ~ChannelLink() = default;

    // Space for the wire form of one data frame of size bytes, valid until SendWire. With run,
    // the frame may wait there until the run ends.
    virtual uint8_t* WireSpace(SegmentBatch* run, unsigned int size) = 0;
    // The frame written into the last WireSpace (sequence number already masked) goes out, or
    // joins run.
    virtual void SendWire(SegmentBatch* run, Packet* wire) = 0;
    // A run for several data frames at once, or null to send each on its own; EndRun sends what
    // is left and disposes of it.
    virtual SegmentBatch* BeginRun() = 0;
    virtual void EndRun(SegmentBatch* run) = 0;

    // A command to the peer (acknowledgement, resend request, ping): batched, or at once with
    // now; FlushCommands sends the batch.
    virtual void SendCommand(uint8_t kind, uint8_t argument, uint32_t value, bool now) = 0;
    virtual void FlushCommands() = 0;

    // The channel wants CheckLost called at tick when (or soon after): frames it sent may be
    // lost while nothing else is coming that would show it. A later call may ask for an earlier
    // tick; one call at the earliest asked for is enough.
    virtual void LossCheckDue(uint32_t when) = 0;

    // Frames the channel no longer needs go back where they came from.
    virtual void ReleaseSent(Packet* frame) = 0;
    virtual void ReleaseReceived(UDP_Packet* block) = 0;
};

}  // namespace tesvo::netlib
