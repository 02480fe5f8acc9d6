// chat_server: a chat room over the packet network library.
//   chat_server [--port N] [--until-empty]
// Listens on UDP port N (0, the default: any free port), prints "listening on PORT" and then
// relays every chat line a client sends to every connected client, the sender included.
// With --until-empty it ends when the last client has left; otherwise at SIGINT or SIGTERM.
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "ChatProtocol.h"
#include "netlib/NETWORKAPI.h"
#include "netlib/ServerNet.h"

namespace {

std::atomic<bool> gStop{false};
void OnSignal(int) {
    gStop = true;
}

}  // namespace

int main(int argc, char** argv) {
    long port = 0;
    bool untilEmpty = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--until-empty") == 0) {
            untilEmpty = true;
        } else {
            std::fprintf(stderr, "usage: chat_server [--port N] [--until-empty]\n");
            return 2;
        }
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);

    // The transport serves many peers: server mode gives it the larger pools.
    NETWORKAPI::SetServer(true);
    if (!NETWORKAPI::Init(nullptr, uint16_t(port), false, false)) {
        std::fprintf(stderr, "chat_server: cannot listen on port %ld\n", port);
        return 1;
    }
    tesvo::netlib::ServerNet front;
    if (!front.Create(chat::kKey[0], chat::kKey[1], chat::kKey[2], chat::kKey[3])) {
        NETWORKAPI::Shutdown();
        return 1;
    }
    std::printf("listening on %u\n", NETWORKAPI::Port());
    std::fflush(stdout);

    std::set<int> clients;
    bool hadClient = false;
    while (!gStop && !(untilEmpty && hadClient && clients.empty())) {
        bool busy = false;
        int status = 0;
        char address[16];
        uint16_t peerPort = 0;
        for (int id; (id = NETWORKAPI::OnConnectStatus(status, address, peerPort)) >= 0;) {
            busy = true;
            if (status == kPeerConnected) {
                clients.insert(id);
                hadClient = true;
            } else if (status == kConnectionClosed) {
                clients.erase(id);
            }
        }
        std::vector<NETPacket*> lines;
        int from = -1;
        while (front.Receive(from, lines) != tesvo::netlib::ServerNet::kNothingWaiting) {
            busy = true;
            for (NETPacket* line : lines) {
                if (line->command == chat::kCommand && line->sub == chat::kSub) {
                    // A client that is leaving just misses the line.
                    for (int to : clients)
                        (void)front.Send(to, chat::kCommand, chat::kSub, line->data, line->length,
                                         0, true);
                }
                free(line);
            }
            lines.clear();
        }
        // Idle: wait for data without polling. Joins and leaves raise no descriptor, so the
        // wait is bounded to see them within 50 ms.
        if (!busy) {
            pollfd data = {NETWORKAPI::ReceiveDescriptor(), POLLIN, 0};
            poll(&data, 1, 50);
        }
    }
    NETWORKAPI::Shutdown();
    return 0;
}
