// Labelled pieces of the shops and panels: plain labels, round badge buttons and the
// product cards of the item mall and the quiz shop.
#pragma once

#include <functional>
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// The brown of texts on panels.
const Rgba kPanelText = Hex(0x6b3b13);

// Draws an icon centred on (x, y) in a box of height s.
using Icon = std::function<void(float x, float y, float s)>;
// A drawing function of Items.h or Marks.h, for use as an icon.
using IconDraw = void (*)(Canvas&, float, float, float);

// Plain text, set smaller when wider than maxWidth (0: any width).
void Label(Canvas& c, const std::string& text, float cx, float cy, int size,
           Rgba colour = kPanelText, float maxWidth = 0);
// A round badge button filling the canvas, for a caption (exit) or a symbol (sound).
void RoundButton(Canvas& c, Rgba colour);
// A product card of the quiz shop: picture, name and price, in the box (x, y, w, h).
void ProductCard(Canvas& c, float x, float y, float w, float h, const std::string& name,
                 const std::string& price, const Icon& icon);
// A mall card filling the canvas: the picture on the left, name and price on the right.
void MallCard(Canvas& c, const std::string& name, const std::string& price, const Icon& icon);

}  // namespace assetgen
