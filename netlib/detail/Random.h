// The network library's own random source (link bytes, cipher padding), so that the library
// neither reseeds nor draws from the program's C library generator. Thread-safe.
#pragma once

#include <cstdint>

namespace tesvo::netlib {

// A uniformly drawn 32-bit word.
uint32_t RandomWord();

}  // namespace tesvo::netlib
