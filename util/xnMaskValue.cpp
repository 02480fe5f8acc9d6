#include "util/xnMaskValue.h"

#include <cstdlib>

uint32_t xnDrawMask() {
    const uint32_t r = static_cast<uint32_t>(lrand48());
    return (0u - r) / 32767u;
}
