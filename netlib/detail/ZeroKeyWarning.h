// Forgotten keys are zero: the fronts and the transport say so once per process, so that a
// program that never set them learns it from its log rather than from a peer's silence.
#pragma once

#include <cstdint>

namespace tesvo::netlib {

// A front (ClientNet, xnNetwork, ServerNet) is being created with the key words k0..k3.
void WarnIfZeroKeys(const char* front, uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
// A transport is starting: NetConfig()'s cycle constant and sequence mask are looked at.
void WarnIfZeroTransportSettings();
// Lets the next zero keys warn again (tests).
void ForgetZeroKeyWarnings();

}  // namespace tesvo::netlib
