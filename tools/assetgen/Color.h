// Colours of the picture generator: straight-alpha RGBA in 0..1.
#pragma once

#include <cstdint>

namespace assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an optional alpha.
inline Rgba Hex(uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
            alpha};
}

inline Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

inline Rgba WithAlpha(Rgba c, float alpha) {
    c.a = alpha;
    return c;
}

// Lighter (amount > 0, towards white) or darker (amount < 0, towards black).
inline Rgba Shade(const Rgba& c, float amount) {
    return amount >= 0 ? Mix(c, Rgba{1, 1, 1, c.a}, amount) : Mix(c, Rgba{0, 0, 0, c.a}, -amount);
}

}  // namespace assetgen
