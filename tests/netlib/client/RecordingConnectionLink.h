// A connection's transport, recorded: every frame the connection sends is kept (as bytes, in
// order), and so is every event, goodbye, loss-check request and sign of misconfiguration it
// reports. No sockets, threads or sleeps; blocks come from and go back to malloc.
#pragma once

#include <cstdint>
#include <vector>

#include "netlib/NetFrame.h"
#include "netlib/PeerInfo.h"
#include "netlib/UDP_Packet.h"
#include "netlib/detail/ConnectionLink.h"

namespace client_rig {

using tesvo::netlib::ConnectionLink;
using tesvo::netlib::Packet;
using tesvo::netlib::PeerInfo;
using tesvo::netlib::SegmentBatch;
using tesvo::netlib::UDP_Packet;

// One frame as it left: its header fields and contents.
struct SentFrame {
    uint8_t kind;
    uint8_t type;
    uint8_t link;
    std::vector<uint8_t> contents;

    uint32_t Value() const;
    // A command batch's records: (kind, value) each.
    std::vector<std::pair<uint8_t, uint32_t>> Records() const;
};

struct Event {
    int status;
    int id;
};

class RecordingConnectionLink : public ConnectionLink {
public:
    ~RecordingConnectionLink() override;

    void SendFrame(const PeerInfo& peer, Packet* frame) override;
    SegmentBatch* BeginRun() override { return nullptr; }
    void EndRun(SegmentBatch*) override {}
    void ReleaseSent(Packet* frame) override;
    void ReleaseReceived(UDP_Packet* block) override;
    void ConnectionEvent(int status, int id, const PeerInfo&) override {
        events.push_back({status, id});
    }
    void GoodbyeWithoutConnection(const PeerInfo&) override { ++goodbyesWithoutConnection; }
    void LossCheckDue(int) override { ++lossChecksAsked; }
    void Misconfigured(Misconfiguration what) override { misconfigured.push_back(what); }
    bool AcknowledgesOnTimer() const override { return acknowledgeOnTimer; }

    // The frames sent since the last call, taken out of the record.
    std::vector<SentFrame> Take();
    // The frames sent since the last call, as blocks that receiver's connection can take.
    std::vector<UDP_Packet*> TakeAsBlocks(const PeerInfo& from, RecordingConnectionLink& receiver);

    std::vector<SentFrame> sent;
    std::vector<std::vector<uint8_t>> wire;  // each sent frame's L + 8 bytes
    std::vector<Event> events;
    std::vector<Misconfiguration> misconfigured;
    int goodbyesWithoutConnection = 0;
    int lossChecksAsked = 0;
    int liveBlocks = 0;  // blocks made for this end to receive and not released
    bool acknowledgeOnTimer = false;
};

// A received frame from peer as the socket hands it on: kind and argument, link byte and
// contents (a command's value or a data frame's sequence number first, as the caller writes).
UDP_Packet* NewBlock(RecordingConnectionLink& counter, const PeerInfo& from, uint8_t type,
                     uint8_t link, const std::vector<uint8_t>& contents);
// The four bytes of a 32-bit value, little-endian.
std::vector<uint8_t> Word(uint32_t value);
// A data frame's contents: the masked sequence number, then the payload.
std::vector<uint8_t> DataContents(uint32_t seq, const std::vector<uint8_t>& payload);

}  // namespace client_rig
