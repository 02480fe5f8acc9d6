#include "netlib/NetSocketList.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex gMutex;
bool gCreated = false;
void* gHandle = nullptr;
std::vector<CUDPSocket*> gSockets;

}  // namespace

void NetTCP_Init(void* handle) {
    std::lock_guard<std::mutex> guard(gMutex);
    if (gCreated) return;
    gCreated = true;
    gHandle = handle;
}

void NetTCP_ShutDown() {
    std::lock_guard<std::mutex> guard(gMutex);
    gSockets.clear();
    gCreated = false;
    gHandle = nullptr;
}

void NetSocketList_Add(CUDPSocket* socket) {
    std::lock_guard<std::mutex> guard(gMutex);
    if (gCreated) gSockets.push_back(socket);
}

void NetSocketList_Remove(CUDPSocket* socket) {
    std::lock_guard<std::mutex> guard(gMutex);
    gSockets.erase(std::remove(gSockets.begin(), gSockets.end(), socket), gSockets.end());
}
