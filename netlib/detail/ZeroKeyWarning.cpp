/*
 * Logs a warning when a front's key words or the transport's settings are all zero; one flag per
 * check, shared by all fronts, stops repeats.
 */
#include "netlib/detail/ZeroKeyWarning.h"

#include <atomic>

#include "netlib/NetSettings.h"
#include "netlib/detail/NetLog.h"

namespace tesvo::netlib {

namespace {

std::atomic<bool> gFrontWarned{false}, gTransportWarned{false};

}  // namespace

void WarnIfZeroKeys(const char* front, uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    // The zero test comes first, so keys 0, 0, 5, 0 (ORed to 5) leave the flag unset; exchange
    // lets only one racing thread log.
    if ((k0 | k1 | k2 | k3) != 0 || gFrontWarned.exchange(true)) return;
    Log("warning: %s was created with all four key words zero: packed messages are enciphered "
        "with no secret (give the program's own keys to Create)",
        front);
}

void WarnIfZeroTransportSettings() {
    const NetSettings& config = NetConfig();
    // Either value being nonzero is enough to skip the warning.
    if ((config.cycleConstant | config.sequenceMask) != 0 || gTransportWarned.exchange(true))
        return;
    Log("warning: the transport starts with NetConfig()'s cycleConstant and sequenceMask zero: "
        "no secret and no masking (set them before the first transport or cipher)");
}

void ForgetZeroKeyWarnings() {
    gFrontWarned = false;
    gTransportWarned = false;
}

}  // namespace tesvo::netlib
