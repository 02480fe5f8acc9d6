/*
 * Computes a 16-bit checksum bit by bit, without a table.
 */
#include "netlib/Crc16.h"

namespace tesvo::netlib {

uint16_t xnCrc16(const void* bytes, size_t n) {
    if (!bytes) return 0;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        // The byte enters the high half; a lone 0x01 shifts up to 0x8000, then becomes 0x1021.
        crc ^= uint16_t(p[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

}  // namespace tesvo::netlib
