/*
 * Times how soon a transport can connect again to a peer it has just disconnected from. The peer
 * is either a second transport or a bare one whose helper thread answers connect requests; the
 * clock covers Disconnect and the second ConnectTo.
 */
#include "ReconnectRun.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "RawPeer.h"
#include "netlib/NetFrame.h"
#include "netlib/xnUDP_Socket.h"

using namespace tesvo::netlib;

namespace {

// The bare peer answers every connect request until told to stop.
void AnswerConnects(RawPeer& peer, uint16_t to, const std::atomic<bool>& stop) {
    // The frame's type sits in the upper four bits of its type byte, hence the shift. Receive's
    // limit of 20 lets the loop notice stop.
    std::vector<uint8_t> f;
    while (!stop)
        if (peer.Receive(f, 20) && FrameType(f) >> 4 == frame::kConnectRequest)
            peer.SendCommand(to, frame::kConnectReply, frame::kNoLink, 7);
}

}  // namespace

double OursReconnectMs(bool vanished) {
    xnUDP_Socket* a = xnUDP_Socket::Create(1, false, 0);
    xnUDP_Socket* b = vanished ? nullptr : xnUDP_Socket::Create(1, false, 0);
    double ms = -1;
    if (a && a->Start(0, false) && (vanished || (b && b->Start(0, false)))) {
        std::unique_ptr<RawPeer> raw(vanished ? new RawPeer : nullptr);
        std::atomic<bool> stop{false};
        std::thread answering;
        if (raw) answering = std::thread([&] { AnswerConnects(*raw, a->Port(), stop); });
        const uint16_t port = raw ? raw->Port() : b->Port();
        const int id = a->ConnectTo("127.0.0.1", port, 3000);
        std::vector<uint8_t> message(1024, 'r');
        // Against the bare peer these five messages stay unacknowledged, so Disconnect finds the
        // old connection with work left.
        for (int i = 0; id > 0 && i < 5; ++i) (void)a->SendData(id, message.data(), 1024, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (id > 0) {
            const auto start = std::chrono::steady_clock::now();
            a->Disconnect(id);
            const int again = a->ConnectTo("127.0.0.1", port, 3000);
            if (again > 0)
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               start)
                         .count();
        }
        // The thread uses both raw and a, so it is joined before either goes away.
        stop = true;
        if (answering.joinable()) answering.join();
    }
    if (a) a->Free();
    if (b) b->Free();
    return ms;
}
