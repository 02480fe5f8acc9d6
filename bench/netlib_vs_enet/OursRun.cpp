// Our side: the sender is the process's NETWORKAPI transport; the receiver, a second transport
// in the same process, runs the same code through xnUDP_Socket (NETWORKAPI allows only one
// per process).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Workload.h"
#include "netlib/NETWORKAPI.h"
#include "netlib/xnUDP_Socket.h"
#include "support/LossyRelay.h"

using namespace tesvo::netlib;

namespace {

// The sending application stays at most this many messages ahead of the receiving one, and
// stops a slice early when this many frames wait for acknowledgement: the receiver drops frames
// that arrive while more than 5000 wait behind a gap.
const int kWindow = 4000;

// The receiving application waits for the transport to say that data arrived, as ENet's waits
// in its service call for a datagram, instead of sleeping a fixed time.
class Arrivals {
public:
    static void OnDelivery(void* self) {
        auto* a = static_cast<Arrivals*>(self);
        std::lock_guard<std::mutex> hold(a->lock_);
        a->arrived_ = true;
        a->wake_.notify_one();
    }
    // Waits at most a millisecond for a delivery since the last wait.
    void Wait() {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait_for(hold, std::chrono::milliseconds(1), [this] { return arrived_; });
        arrived_ = false;
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool arrived_ = false;
};

}  // namespace

double RunOurs(const Workload& w) {
    xnUDP_Socket* receiver = xnUDP_Socket::Create(1, true, 0);
    NETWORKAPI::SetServer(true);
    if (!receiver || !receiver->Start(0, false) || !NETWORKAPI::Init(nullptr, 0, false, false)) {
        fprintf(stderr, "ours: cannot start\n");
        return -1;
    }
    std::unique_ptr<LossyRelay> relay;
    uint16_t port = receiver->Port();
    if (w.loss > 0) {
        LossyRelay::Faults f;
        f.drop = w.loss;
        f.duplicate = 0;
        f.reorder = 0;
        relay = std::make_unique<LossyRelay>(port, f);
        port = relay->Port();
    }
    Arrivals arrivals;
    receiver->SetDeliveryListener(&Arrivals::OnDelivery, &arrivals);
    const int id = NETWORKAPI::Connect("127.0.0.1", port, 0, 5000);
    double seconds = -1;
    if (id >= 0) {
        std::vector<uint8_t> message(size_t(w.size)), buffer(65536);
        int received = 0, sent = 0, from = 0;
        bool inOrder = true;
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        while (received < w.count && elapsed() < kGiveUpSeconds) {
            // Send a slice, then take what arrived: one thread plays both applications.
            for (int k = 0; k < 64 && sent < w.count && sent - received < kWindow; ++k) {
                FillMessage(message.data(), w.size, sent);
                const int waiting = NETWORKAPI::Send(id, message.data(), w.size, 0);
                if (waiting < 0) break;
                ++sent;
                if (waiting > kWindow) break;
            }
            int n, got = 0;
            while ((n = receiver->TakeData(from, buffer.data(), int(buffer.size()))) >= 0) {
                if (n != w.size || MessageIndex(buffer.data(), n) != received) inOrder = false;
                ++received;
                ++got;
            }
            if (!got && (sent >= w.count || sent - received >= kWindow)) arrivals.Wait();
        }
        if (received == w.count && inOrder) seconds = elapsed();
        if (!inOrder) fprintf(stderr, "ours: messages out of order\n");
    }
    NETWORKAPI::Shutdown();
    NETWORKAPI::SetServer(false);
    relay.reset();
    receiver->SetDeliveryListener(nullptr, nullptr);
    receiver->Free();
    return seconds;
}

// 1000 echoes of 1 KB: one transport sends them all, a second one sends each back as it
// arrives, and the time runs until the first holds every echo. With peerOnTimer the echoing
// side acknowledges on the 100 ms timer only, as a peer with the plain timing does.
double OursEchoSeconds(bool peerOnTimer) {
    const int kCount = 1000, kSize = 1024;
    xnUDP_Socket* a = xnUDP_Socket::Create(1, false, 0);
    xnUDP_Socket* b = xnUDP_Socket::Create(1, false, 0);
    double seconds = -1;
    if (a && b) {
        b->SetAcknowledgeOnTimer(peerOnTimer);
        if (a->Start(0, false) && b->Start(0, false)) {
            const int id = a->ConnectTo("127.0.0.1", b->Port(), 5000);
            std::atomic<bool> done{false};
            std::thread echo([&] {
                std::vector<uint8_t> buffer(65536);
                int from = -1;
                while (!done) {
                    const int n = b->TakeDataWaiting(from, buffer.data(), int(buffer.size()), 10);
                    // A full pool refuses for a moment: tried again.
                    while (n > 0 && !done && b->SendData(from, buffer.data(), n, 0) < 0)
                        std::this_thread::yield();
                }
            });
            std::vector<uint8_t> message(kSize), buffer(65536);
            const auto start = std::chrono::steady_clock::now();
            int sent = 0, got = 0, from = -1;
            while (id > 0 && got < kCount) {
                while (sent < kCount && a->SendData(id, message.data(), kSize, 0) >= 0) ++sent;
                if (a->TakeDataWaiting(from, buffer.data(), int(buffer.size()), 10) == kSize) ++got;
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
            }
            if (got == kCount)
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            done = true;
            echo.join();
        }
    }
    if (a) a->Free();
    if (b) b->Free();
    return seconds;
}
