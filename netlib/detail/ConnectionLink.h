// What a connection (xnUDP_Client) needs from the transport that owns it: a way out for its
// frames, the pools its blocks came from, and the transport's queues for what it has to report.
// The transport (xnUDP_Socket) implements it over its socket and threads; tests implement it
// with a recorder. A connection calls it from whichever thread runs the connection at the time
// (see the table in xnUDP_Client.h), sometimes under the connection's command lock, so an
// implementation must not call back into the connection.
#pragma once

#include <cstdint>

namespace tesvo::netlib {

class SegmentBatch;
struct Packet;
struct PeerInfo;
struct UDP_Packet;

class ConnectionLink {
public:
    // Signs that the two ends do not share their settings.
    enum Misconfiguration { kRejectedDatagram, kImplausibleSequence };

    virtual ~ConnectionLink() = default;

    // The frame goes to peer now; its length, type and link byte are set, the tags are not.
    virtual void SendFrame(const PeerInfo& peer, Packet* frame) = 0;
    // A run for several data frames at once, or null to send each on its own; EndRun sends
    // what is left and disposes of it.
    virtual SegmentBatch* BeginRun() = 0;
    virtual void EndRun(SegmentBatch* run) = 0;

    // Blocks the connection no longer needs go back where they came from.
    virtual void ReleaseSent(Packet* frame) = 0;
    virtual void ReleaseReceived(UDP_Packet* block) = 0;

    // A connection event (CONNECTSTATUS) for the application.
    virtual void ConnectionEvent(int status, int id, const PeerInfo& peer) = 0;
    // The peer said goodbye while this end had no open connection to it.
    virtual void GoodbyeWithoutConnection(const PeerInfo& peer) = 0;
    // The connection's channel wants its loss check run at the tick the connection keeps.
    virtual void LossCheckDue(int id) = 0;
    // Counts one sign of mismatched settings (the connection logs the first itself).
    virtual void Misconfigured(Misconfiguration what) = 0;
    // Acknowledgements wait for the 100 ms timer instead of leaving after each pass.
    virtual bool AcknowledgesOnTimer() const = 0;
};

}  // namespace tesvo::netlib
