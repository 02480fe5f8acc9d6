// One data channel alone, driven by a script of events on a fake clock: frames handed over
// for sending, acknowledgements, resend requests, pongs, received data frames with any
// number, deliveries and resets. Whatever the order, the channel must keep its queues sound
// and give every frame back exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "netlib/NetSettings.h"
#include "netlib/SocketChannel.h"
#include "netlib/detail/ChannelLink.h"
#include "util/xnDeque.h"

using namespace tesvo::netlib;

namespace {

class CountingLink : public tesvo::netlib::ChannelLink {
public:
    uint8_t* WireSpace(SegmentBatch*, unsigned int size) override {
        return size <= sizeof(wire_) ? wire_ : nullptr;
    }
    void SendWire(SegmentBatch*, Packet*) override {}
    SegmentBatch* BeginRun() override { return nullptr; }
    void EndRun(SegmentBatch*) override {}
    void SendCommand(uint8_t, uint8_t, uint32_t, bool) override {}
    void FlushCommands() override {}
    void LossCheckDue(uint32_t when) override {
        checkDue = true;
        checkAt = when;
    }
    void ReleaseSent(Packet* frame) override { Give(frame); }
    void ReleaseReceived(UDP_Packet* block) override { Give(block); }

    void* Take(size_t n) {
        void* p = calloc(1, n);
        live_.insert(p);
        return p;
    }
    void Give(void* p) {
        if (live_.erase(p) != 1) abort();  // released twice, or never handed over
        free(p);
    }
    size_t Live() const { return live_.size(); }

    bool checkDue = false;  // the channel asked for a loss check at `checkAt`
    uint32_t checkAt = 0;

private:
    uint8_t wire_[frame::kMaxDatagram];
    std::set<void*> live_;
};

uint32_t Word(const uint8_t*& at, const uint8_t* end) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && at < end; ++i) v |= uint32_t(*at++) << (8 * i);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CountingLink link;
    xnDeque* out = xnDeque::Create();
    uint32_t now = 0;
    {
        SocketChannel channel(&link, 0, now);
        const uint8_t* at = data;
        const uint8_t* end = data + size;
        while (at < end) {
            const uint8_t op = *at++;
            now += op >> 4;  // time moves on by 0 to 15 ms a step
            switch (op & 7) {
                case 0: {
                    const size_t n = 1 + (at < end ? *at++ : 0) * 8;
                    auto* frame = static_cast<Packet*>(link.Take(n + 12));
                    frame->length = uint16_t(n + 4);
                    channel.Send(frame, now);
                    break;
                }
                case 1: {
                    uint32_t seqs[8];
                    const int n = 1 + (op >> 3 & 1) * 7;
                    for (int i = 0; i < n; ++i) seqs[i] = Word(at, end) % 64;
                    channel.Acknowledged(seqs, n, now);
                    break;
                }
                case 2:
                    channel.ResendRequested(Word(at, end) % 64, now);
                    break;
                case 3:
                    channel.Resend(now);
                    break;
                case 4: {
                    auto* block = static_cast<UDP_Packet*>(link.Take(UDP_Packet::AllocSize(8)));
                    block->packet.length = 8;
                    // Mostly near the expected numbers, sometimes anywhere.
                    const uint32_t raw = Word(at, end);
                    const uint32_t seq = op & 8 ? raw : raw % 32;
                    block->packet.SetValue(seq ^ NetConfig().sequenceMask);
                    const SocketChannel::ReceiveResult r = channel.Receive(block, now);
                    if (r != SocketChannel::kKept && r != SocketChannel::kKeptExpected)
                        link.Give(block);
                    break;
                }
                case 5:
                    channel.Deliver(1, out, 1 + (op >> 3 & 1) * 50, now);
                    while (void* p = out->Pop_Front()) link.Give(p);
                    break;
                case 6:
                    channel.Reset();
                    break;
                default:
                    channel.Snapshot();
                    break;
            }
            // The transport runs a loss check the channel asked for once its time has come.
            if (link.checkDue && int32_t(now - link.checkAt) >= 0) {
                link.checkDue = false;
                channel.CheckLost(now);
            }
            if (channel.SendQueueSize() < 0 || channel.RecvQueueSize() < 0) abort();
        }
    }
    out->Free();
    if (link.Live() != 0) abort();  // the channel kept a frame past its end
    return 0;
}
