#include "ui/Random.h"

#include <stdlib.h>

namespace {
constexpr uint32_t kModulus = 0x7FFFFFFFu;  // 2^31 - 1
}

int FoldRandomDraw(uint32_t draw) {
    if (draw <= kModulus - 1) return static_cast<int>(draw);
    draw -= kModulus;
    // One reduction leaves 2^31 for the very largest draw, which an int cannot hold;
    // a second reduction keeps every result non-negative.
    if (draw > kModulus) draw -= kModulus;
    return static_cast<int>(draw);
}

int RandomNum() {
    return FoldRandomDraw(arc4random());
}
