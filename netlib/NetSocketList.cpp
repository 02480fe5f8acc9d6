#include "netlib/NetSocketList.h"

#include <mutex>

#include "util/xnList.h"

namespace tesvo::netlib {

namespace {

// Guards creation and destruction of the list; the list's own lock guards its contents.
std::mutex gMutex;
xnList* gSockets = nullptr;
void* gHandle = nullptr;

}  // namespace

void NetTCP_Init(void* handle) {
    std::lock_guard<std::mutex> guard(gMutex);
    // A repeated call keeps the first list and the first handle.
    if (gSockets) return;
    gSockets = xnList::Create();
    gHandle = handle;
}

void NetTCP_ShutDown() {
    std::lock_guard<std::mutex> guard(gMutex);
    if (gSockets) gSockets->Free();
    gSockets = nullptr;
    gHandle = nullptr;
}

void NetSocketList_Add(CUDPSocket* socket) {
    std::lock_guard<std::mutex> guard(gMutex);
    if (!gSockets) return;
    gSockets->Lock();
    // Only out of memory fails: the socket then misses the process-wide shutdown.
    (void)gSockets->Add(socket);
    gSockets->Unlock();
}

void NetSocketList_Remove(CUDPSocket* socket) {
    std::lock_guard<std::mutex> guard(gMutex);
    if (!gSockets) return;
    gSockets->Lock();
    gSockets->Remove(socket);
    gSockets->Unlock();
}

}  // namespace tesvo::netlib
