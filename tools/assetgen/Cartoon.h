// The house look shared by every picture: a shape filled with a top-lit gradient, a darker
// outline, a soft drop shadow and a glossy highlight.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct Look {
    Rgba base;
    float outline = 3;  // 0: no outline
    float shadow = 3;   // drop shadow offset, 0: none
    bool gloss = true;  // white sheen on the upper half
    float outlineDarken = 0.45f;
};

// Paints the shape in the look; the gradient runs over the shape's bounding box.
void Toon(Canvas& c, const Shape& shape, const Look& look);

// Caption text centred on (cx, cy): the fill colour (white by default) with an outline.
void Caption(Canvas& c, const std::string& text, float cx, float cy, int size, Rgba outline,
             float maxWidth = 0, Rgba fill = Hex(0xffffff));

}  // namespace assetgen
