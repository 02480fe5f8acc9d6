/*
 * Times our transport and ENet in matching cases: a lone message echoed on loopback, and a bulk
 * transfer over an emulated link; the idle cost is taken for ours alone. Both ends of a case live
 * in this process, so one steady clock can stamp a message at one end and be read at the other.
 * Sockets are opened by MadeOn on short-lived threads, which is how an end lands on its side of
 * the link while the calling thread stays where it was. The runs start their helper threads, set
 * an atomic stop flag when the measurement is over, and join those threads before any socket or
 * host they use is freed. A result that stays negative means there was no valid measurement.
 */
#include "LinkRuns.h"

#include <enet/enet.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Workload.h"
#include "netlib/NETWORKAPI.h"
#include "netlib/xnUDP_Socket.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Runs make on a thread inside the given side of the link (or here, without a link).
template <typename Make>
auto MadeOn(const netbed::EmulatedLink* link, int side, Make make) -> decltype(make()) {
    // Value-initialised, so a failed Enter hands back null for the pointer types used here, the
    // same answer as a failed creation. The join below also makes the thread's write to made
    // visible before it is returned.
    decltype(make()) made{};
    std::thread t([&] {
        if (link && !link->Enter(side)) return;
        made = make();
    });
    t.join();
    return made;
}

xnUDP_Socket* OurTransport(const netbed::EmulatedLink* link, int side) {
    return MadeOn(link, side, []() -> xnUDP_Socket* {
        xnUDP_Socket* t = xnUDP_Socket::Create(-2, false, 0);
        // A transport that was created but did not start is freed here, so callers have a single
        // null check and never own a half-started one.
        if (t && !t->Start(0, false)) {
            t->Free();
            return nullptr;
        }
        return t;
    });
}

ENetHost* EnetHost(const netbed::EmulatedLink* link, int side, bool server) {
    return MadeOn(link, side, [server]() -> ENetHost* {
        // A server binds to port 0, which lets the system pick a free port; EnetPort reads it back
        // afterwards. A client passes no address at all. Both get 4 peer slots, one channel and no
        // bandwidth limit, which is what the two zeros mean to ENet.
        ENetAddress any;
        any.host = ENET_HOST_ANY;
        any.port = 0;
        return enet_host_create(server ? &any : nullptr, 4, 1, 0, 0);
    });
}

uint16_t EnetPort(ENetHost* host) {
    ENetAddress bound;
    enet_socket_get_address(host->socket, &bound);
    return bound.port;
}

ENetPeer* EnetConnect(ENetHost* client, const char* address, uint16_t port) {
    ENetAddress to;
    enet_address_set_host(&to, address);
    to.port = port;
    // This call merely begins the handshake. The loop below services the client for up to 500
    // rounds of 10 ms, about 5 seconds, so another thread must already be servicing the server or
    // the connect event never comes.
    ENetPeer* peer = enet_host_connect(client, &to, 1, 0);
    ENetEvent e;
    for (int i = 0; i < 500; ++i)
        if (enet_host_service(client, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) return peer;
    return nullptr;
}

double Median(std::vector<double> v) {
    // An empty list gives -1, and the latency functions then return -0.5, still negative and so
    // still recognisable as a failure. With an even count the upper of the two middle values is
    // taken: of 4 sorted values, v[2].
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const int kRoundTrips = 2000;
const int kProbeGapMs = 50;

// A probe message carries the time it was sent.
double ProbeDelayMs(const uint8_t* bytes) {
    // Copied out because the bytes have no guaranteed alignment for an int64_t. The difference is
    // in clock ticks; with a clock that counts nanoseconds, 25,000,000 ticks divided by 1e6 give
    // 25 ms. It holds only while sender and receiver share this process's clock.
    int64_t sentAt;
    memcpy(&sentAt, bytes, sizeof(sentAt));
    return (Clock::now().time_since_epoch().count() - sentAt) / 1e6;
}

}  // namespace

double OursLatencyMicros() {
    xnUDP_Socket* a = OurTransport(nullptr, 0);
    xnUDP_Socket* b = OurTransport(nullptr, 0);
    std::vector<double> rtts;
    const int ab = a && b ? a->ConnectTo("127.0.0.1", b->Port(), 3000) : -1;
    if (ab >= 0) {
        std::atomic<bool> stop{false};
        // The far end answers every message as soon as it sees it.
        std::thread echo([&] {
            uint8_t m[64];
            int from;
            while (!stop)
                if (b->TakeData(from, m, sizeof(m)) > 0) b->SendData(from, m, 16, 0);
        });
        // One message is in flight at a time and both threads poll without sleeping, so no timer
        // wake-up is mixed into the round trip. A round gives up after a second and still adds its
        // time, about 1,000,000 microseconds, which a median of 2000 values hardly notices.
        uint8_t m[64] = {};
        int from;
        for (int i = 0; i < kRoundTrips; ++i) {
            const auto start = Clock::now();
            a->SendData(ab, m, 16, 0);
            while (a->TakeData(from, m, sizeof(m)) < 0 && Since(start) < 1) {
            }
            rtts.push_back(Since(start) * 1e6);
        }
        // The echo thread uses b, so it has to end before b is freed.
        stop = true;
        echo.join();
    }
    if (a) a->Free();
    if (b) b->Free();
    // Half a round trip stands for one way, taking both directions as equally fast.
    return Median(rtts) / 2;
}

double EnetLatencyMicros() {
    if (enet_initialize() != 0) return -1;
    ENetHost* server = EnetHost(nullptr, 0, true);
    ENetHost* client = EnetHost(nullptr, 0, false);
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        ENetEvent e;
        while (!stop)
            while (enet_host_service(server, &e, 0) > 0)
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    // enet_packet_create copies the bytes, so the received packet can be destroyed
                    // right after. Sending just queues the packet; without the flush it would wait
                    // for a later service call and that delay would count as latency. The client
                    // side flushes for the same reason.
                    enet_peer_send(e.peer, 0,
                                   enet_packet_create(e.packet->data, e.packet->dataLength,
                                                      ENET_PACKET_FLAG_RELIABLE));
                    enet_host_flush(server);
                    enet_packet_destroy(e.packet);
                }
    });
    std::vector<double> rtts;
    if (ENetPeer* peer = EnetConnect(client, "127.0.0.1", EnetPort(server))) {
        uint8_t m[16] = {};
        ENetEvent e;
        for (int i = 0; i < kRoundTrips; ++i) {
            const auto start = Clock::now();
            enet_peer_send(peer, 0, enet_packet_create(m, sizeof(m), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(client);
            bool back = false;
            while (!back && Since(start) < 1)
                while (enet_host_service(client, &e, 0) > 0)
                    if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                        back = true;
                        enet_packet_destroy(e.packet);
                    }
            rtts.push_back(Since(start) * 1e6);
        }
        // Drops the connection without a goodbye, so nothing has to be serviced any more. The
        // server host belongs to the echo thread until the join below, because an ENet host must
        // not be used by two threads at once.
        enet_peer_reset(peer);
    }
    stop = true;
    echo.join();
    enet_host_destroy(client);
    enet_host_destroy(server);
    return Median(rtts) / 2;
}

void OursIdleCost(double& corePercent, double& wakeups) {
    corePercent = wakeups = -1;
    if (!NETWORKAPI::Init(nullptr, 0, false, false)) return;
    // Gives the start-up work time to settle, so that the first sample does not charge it to the
    // idle period.
    xnSleep(500);
    auto sample = [](double& cpu, long& switches) {
        // RUSAGE_SELF covers all threads of the process, this one's sleep included. Voluntary and
        // involuntary switches are added up. Over the 3 seconds, 0.03 CPU seconds become 1 per
        // cent of a core and 60 switches become 20 wake-ups per second.
        rusage r;
        getrusage(RUSAGE_SELF, &r);
        cpu = r.ru_utime.tv_sec + r.ru_stime.tv_sec +
              1e-6 * (r.ru_utime.tv_usec + r.ru_stime.tv_usec);
        switches = r.ru_nvcsw + r.ru_nivcsw;
    };
    double cpu0, cpu1;
    long sw0, sw1;
    sample(cpu0, sw0);
    const double seconds = 3;
    xnSleep(uint32_t(seconds * 1000));
    sample(cpu1, sw1);
    NETWORKAPI::Shutdown();
    corePercent = (cpu1 - cpu0) / seconds * 100;
    wakeups = (sw1 - sw0) / seconds;
}

LinkResult OursOverLink(const netbed::EmulatedLink& link, int count, int size, bool probe) {
    LinkResult r;
    xnUDP_Socket* a = OurTransport(&link, 0);
    xnUDP_Socket* b = OurTransport(&link, 1);
    // The probe has a connection of its own, so its delay shows the queue that the bulk transfer
    // builds up in the link, not a place behind the bulk messages in one connection's order.
    xnUDP_Socket* pa = probe ? OurTransport(&link, 0) : nullptr;
    xnUDP_Socket* pb = probe ? OurTransport(&link, 1) : nullptr;
    const int id = a && b ? a->ConnectTo(link.Address(1), b->Port(), 5000) : -1;
    const int pid = pa && pb ? pa->ConnectTo(link.Address(1), pb->Port(), 5000) : -1;
    if (id >= 0 && (!probe || pid >= 0)) {
        std::atomic<bool> stop{false};
        std::atomic<double> worst{0};
        std::thread prober;
        if (probe)
            prober = std::thread([&] {
                uint8_t m[64];
                int from;
                auto next = Clock::now();
                while (!stop) {
                    if (Clock::now() >= next) {
                        const int64_t now = Clock::now().time_since_epoch().count();
                        memcpy(m, &now, sizeof(now));
                        pa->SendData(pid, m, 16, 0);
                        // Advancing from the planned time instead of from now keeps the average
                        // rate at 20 probes a second even when a pass comes late. Only this thread
                        // writes worst, so the separate load and store below lose no update.
                        next += std::chrono::milliseconds(kProbeGapMs);
                    }
                    while (pb->TakeData(from, m, sizeof(m)) > 0)
                        worst = std::max(worst.load(), ProbeDelayMs(m));
                    xnSleep(1);
                }
            });
        std::vector<uint8_t> message(static_cast<size_t>(size)),
            buffer(static_cast<size_t>(size) + 64);
        const auto start = Clock::now();
        int sent = 0, received = 0, from;
        bool inOrder = true;
        while (received < count && Since(start) < kGiveUpSeconds) {
            // The application stays at most a few thousand messages ahead, as a sender would.
            for (int k = 0; k < 64 && sent < count && sent - received < 4000; ++k, ++sent) {
                FillMessage(message.data(), size, sent);
                a->SendData(id, message.data(), size, 0);
            }
            int n, got = 0;
            while ((n = b->TakeData(from, buffer.data(), int(buffer.size()))) >= 0) {
                // Messages are numbered by sent, so the received count is the index expected next.
                // A wrong length or index spoils the result but the loop goes on counting, and
                // seconds stays negative at the end.
                if (n != size || MessageIndex(buffer.data(), n) != received) inOrder = false;
                ++received;
                ++got;
            }
            if (!got) xnSleep(1);
        }
        if (received == count && inOrder) r.seconds = Since(start);
        stop = true;
        if (prober.joinable()) prober.join();
        if (probe) r.probeMs = worst;
        SocketChannel::Figures f;
        // Read before Free, while the connection still exists. Transmissions include the repeats:
        // 1100 transmissions with 100 resent are 1000 first sendings, hence 10 per cent. The
        // comparison keeps the divisor above zero.
        if (a->ChannelFigures(id, f) && f.transmissions > f.resent)
            r.resentPercent = 100.0 * double(f.resent) / double(f.transmissions - f.resent);
    }
    for (xnUDP_Socket* t : {a, b, pa, pb})
        if (t) t->Free();
    return r;
}

LinkResult EnetOverLink(const netbed::EmulatedLink& link, int count, int size, bool probe) {
    LinkResult r;
    if (enet_initialize() != 0) return r;
    ENetHost* server = EnetHost(&link, 1, true);
    ENetHost* client = EnetHost(&link, 0, false);
    ENetHost* probeServer = probe ? EnetHost(&link, 1, true) : nullptr;
    ENetHost* probeClient = probe ? EnetHost(&link, 0, false) : nullptr;
    std::atomic<int> received{0};
    std::atomic<bool> inOrder{true}, stop{false};
    std::atomic<double> worst{0};
    // Has to run before EnetConnect, since the server answers the handshake only while it is
    // serviced. From here on the server host is this thread's; the sending loop sees its progress
    // through the atomic received.
    std::thread receiver([&] {
        ENetEvent e;
        while (!stop) {
            while (enet_host_service(server, &e, 1) > 0) {
                if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                const int n = int(e.packet->dataLength);
                if (n != size || MessageIndex(e.packet->data, n) != received) inOrder = false;
                ++received;
                enet_packet_destroy(e.packet);
            }
        }
    });
    std::thread probeReceiver;
    if (probe)
        probeReceiver = std::thread([&] {
            ENetEvent e;
            while (!stop)
                while (enet_host_service(probeServer, &e, 1) > 0)
                    if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                        worst = std::max(worst.load(), ProbeDelayMs(e.packet->data));
                        enet_packet_destroy(e.packet);
                    }
        });
    ENetPeer* peer = EnetConnect(client, link.Address(1), EnetPort(server));
    ENetPeer* probePeer =
        probe ? EnetConnect(probeClient, link.Address(1), EnetPort(probeServer)) : nullptr;
    if (peer && (!probe || probePeer)) {
        std::vector<uint8_t> message(static_cast<size_t>(size));
        const auto start = Clock::now();
        auto nextProbe = Clock::now();
        ENetEvent e;
        int sent = 0;
        while (received < count && Since(start) < kGiveUpSeconds) {
            for (int k = 0; k < 64 && sent < count && sent - received < 4000; ++k, ++sent) {
                FillMessage(message.data(), size, sent);
                enet_peer_send(
                    peer, 0,
                    enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            // Sends what was queued above and takes in acknowledgements, waiting at most a
            // millisecond. The probe client is a separate host and needs its own service calls
            // below, or its queued probes would not leave.
            enet_host_service(client, &e, 1);
            if (probe && Clock::now() >= nextProbe) {
                uint8_t m[16];
                const int64_t now = Clock::now().time_since_epoch().count();
                memcpy(m, &now, sizeof(now));
                enet_peer_send(probePeer, 0,
                               enet_packet_create(m, sizeof(m), ENET_PACKET_FLAG_RELIABLE));
                nextProbe += std::chrono::milliseconds(kProbeGapMs);
            }
            if (probe)
                while (enet_host_service(probeClient, &e, 0) > 0) {
                }
        }
        if (received == count && inOrder) r.seconds = Since(start);
        if (probe) r.probeMs = worst;
    }
    // Reached on a failed connection too, since the receiving threads run in either case. They
    // must be joined before their hosts are destroyed.
    stop = true;
    receiver.join();
    if (probeReceiver.joinable()) probeReceiver.join();
    for (ENetHost* h : {client, server, probeClient, probeServer})
        if (h) enet_host_destroy(h);
    return r;
}
