/*
 * Draws the item pictures: bottle, clock, eraser, money bag and gift box. They are built from a
 * few overlapping shapes given as fractions of the box size s around (cx, cy), so they scale as a
 * whole apart from a minimum line width. Parts painted later cover the joints of earlier ones, so
 * the order of the calls is part of the drawing.
 */
#include "tools/assetgen/Items.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Cartoon.h"
#include "tools/assetgen/Marks.h"

namespace assetgen {

void DrawWaterBottle(Canvas& c, float cx, float cy, float s) {
    // The floor of 1.5 takes over below a size of about 33, where the scaled line would get too
    // thin.
    float line = std::max(1.5f, s * 0.045f);
    // The neck runs down to 0.06 s above the centre and the body starts at 0.12 s, so the two
    // overlap and share a single outline.
    Shape body = Union(RoundRect(cx - s * 0.26f, cy - s * 0.12f, s * 0.52f, s * 0.58f, s * 0.16f),
                       RoundRect(cx - s * 0.12f, cy - s * 0.30f, s * 0.24f, s * 0.24f, s * 0.05f));
    Toon(c, body, {Hex(0xff3a4a), line, s * 0.04f, true, 0.45f});
    // Cap, label heart and the water line.
    Toon(c, RoundRect(cx - s * 0.15f, cy - s * 0.46f, s * 0.30f, s * 0.17f, s * 0.05f),
         {Hex(0xffffff), line, 0, false, 0.5f});
    c.Fill(RoundRect(cx - s * 0.20f, cy + s * 0.04f, s * 0.40f, s * 0.26f, s * 0.06f),
           Hex(0xffffff, 0.9f));
    DrawHeart(c, cx, cy + s * 0.18f, s * 0.22f, true);
}

void DrawClock(Canvas& c, float cx, float cy, float s) {
    float r = s * 0.38f, line = std::max(1.5f, s * 0.045f);
    // Bells and legs first, the face on top.
    Toon(c, Circle(cx - r * 0.75f, cy - r * 0.80f, r * 0.34f),
         {Hex(0xff9b1f), line, 0, false, 0.45f});
    Toon(c, Circle(cx + r * 0.75f, cy - r * 0.80f, r * 0.34f),
         {Hex(0xff9b1f), line, 0, false, 0.45f});
    c.Fill(Capsule({cx - r * 0.6f, cy + r * 0.8f}, {cx - r * 0.8f, cy + r * 1.15f}, line),
           Hex(0x9a5a10));
    c.Fill(Capsule({cx + r * 0.6f, cy + r * 0.8f}, {cx + r * 0.8f, cy + r * 1.15f}, line),
           Hex(0x9a5a10));
    Toon(c, Circle(cx, cy + s * 0.02f, r), {Hex(0x33a4f0), line, s * 0.04f, true, 0.45f});
    c.Fill(Circle(cx, cy + s * 0.02f, r * 0.76f), Hex(0xffffff));
    // Steps of 3 out of 12 hours give four marks, at 0, 90, 180 and 270 degrees; i = 3 has sine 1
    // and lands at the bottom, since y grows downwards.
    for (int i = 0; i < 12; i += 3) {
        float a = i * 3.14159265f / 6;
        c.Fill(Circle(cx + std::cos(a) * r * 0.62f, cy + s * 0.02f + std::sin(a) * r * 0.62f,
                      line * 0.5f),
               Hex(0x33506a));
    }
    // The dial sits 0.02 s below the box centre, and the hands have to start from there to stay in
    // its middle.
    float ccy = cy + s * 0.02f;
    c.Fill(Capsule({cx, ccy}, {cx, ccy - r * 0.55f}, line * 0.6f), Hex(0x33506a));
    c.Fill(Capsule({cx, ccy}, {cx + r * 0.40f, ccy + r * 0.12f}, line * 0.6f), Hex(0xff3a4a));
    c.Fill(Circle(cx, ccy, line * 0.8f), Hex(0x33506a));
}

void DrawEraser(Canvas& c, float cx, float cy, float s) {
    // A tilted two-colour block eraser.
    auto rot = [&](float x, float y) {
        // Turns a point about the origin and moves it to the centre. With y downwards the negative
        // angle lifts the right end: (0.42 s, 0) lands about 0.38 s to the right and 0.18 s up.
        const float a = -0.45f, ca = std::cos(a), sa = std::sin(a);
        return Point{cx + x * ca - y * sa, cy + x * sa + y * ca};
    };
    float hw = s * 0.42f, hh = s * 0.20f;
    Shape whole = Polygon({rot(-hw, -hh), rot(hw, -hh), rot(hw, hh), rot(-hw, hh)});
    Shape sleeve =
        Polygon({rot(-hw * 0.15f, -hh), rot(hw, -hh), rot(hw, hh), rot(-hw * 0.15f, hh)});
    float line = std::max(1.5f, s * 0.045f);
    // Both fills have outline 0 and the strokes follow after them; otherwise the sleeve would
    // paint over part of the block's outline.
    Toon(c, Inflate(whole, -line), {Hex(0xff8fb1), 0, s * 0.05f, true});
    Toon(c, Inflate(sleeve, -line), {Hex(0x3fb5ff), 0, 0, true});
    c.Stroke(Inflate(sleeve, -line), line * 0.8f, Hex(0x1d5d8a));
    c.Stroke(Inflate(whole, -line), line, Hex(0x8a3050));
    // A few crumbs.
    c.Fill(Circle(cx - s * 0.38f, cy + s * 0.36f, s * 0.035f), Hex(0xff8fb1));
    c.Fill(Circle(cx - s * 0.28f, cy + s * 0.42f, s * 0.025f), Hex(0xff8fb1));
}

void DrawMoneyBag(Canvas& c, float cx, float cy, float s) {
    float line = std::max(1.5f, s * 0.045f);
    // The neck's lower edge lies inside the ellipse, whose top is 0.20 s above the centre, so the
    // union leaves no seam between neck and belly.
    Shape bag = Union(Ellipse(cx, cy + s * 0.12f, s * 0.36f, s * 0.32f),
                      Polygon({{cx - s * 0.14f, cy - s * 0.26f},
                               {cx + s * 0.14f, cy - s * 0.26f},
                               {cx + s * 0.24f, cy - s * 0.02f},
                               {cx - s * 0.24f, cy - s * 0.02f}}));
    Toon(c, bag, {Hex(0xc98b43), line, s * 0.04f, true, 0.45f});
    Toon(c,
         Union(Ellipse(cx - s * 0.10f, cy - s * 0.36f, s * 0.12f, s * 0.08f),
               Ellipse(cx + s * 0.10f, cy - s * 0.36f, s * 0.12f, s * 0.08f)),
         {Hex(0xc98b43), line, 0, false, 0.45f});
    // The band spans 0.30 s to 0.23 s above the centre and hides the joint where the ruffle meets
    // the top of the neck at 0.26 s.
    c.Fill(RoundRect(cx - s * 0.17f, cy - s * 0.30f, s * 0.34f, s * 0.07f, s * 0.03f),
           Hex(0xd94040));
    DrawCoin(c, cx, cy + s * 0.14f, s * 0.34f);
}

void DrawGiftBox(Canvas& c, float cx, float cy, float s) {
    float line = std::max(1.5f, s * 0.045f);
    Toon(c, RoundRect(cx - s * 0.36f, cy - s * 0.06f, s * 0.72f, s * 0.48f, s * 0.06f),
         {Hex(0x8a5cf0), line, s * 0.04f, true, 0.45f});
    Toon(c, RoundRect(cx - s * 0.42f, cy - s * 0.18f, s * 0.84f, s * 0.16f, s * 0.05f),
         {Hex(0x9d74ff), line, 0, true, 0.45f});
    // Painted after box and lid, the ribbon runs across both, from the lid's top edge to the
    // bottom of the box.
    c.Fill(RoundRect(cx - s * 0.07f, cy - s * 0.18f, s * 0.14f, s * 0.60f, 0), Hex(0xffd21f));
    Shape bow = Union(Ellipse(cx - s * 0.14f, cy - s * 0.27f, s * 0.14f, s * 0.09f),
                      Ellipse(cx + s * 0.14f, cy - s * 0.27f, s * 0.14f, s * 0.09f));
    Toon(c, bow, {Hex(0xffd21f), line, 0, false, 0.45f});
    // The two loops just touch at the middle, and the knot covers that point.
    c.Fill(Circle(cx, cy - s * 0.24f, s * 0.06f), Hex(0xf0a800));
}

}  // namespace assetgen
