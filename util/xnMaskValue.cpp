/*
 * Draws the masks for MaskHolder, using unsigned wrap-around: r of 1 gives 4294967295 / 32767 =
 * 131076.
 */
#include "util/xnMaskValue.h"

#include <cstdlib>

namespace tesvo::util::detail {

uint32_t DrawMask() {
    const uint32_t r = static_cast<uint32_t>(lrand48());
    return (0u - r) / 32767u;
}

}  // namespace tesvo::util::detail
