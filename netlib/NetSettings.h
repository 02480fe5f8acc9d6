// Shared constants of the packet network library: the cipher keys, the cipher's cycle constant,
// the mask applied to data sequence numbers on the wire, and the connection timers. Both ends of
// a connection must use the same keys, constant and mask. The values below are the defaults; a
// program may replace them (netecho reads them from Data/settings.json) before it creates any
// transport or cipher object, and must not change them while those run.
#pragma once

#include <cstdint>

namespace tesvo::netlib {

struct NetSettings {
    uint32_t cipherKey[4] = {2654435761u, 2246822519u, 3266489917u, 668265263u};
    uint32_t defaultKey[4] = {374761393u, 1103515245u, 2166136261u, 16777619u};
    uint32_t cycleConstant = 2654435769u;
    uint32_t sequenceMask = 1518500249u;

    // Connection timers, in milliseconds.
    uint32_t peerSilenceMs = 10000;  // silence after which a peer counts as timed out
    uint32_t peerForgetMs = 20000;   // silences this long are left to the removal path
    uint32_t drainTimeoutMs = 5000;  // a closing connection is removed at the latest this late

    // Send and receive buffers asked for on the transport's socket (0: the system's default).
    // The system caps them at its limits unless forceSocketBuffers is set and the process is
    // allowed to pass them.
    int socketBufferBytes = 100000000;
    bool forceSocketBuffers = false;
};

// The process-wide settings every netlib object reads.
NetSettings& NetConfig();

}  // namespace tesvo::netlib
