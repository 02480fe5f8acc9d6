// chat_client: joins the chat example's room.
//   chat_client HOST PORT              send each line of standard input, print what arrives
//   chat_client HOST PORT --count N    send N numbered lines, wait for N lines back and check
//                                      that they are this client's own, complete and in order
// Exit status 0; 1 when the connection fails or (with --count) lines are missing or wrong.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ChatProtocol.h"
#include "netlib/xnNetwork.h"

namespace {

std::vector<std::string> gReceived;
bool gEcho = false;

void OnChatLine(NETPacket* packet, void*, void*) {
    gReceived.emplace_back(reinterpret_cast<const char*>(packet->data), packet->length);
    if (gEcho) std::printf("> %s\n", gReceived.back().c_str());
}

// Waits up to ms for cond, handling arrived lines meanwhile. The front wakes the wait when
// lines arrive; the 10 ms bound only lets cond see what no line announces (the connection).
template <typename Cond>
bool Await(xnNetwork* net, Cond cond, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (net->WaitForPackets(10)) net->UpdatePackets(nullptr, nullptr);
    }
    return true;
}

// Queues a line, waiting while the network thread's message pool is busy.
bool SendLine(xnNetwork* net, const std::string& text) {
    for (int tries = 0; tries < 10000; ++tries) {
        if (net->SendPacket(chat::kCommand, chat::kSub, text.data(), unsigned(text.size())))
            return true;
        if (text.size() >= xnNetwork::kMaxMessage) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--count") == 0)) {
        std::fprintf(stderr, "usage: chat_client HOST PORT [--count N]\n");
        return 2;
    }
    const uint16_t port = uint16_t(std::strtol(argv[2], nullptr, 10));
    const int count = argc == 5 ? std::atoi(argv[4]) : -1;

    if (!xnNetwork::Create(chat::kKey[0], chat::kKey[1], chat::kKey[2], chat::kKey[3])) return 1;
    xnNetwork* net = xnNetwork::shareNetwork();
    net->SetProcessPacketFunc(chat::kCommand, chat::kSub, &OnChatLine, nullptr);
    if (!net->Connect(argv[1], port)) {
        std::fprintf(stderr, "chat_client: cannot connect to %s:%u\n", argv[1], port);
        xnNetwork::Destroy();
        return 1;
    }
    if (!Await(
            net, [&] { return !net->IsDisconnected() || net->CurrentSocket() == -1; }, 15000) ||
        net->IsDisconnected()) {
        std::fprintf(stderr, "chat_client: no connection to %s:%u\n", argv[1], port);
        xnNetwork::Destroy();
        return 1;
    }

    int status = 0;
    if (count >= 0) {
        for (int i = 0; i < count && status == 0; ++i) {
            if (!SendLine(net, "line " + std::to_string(i))) status = 1;
            // A flush now and then keeps the lines moving without one datagram per line.
            if (i % 16 == 15) net->FlushPacket();
            net->UpdatePackets(nullptr, nullptr);
        }
        net->FlushPacket();
        Await(
            net, [&] { return int(gReceived.size()) >= count; }, 30000);
        int wrong = 0;
        for (size_t i = 0; i < gReceived.size(); ++i)
            if (gReceived[i] != "line " + std::to_string(i)) ++wrong;
        std::printf("sent %d received %zu wrong %d\n", count, gReceived.size(), wrong);
        if (int(gReceived.size()) != count || wrong) status = 1;
    } else {
        gEcho = true;
        char text[xnNetwork::kMaxMessage];
        // One poll loop for the keyboard and the network; the half-second bound notices a
        // connection that went away.
        pollfd in[2] = {{STDIN_FILENO, POLLIN, 0}, {net->PacketDescriptor(), POLLIN, 0}};
        for (;;) {
            if (net->IsDisconnected()) break;
            if (poll(in, 2, 500) <= 0) continue;
            if (in[1].revents & POLLIN) net->UpdatePackets(nullptr, nullptr);
            if (!(in[0].revents & POLLIN)) continue;
            if (!std::fgets(text, sizeof text, stdin)) break;
            std::string line(text);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            if (!SendLine(net, line)) std::fprintf(stderr, "chat_client: line too long\n");
            net->FlushPacket();
        }
    }
    // Destroy delivers: the lines queued last reach the server before the goodbye.
    xnNetwork::Destroy();
    return status;
}
