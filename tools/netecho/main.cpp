// netecho: the packet network library at work.
//   netecho [--settings FILE] PORT                       echo every message back to its sender
//   netecho [--settings FILE] [--timeout MS] --connect HOST PORT TEXT...
//                                      send each TEXT, print the echoes (connect waits MS ms)
#include <arpa/inet.h>
#include <netdb.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NetSettingsFile.h"
#include "netlib/NETWORKAPI.h"
#include "settings/SettingsFile.h"
#include "util/xnTime.h"

namespace {

uint32_t gConnectTimeoutMs = 5000;
const uint32_t kEchoTimeoutMs = 10000;

// Set by the signal handler and polled by the loops of Serve and Talk, which then leave and shut
// the transport down themselves.
std::atomic<bool> gStop{false};
// Only stores the flag, since printing or shutting down is not allowed inside a signal handler.
void OnSignal(int) {
    gStop = true;
}

int Usage() {
    fprintf(stderr,
            "usage: netecho [--settings FILE] PORT\n"
            "       netecho [--settings FILE] [--timeout MS] --connect HOST PORT TEXT...\n");
    return 2;
}

bool ParsePort(const char* text, uint16_t& port) {
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    // A rest after the digits, as in "80x", is refused. The range is checked on the long, because
    // 65536 cast to uint16_t would become 0. `port` is left alone on failure.
    if (!end || *end || v < 0 || v > 65535) return false;
    port = uint16_t(v);
    return true;
}

// The dotted IPv4 address of host, or an empty text.
std::string Resolve(const char* host) {
    addrinfo hints = {};
    // Limits the answers to IPv4, which the cast to sockaddr_in and the size of `dotted` below
    // rely on. Only the first answer is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return "";
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, dotted,
              sizeof(dotted));
    freeaddrinfo(found);
    return dotted;
}

void PrintEvents() {
    int status;
    char address[16];
    uint16_t port;
    int id;
    while ((id = NETWORKAPI::OnConnectStatus(status, address, port)) >= 0)
        printf("event %d %d %s %u\n", status, id, address, unsigned(port));
    // Output into a pipe is buffered in blocks; the flush lets a reader see the events at once.
    fflush(stdout);
}

int Serve(uint16_t port) {
    if (!NETWORKAPI::Init(nullptr, port, false, false)) {
        fprintf(stderr, "netecho: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    printf("listening %u\n", unsigned(NETWORKAPI::Port()));
    fflush(stdout);
    std::vector<char> buffer(65536);
    while (!gStop) {
        PrintEvents();
        int id, n, handled = 0;
        // Takes messages until none is waiting. A length of 0 is still a message and is echoed;
        // only a negative result ends the loop.
        while ((n = NETWORKAPI::Recive(id, buffer.data(), int(buffer.size()))) >= 0) {
            (void)NETWORKAPI::Send(id, buffer.data(), n, 0);  // a gone peer gets no echo
            ++handled;
        }
        // Sleeps only after an idle round, so waiting costs little processor time and a busy
        // server is not slowed.
        if (!handled) xnSleep(1);
    }
    NETWORKAPI::Shutdown();
    return 0;
}

int Talk(const char* host, uint16_t port, const std::vector<std::string>& texts) {
    const std::string address = Resolve(host);
    if (address.empty()) {
        fprintf(stderr, "netecho: cannot resolve %s\n", host);
        return 1;
    }
    if (!NETWORKAPI::Init(nullptr, 0, false, false)) {
        fprintf(stderr, "netecho: cannot start the transport\n");
        return 1;
    }
    const int id = NETWORKAPI::Connect(address.c_str(), port, 0, gConnectTimeoutMs);
    // From a successful Init on, each way out has to call Shutdown.
    if (id < 0) {
        fprintf(stderr, "netecho: no answer from %s:%u\n", address.c_str(), unsigned(port));
        NETWORKAPI::Shutdown();
        return 1;
    }
    for (const std::string& t : texts) {
        // A failed send skips the remaining texts, but the echoes of those already sent are still
        // awaited. The count below is against all texts, so the result is then 1.
        if (NETWORKAPI::Send(id, t.data(), int(t.size()), 0) < 0) break;
    }
    std::vector<char> buffer(65536);
    size_t echoed = 0;
    const uint32_t start = xnGetTickCount();
    // The ten seconds are for all echoes together, not for each one.
    while (echoed < texts.size() && !gStop && xnGetTickCount() - start < kEchoTimeoutMs) {
        int from, n;
        if ((n = NETWORKAPI::Recive(from, buffer.data(), int(buffer.size()))) < 0) {
            xnSleep(1);
            continue;
        }
        // The length is given because the message in the buffer need not end in a zero.
        printf("echo %.*s\n", n, buffer.data());
        fflush(stdout);
        ++echoed;
    }
    NETWORKAPI::Shutdown();
    if (echoed < texts.size()) {
        fprintf(stderr, "netecho: %zu of %zu echoes came back\n", echoed, texts.size());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string settingsPath = settings::kFileName;
    // Options are taken in pairs from the front only, and the last of a kind wins. "--settings
    // a.json 7000" leaves just "7000"; an option after the port is not recognised.
    while (args.size() >= 2 && (args[0] == "--settings" || args[0] == "--timeout")) {
        if (args[0] == "--settings") settingsPath = args[1];
        if (args[0] == "--timeout")
            gConnectTimeoutMs = uint32_t(strtoul(args[1].c_str(), nullptr, 10));
        args.erase(args.begin(), args.begin() + 2);
    }
    // The source folder's file is tried only when the first one does not load. A failed load
    // changes nothing, so after two failures the built-in values stand. This must precede Serve
    // and Talk, which start the network.
    if (!LoadNetSettings(settingsPath, tesvo::netlib::NetConfig()) &&
        !LoadNetSettings(std::string(TESVO_SOURCE_DIR) + "/" + settings::kFileName,
                         tesvo::netlib::NetConfig()))
        fprintf(stderr, "netecho: %s not readable, using the built-in settings\n",
                settingsPath.c_str());
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);

    uint16_t port = 0;
    if (args.size() == 1 && ParsePort(args[0].c_str(), port)) return Serve(port);
    // At least four arguments: "--connect", host, port and one text. A port that does not parse
    // falls through to the usage text.
    if (args.size() >= 4 && args[0] == "--connect" && ParsePort(args[2].c_str(), port))
        return Talk(args[1].c_str(), port, std::vector<std::string>(args.begin() + 3, args.end()));
    return Usage();
}
