// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first, no final XOR.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesvo::netlib {

// 0 for a null pointer.
uint16_t xnCrc16(const void* bytes, size_t n);

}  // namespace tesvo::netlib
