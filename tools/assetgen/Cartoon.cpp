/*
 * Draws shapes in one layered style and captions with an outline. Toon puts down the shadow, the
 * gradient body, the sheen and then the outline, so the rim stays clear of the sheen.
 */
#include "tools/assetgen/Cartoon.h"

#include <algorithm>

namespace assetgen {

void Toon(Canvas& c, const Shape& shape, const Look& look) {
    const Box& b = shape.bounds;
    if (look.shadow > 0) c.Soft(Offset(shape, 0, look.shadow), 1.5f, Hex(0x000000, 0.28f));
    c.Fill(shape, VerticalGradient(Shade(look.base, 0.35f), b.y0, Shade(look.base, -0.12f), b.y1));
    if (look.gloss) {
        // The sheen is the shape's upper part, shrunk, fading out downwards.
        float h = b.y1 - b.y0;
        // The inset is 8% of the height but at least 2 pixels: 4 for a height of 50, 2 for a
        // height of 20.
        Shape upper = Intersect(Inflate(shape, -std::max(2.0f, h * 0.08f)),
                                RoundRect(b.x0 - 1, b.y0 - 1, b.x1 - b.x0 + 2, h * 0.5f, 0));
        c.Fill(upper,
               VerticalGradient(Hex(0xffffff, 0.55f), b.y0, Hex(0xffffff, 0.0f), b.y0 + h * 0.5f));
    }
    // A stroke is centred on the edge it follows, so shrinking by half its width keeps the outline
    // within the shape.
    if (look.outline > 0)
        c.Stroke(Inflate(shape, -look.outline / 2), look.outline,
                 Shade(look.base, -look.outlineDarken));
}

void Caption(Canvas& c, const std::string& text, float cx, float cy, int size, Rgba outline,
             float maxWidth, Rgba fill) {
    TextStyle s;
    s.size = size;
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = size >= 30 ? 3 : 2;
    s.maxWidth = maxWidth;
    c.Text(text, cx, cy, s);
}

}  // namespace assetgen
