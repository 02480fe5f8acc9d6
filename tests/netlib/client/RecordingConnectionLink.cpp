/*
 * Plays the transport under a connection by storing what it sends and building what it receives.
 * SendFrame keeps each frame twice, split into fields and as raw bytes; Take hands out the first
 * form, TakeAsBlocks the second, and either call empties both. Blocks made by NewBlock or
 * TakeAsBlocks raise the receiving link's liveBlocks and ReleaseReceived lowers it, so a test can
 * tell whether a connection still holds any.
 */
#include "RecordingConnectionLink.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "netlib/NetSettings.h"

namespace client_rig {

using namespace tesvo::netlib;

// Contents shorter than four bytes give 0. The bytes are copied because they need not be aligned
// for a 32-bit read.
uint32_t SentFrame::Value() const {
    uint32_t v = 0;
    if (contents.size() >= 4) memcpy(&v, contents.data(), 4);
    return v;
}

// Believes the count byte without checking the length, so call it only on a complete batch. Record
// 2, for example, starts at 1 + 2 * 5 = 11.
std::vector<std::pair<uint8_t, uint32_t>> SentFrame::Records() const {
    std::vector<std::pair<uint8_t, uint32_t>> records;
    if (contents.empty()) return records;
    for (unsigned int i = 0; i < contents[0]; ++i) {
        const uint8_t* r = contents.data() + 1 + i * frame::kBatchRecordSize;
        uint32_t v;
        memcpy(&v, r + 1, 4);
        records.emplace_back(frame::KindOf(r[0]), v);
    }
    return records;
}

RecordingConnectionLink::~RecordingConnectionLink() = default;

void RecordingConnectionLink::SendFrame(const PeerInfo&, Packet* p) {
    // The tags must be set before the copy into wire, or the carried frame would arrive without
    // them. The frame itself is only copied here and is freed in ReleaseSent.
    p->SetTags();
    sent.push_back({frame::KindOf(p->type), p->type, p->link,
                    std::vector<uint8_t>(p->contents, p->contents + p->length)});
    const auto* bytes = reinterpret_cast<const uint8_t*>(p);
    wire.emplace_back(bytes, bytes + p->Size());
}

void RecordingConnectionLink::ReleaseSent(Packet* frame) {
    free(frame);
}

void RecordingConnectionLink::ReleaseReceived(UDP_Packet* block) {
    --liveBlocks;
    free(block);
}

std::vector<SentFrame> RecordingConnectionLink::Take() {
    std::vector<SentFrame> taken;
    taken.swap(sent);
    wire.clear();
    return taken;
}

std::vector<UDP_Packet*> RecordingConnectionLink::TakeAsBlocks(const PeerInfo& from,
                                                               RecordingConnectionLink& receiver) {
    std::vector<UDP_Packet*> blocks;
    for (const std::vector<uint8_t>& bytes : wire) {
        // The raw bytes include the frame's overhead, but AllocSize takes the length of the
        // contents: 15 bytes on the wire hold 7.
        const auto length = unsigned(bytes.size() - frame::kOverhead);
        auto* block = static_cast<UDP_Packet*>(calloc(1, UDP_Packet::AllocSize(length)));
        block->peer = from;
        memcpy(&block->packet, bytes.data(), bytes.size());
        ++receiver.liveBlocks;
        blocks.push_back(block);
    }
    sent.clear();
    wire.clear();
    return blocks;
}

UDP_Packet* NewBlock(RecordingConnectionLink& counter, const PeerInfo& from, uint8_t type,
                     uint8_t link, const std::vector<uint8_t>& contents) {
    auto* block = static_cast<UDP_Packet*>(calloc(1, UDP_Packet::AllocSize(contents.size())));
    block->peer = from;
    block->packet.length = uint16_t(contents.size());
    block->packet.type = type;
    block->packet.link = link;
    if (!contents.empty()) memcpy(block->packet.contents, contents.data(), contents.size());
    block->packet.SetTags();
    ++counter.liveBlocks;
    return block;
}

std::vector<uint8_t> Word(uint32_t value) {
    std::vector<uint8_t> bytes(4);
    memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::vector<uint8_t> DataContents(uint32_t seq, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> bytes(4 + payload.size());
    // The mask comes from the settings in force, so a connection under the same settings gets seq
    // back.
    const uint32_t masked = seq ^ NetConfig().sequenceMask;
    memcpy(bytes.data(), &masked, 4);
    std::copy(payload.begin(), payload.end(), bytes.begin() + 4);
    return bytes;
}

}  // namespace client_rig
