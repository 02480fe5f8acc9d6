// The anchor: the same workload over ENet's reliable channel, one host per endpoint, each
// serviced by its own thread as an ENet application would.
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "Workload.h"
#include "support/LossyRelay.h"

double RunEnet(const Workload& w) {
    // A static, so the library is set up once per process however many workloads run, and a
    // failure is remembered for the later ones.
    static const bool initialised = enet_initialize() == 0;
    if (!initialised) return -1;
    ENetAddress serverAddress;
    enet_address_set_host(&serverAddress, "127.0.0.1");
    // Port 0 lets the system choose a free port, which is read back below.
    serverAddress.port = 0;
    ENetHost* server = enet_host_create(&serverAddress, 4, 1, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!server || !client) return -1;
    // ENet reports the bound port through the socket.
    ENetAddress bound;
    enet_socket_get_address(server->socket, &bound);
    std::unique_ptr<LossyRelay> relay;
    uint16_t port = bound.port;
    // With loss the client connects to the relay's port instead of the server's. Duplication and
    // reordering are off, so drops are the only fault added.
    if (w.loss > 0) {
        LossyRelay::Faults f;
        f.drop = w.loss;
        f.duplicate = 0;
        f.reorder = 0;
        relay = std::make_unique<LossyRelay>(port, f);
        port = relay->Port();
    }

    std::atomic<int> received{0};
    std::atomic<bool> inOrder{true}, stop{false};
    std::thread receiverThread([&] {
        ENetEvent e;
        while (!stop) {
            while (enet_host_service(server, &e, 1) > 0) {
                if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                const int n = int(e.packet->dataLength);
                // The number received so far is also the index expected next, so a gap, a repeat,
                // a swap or a wrong size clears inOrder.
                if (n != w.size || MessageIndex(e.packet->data, n) != received) inOrder = false;
                ++received;
                enet_packet_destroy(e.packet);
            }
        }
    });

    ENetAddress to;
    enet_address_set_host(&to, "127.0.0.1");
    to.port = port;
    ENetPeer* peer = enet_host_connect(client, &to, 1, 0);
    ENetEvent e;
    bool connected = false;
    // At most 500 waits of 10 ms, about 5 s. The receiver thread has to be running by now, because
    // the server answers the handshake only while it is serviced.
    for (int i = 0; i < 500 && !connected; ++i)
        connected = enet_host_service(client, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
    double seconds = -1;
    if (connected) {
        std::vector<uint8_t> message(size_t(w.size));
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // Queues up to 64 messages, then services the client without waiting, so that packets go
        // out and acknowledgements are read between the slices.
        for (int sent = 0; sent < w.count;) {
            for (int k = 0; k < 64 && sent < w.count; ++k, ++sent) {
                FillMessage(message.data(), w.size, sent);
                enet_peer_send(
                    peer, 0,
                    enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            while (enet_host_service(client, &e, 0) > 0) {
            }
        }
        while (received < w.count && elapsed() < kGiveUpSeconds) enet_host_service(client, &e, 1);
        if (received == w.count && inOrder) seconds = elapsed();
        if (!inOrder) fprintf(stderr, "enet: messages out of order\n");
    }
    // The receiver thread uses the server host, so it is joined before the host is destroyed.
    stop = true;
    receiverThread.join();
    enet_peer_reset(peer);
    enet_host_destroy(client);
    enet_host_destroy(server);
    return seconds;
}
