// Shared constants of the packet network library: the cipher keys, the cipher's cycle constant,
// the mask applied to data sequence numbers on the wire, and the connection timers. Both ends of
// a connection must use the same keys, constant and mask. Those four are configuration, not
// code: they start at zero (no secret, no masking) and a program sets its own before it creates
// any transport or cipher object (netecho reads the game's from Data/settings.json), and must
// not change them while those run. The timers and buffers below are the library's defaults.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

namespace tesvo::netlib {

struct NetSettings {
    uint32_t cipherKey[4] = {0, 0, 0, 0};
    uint32_t defaultKey[4] = {0, 0, 0, 0};
    uint32_t cycleConstant = 0;
    uint32_t sequenceMask = 0;

    // Connection timers, in milliseconds.
    uint32_t peerSilenceMs = 10000;  // silence after which a peer counts as timed out
    uint32_t peerForgetMs = 20000;   // silences this long are left to the removal path
    // The linger: a closing connection delivers what it holds for at most this long before it
    // is removed, and Shutdown and Destroy wait at most this long for it.
    uint32_t drainTimeoutMs = 5000;

    // Send and receive buffers asked for on the transport's socket (0: the system's default).
    // The system caps them at its limits unless forceSocketBuffers is set and the process is
    // allowed to pass them.
    int socketBufferBytes = 100000000;
    bool forceSocketBuffers = false;
};

// The process-wide settings every netlib object reads.
NetSettings& NetConfig();

}  // namespace tesvo::netlib

#pragma GCC visibility pop
