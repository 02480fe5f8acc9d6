/*
 * Paints framed pieces as layers from back to front, so the order of the calls decides what covers
 * what. Each piece starts from one outline and derives its border, trim and shading from it with
 * Inflate, Offset or Intersect. DrawButton and DrawPlate both end in DrawButtonAt, so a change
 * there alters buttons and title plates alike.
 */
#include "tools/assetgen/Widgets.h"

#include <algorithm>

#include "tools/assetgen/Cartoon.h"

namespace assetgen {
namespace {

struct PanelColours {
    Rgba border, fillTop, fillBottom, inner;
};

PanelColours ColoursOf(PanelStyle style) {
    switch (style) {
        case PanelStyle::Sky:
            return {Hex(0x2f8fd8), Hex(0xf4fbff), Hex(0xcdeaff), Hex(0x8fcaf5)};
        case PanelStyle::Dusk:
            return {Hex(0x6a4fa0), Hex(0xf6f0ff), Hex(0xddd0f5), Hex(0xb9a6e0)};
        case PanelStyle::Night:
            return {Hex(0xe38b2c), Hex(0x123a5e), Hex(0x0b2846), Hex(0x3f79b0)};
        case PanelStyle::Cream:
        // Sharing the default with Cream gives a value outside the enum a full set of colours too.
        default:
            return {Hex(0xe38b2c), Hex(0xfffaea), Hex(0xffe9b8), Hex(0xf5c77e)};
    }
}

}  // namespace

void DrawPanel(Canvas& c, float x, float y, float w, float h, PanelStyle style) {
    PanelColours k = ColoursOf(style);
    float r = std::min(26.0f, std::min(w, h) * 0.18f);
    // Border and corner follow the shorter side within limits: at 300 × 200 the border would be 9
    // and is held to 8, the corner 36 and is held to 26.
    float border = std::clamp(std::min(w, h) * 0.045f, 3.0f, 8.0f);
    // Leaves 5 pixels free at the bottom, where the shadow, moved down by 4, shows.
    Shape outer = RoundRect(x + 2, y + 1, w - 4, h - 6, r);
    c.Soft(Offset(outer, 0, 4), 2.5f, Hex(0x000000, 0.3f));
    c.Fill(outer, VerticalGradient(Shade(k.border, 0.25f), y, Shade(k.border, -0.15f), y + h));
    Shape inner = Inflate(outer, -border);
    c.Fill(inner, VerticalGradient(k.fillTop, y, k.fillBottom, y + h));
    c.Stroke(Inflate(inner, -border * 0.6f), std::max(1.5f, border * 0.3f),
             WithAlpha(k.inner, 0.8f));
    c.Stroke(Inflate(outer, -1), 2, Shade(k.border, -0.45f));
}

void DrawButtonAt(Canvas& c, float x, float y, float w, float h, Rgba colour,
                  const std::string& caption, int captionSize) {
    float line = std::clamp(h * 0.06f, 2.0f, 4.0f);
    Shape pill = RoundRect(x + 1, y + 1, w - 2, h - 5, (h - 5) * 0.45f);
    Toon(c, pill, {colour, line, 3, true, 0.45f});
    if (!caption.empty()) {
        // A size of zero or less means automatic: a button 50 high gets 24.
        int size = captionSize > 0 ? captionSize : int(h * 0.48f);
        Caption(c, caption, x + w / 2, y + (h - 4) / 2, size, Shade(colour, -0.55f), w - 16);
    }
}

void DrawButton(Canvas& c, Rgba colour, const std::string& caption, int captionSize) {
    DrawButtonAt(c, 0, 0, float(c.width()), float(c.height()), colour, caption, captionSize);
}

void DrawPlate(Canvas& c, float cx, float cy, float w, float h, Rgba colour,
               const std::string& title, int size) {
    // Ribbon tails behind a rounded plate.
    float tail = h * 0.35f;
    // The side factor mirrors one set of points. With w = 200 and h = 40 the tails start 86 from
    // the centre, hidden under a plate box that ends at 91.6, and their tips reach 102.8, slightly
    // beyond w / 2.
    for (float side : {-1.0f, 1.0f}) {
        float ex = cx + side * (w / 2 + tail * 0.2f);
        Shape t = Polygon({{cx + side * (w / 2 - tail), cy - h * 0.25f},
                           {ex, cy - h * 0.25f},
                           {ex - side * tail * 0.6f, cy + h * 0.12f},
                           {ex, cy + h * 0.45f},
                           {cx + side * (w / 2 - tail), cy + h * 0.45f}});
        c.Fill(t, Shade(colour, -0.25f));
        c.Stroke(t, 2, Shade(colour, -0.5f));
    }
    DrawButtonAt(c, cx - w / 2 + tail * 0.6f, cy - h / 2, w - tail * 1.2f, h, colour, title, size);
}

void DrawSlot(Canvas& c, float x, float y, float w, float h, Rgba colour) {
    Shape slot = RoundRect(x, y, w, h, h / 2);
    c.Fill(slot, VerticalGradient(Shade(colour, -0.2f), y, Shade(colour, 0.15f), y + h));
    c.Stroke(Inflate(slot, -1), 2, Shade(colour, -0.45f));
    // Intersecting with the slot keeps the shadow strip inside the rounded ends.
    c.Fill(Intersect(slot, RoundRect(x, y, w, h * 0.3f, 0)), Hex(0x000000, 0.12f));
}

}  // namespace assetgen
