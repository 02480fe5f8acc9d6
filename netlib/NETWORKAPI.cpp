/*
 * Holds the process's single transport and forwards the static calls to it. Setters only store
 * values, which Init reads when it creates and starts the transport, so changing one while a
 * transport runs has no effect until the next Init. Calls fetch the pointer through Current and
 * give a neutral result such as -1, 0 or an empty line when it is null. The stored settings
 * outlive Shutdown, and a later Init uses them again.
 */
#include "netlib/NETWORKAPI.h"

#include "netlib/NetSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "netlib/NetSocketList.h"
#include "netlib/xnUDP_Socket.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

namespace {

// Init and Shutdown are serialised; calls in between use the pointer as it stood.
std::mutex gLifecycle;
// Null means that no transport runs. Init sets it only after Start has succeeded, so Current never
// gives out a half-started transport.
xnUDP_Socket* gTransport = nullptr;
bool gServer = false;
unsigned int gTypeIndex = 0;
bool gLanOnly = false;
uint32_t gBindAddress = INADDR_ANY;
int gThreadCount = 0;
bool gAcknowledgeOnTimer = false;
void* gWindow = nullptr;

// Holds the lock only to copy the pointer, so a long wait such as the timed Recive does not block
// the other calls.
xnUDP_Socket* Current() {
    std::lock_guard<std::mutex> guard(gLifecycle);
    return gTransport;
}

}  // namespace

void NETWORKAPI::SetServer(bool flag) {
    std::lock_guard<std::mutex> guard(gLifecycle);
    gServer = flag;
}

void NETWORKAPI::SetTypeIndex(unsigned int value) {
    std::lock_guard<std::mutex> guard(gLifecycle);
    gTypeIndex = value;
}

// The text is parsed before anything is stored, so a refused address leaves the earlier setting in
// place. The value is kept in network byte order, as inet_pton writes it. Short forms such as
// "10.1" are refused, since inet_pton wants all four parts.
bool NETWORKAPI::SetBindAddress(const char* address) {
    in_addr parsed = {};
    if (address && *address && inet_pton(AF_INET, address, &parsed) != 1) return false;
    std::lock_guard<std::mutex> guard(gLifecycle);
    gBindAddress = address && *address ? parsed.s_addr : INADDR_ANY;
    return true;
}

void NETWORKAPI::SetThreadCount(int count) {
    std::lock_guard<std::mutex> guard(gLifecycle);
    // Out-of-range counts are clamped, not refused: -3 becomes 0, which selects Init's default,
    // and 40 becomes 16.
    gThreadCount = count < 0 ? 0 : count > 16 ? 16 : count;
}

void NETWORKAPI::SetAcknowledgeOnTimer(bool on) {
    std::lock_guard<std::mutex> guard(gLifecycle);
    gAcknowledgeOnTimer = on;
}

bool NETWORKAPI::Init(void* window, uint16_t port, bool useProxy, bool lanOnly) {
    std::lock_guard<std::mutex> guard(gLifecycle);
    if (gTransport) return false;
    gLanOnly = lanOnly;
    gWindow = window;
    // The socket list has to exist before the transport starts, because NetSocketList_Add does
    // nothing without it.
    NetTCP_Init(window);
    // A client talks to a server or two: more pairs than one would only wait. A server's
    // messages spread over more than four pairs so thinly that each wake-up handles one: a
    // room of 50 clients cost a third more CPU with fifteen pairs than with four.
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // The clamp also covers sysconf failing: its -1 becomes one pair. A server on 16 processors
    // gets 4 pairs, and Create below then receives -4.
    const int defaultPairs = gServer ? int(std::clamp(processors, 1L, 4L)) : 1;
    const int threads = -(gThreadCount > 0 ? gThreadCount : defaultPairs);
    xnUDP_Socket* t = xnUDP_Socket::Create(threads, gServer, gTypeIndex);
    if (t) t->SetAcknowledgeOnTimer(gAcknowledgeOnTimer);
    // Either failure undoes what was built and leaves gTransport null, so the caller may simply
    // try Init again.
    if (!t || !t->Start(port, useProxy, gBindAddress)) {
        if (t) t->Free();
        NetTCP_ShutDown();
        return false;
    }
    gTransport = t;
    return true;
}

// Linger must come before Free, or payloads still unacknowledged would be lost. The lifecycle lock
// is held throughout, so a call that needs Current waits out the linger and then finds no
// transport.
void NETWORKAPI::Shutdown() {
    std::lock_guard<std::mutex> guard(gLifecycle);
    if (gTransport) gTransport->Linger(tesvo::netlib::NetConfig().drainTimeoutMs);
    if (gTransport) gTransport->Free();
    gTransport = nullptr;
    NetTCP_ShutDown();
}

void NETWORKAPI::ShutdownNow() {
    std::lock_guard<std::mutex> guard(gLifecycle);
    if (gTransport) gTransport->Free();
    gTransport = nullptr;
    NetTCP_ShutDown();
}

uint16_t NETWORKAPI::Port() {
    xnUDP_Socket* t = Current();
    return t ? t->Port() : 0;
}

xnUDP_Socket* NETWORKAPI::Transport() {
    return Current();
}

int NETWORKAPI::Connect(const char* host, uint16_t port, uint8_t, uint32_t timeoutMs) {
    xnUDP_Socket* t = Current();
    return t && host ? t->ConnectTo(host, port, timeoutMs) : -1;
}

bool NETWORKAPI::IsLanAddress(const char* address) {
    if (!address) return false;
    for (const char* prefix : {"10.", "192.168.", "172."})
        if (strncmp(address, prefix, strlen(prefix)) == 0) return true;
    return false;
}

int NETWORKAPI::OnConnectStatus(int& status, char* address, uint16_t& port) {
    xnUDP_Socket* t = Current();
    ConnectEvent e;
    if (!t || !t->TakeEvent(e)) return -1;
    // The event has already been taken from the queue here, so a filtered peer is reported once as
    // -1 and not seen again. The outputs are left untouched in that case.
    if (gLanOnly && !IsLanAddress(e.address)) {
        t->Disconnect(e.id);
        return -1;
    }
    status = e.status;
    if (address) memcpy(address, e.address, sizeof(e.address));
    port = e.port;
    return e.id;
}

int NETWORKAPI::Send(int id, const void* data, int n, int channel) {
    xnUDP_Socket* t = Current();
    return t ? t->SendData(id, data, n, channel) : -1;
}

// A result of 0 or more is passed on as the length. Of the negative ones only -2 keeps its own
// meaning; the rest count as nothing waiting.
int NETWORKAPI::Recive(int& id, void* buffer, int size) {
    xnUDP_Socket* t = Current();
    if (!t) return -1;
    const int n = t->TakeData(id, buffer, size);
    if (n == -2) return kBufferTooSmall;
    return n < 0 ? kNothingWaiting : n;
}

// Without a transport this returns at once instead of waiting for timeoutMs, so a loop around it
// needs its own pause or exit.
int NETWORKAPI::Recive(int& id, void* buffer, int size, uint32_t timeoutMs) {
    xnUDP_Socket* t = Current();
    if (!t) return kNothingWaiting;
    const int n = t->TakeDataWaiting(id, buffer, size, timeoutMs);
    if (n == -2) return kBufferTooSmall;
    return n < 0 ? kNothingWaiting : n;
}

int NETWORKAPI::ReceiveDescriptor() {
    xnUDP_Socket* t = Current();
    return t ? t->DataDescriptor() : -1;
}

int NETWORKAPI::WaitingSize() {
    xnUDP_Socket* t = Current();
    return t ? t->WaitingSize() : kNothingWaiting;
}

void NETWORKAPI::Disconnect(int id) {
    if (xnUDP_Socket* t = Current()) t->Disconnect(id);
}

void NETWORKAPI::DisconnectNow(int id) {
    if (xnUDP_Socket* t = Current()) t->DisconnectNow(id);
}

void NETWORKAPI::HoldPunch(void*, const char* host, uint16_t port) {
    if (xnUDP_Socket* t = Current()) t->HolePunch(host, port);
}

void NETWORKAPI::StatisticsLine(char* line, int size) {
    if (!line || size <= 0) return;
    // Terminated first, so the caller gets an empty string when no transport runs. A longer line
    // is cut to size - 1 characters.
    line[0] = 0;
    xnUDP_Socket* t = Current();
    if (!t) return;
    const TransportStatistics s = t->Statistics();
    snprintf(line, size_t(size),
             "AddEve:%ld   Add:%ld   Ipp:%ld   Del:%ld   Eve:%ld   Mad:%ld   Cli:%ld   Rcl:%ld \n",
             s.connectEvents, s.addedById, s.addedByPeer, s.freedRemoved, s.closeEvents,
             s.movedToRemoved, s.clients, s.removedFromPeer);
}

void NETWORKAPI::SRQueueInfo(int* ids, int* sendCounts, int* recvCounts, int n, int& count) {
    count = 0;
    xnUDP_Socket* t = Current();
    if (!t) return;
    count = t->QueueInfo(ids, sendCounts, recvCounts, n);
    char line[256];
    StatisticsLine(line, sizeof(line));
    // The file is opened and closed on each call, and a failed open is ignored: the queue figures
    // have already been delivered.
    if (FILE* f = fopen("stat.txt", "a")) {
        fputs(line, f);
        fclose(f);
    }
}
