// The process-wide list of started UDP sockets. NetTCP_Init creates it once and remembers the
// caller's window handle; NetTCP_ShutDown frees it. Nothing reads the list: it only records
// which sockets run, for a future diagnostic.
#pragma once

namespace tesvo::netlib {

class CUDPSocket;

void NetTCP_Init(void* handle);
void NetTCP_ShutDown();

// Both do nothing while the list does not exist.
void NetSocketList_Add(CUDPSocket* socket);
void NetSocketList_Remove(CUDPSocket* socket);

}  // namespace tesvo::netlib
