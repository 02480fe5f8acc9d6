// What the chat example's server and client agree on: the message kind, the keys of the
// packed form, and the port file the server writes.
#pragma once

#include <cstdint>

namespace chat {

// A chat line: command 1, sub-command 1, the text as data (below 450 bytes).
const uint8_t kCommand = 1;
const uint8_t kSub = 1;

// Both ends must use the same four key words (and the library's default cycle constant and
// sequence mask) or nothing they send is understood.
const uint32_t kKey[4] = {0x7e57c0de, 0x00c0ffee, 0x5eed1e55, 0x0ddba11};

}  // namespace chat
