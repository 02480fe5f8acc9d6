/*
 * Builds small symbols from Shape primitives and paints them back to front, mostly through Toon.
 * Apart from the clouds, which take a box by its top left corner, sizes are fractions of s around
 * (cx, cy), with lower limits on many stroke widths so that tiny symbols keep their lines. Parts
 * that should share one outline are joined with Union first; parts painted separately rely on the
 * order of the calls to hide their joints.
 */
#include "tools/assetgen/Marks.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Cartoon.h"

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;

// Both cloud kinds end here and differ only in the shape passed in. The shadow falls 3 px down
// whatever the cloud's size, so the canvas needs space below y + h.
void DrawCloudOf(Canvas& c, const Shape& cloud, float y, float h, Rgba tint, float outline) {
    c.Soft(Offset(cloud, 0, 3), 2, Hex(0x2060a0, 0.30f));
    c.Fill(cloud, VerticalGradient(Hex(0xffffff), y, tint, y + h));
    // Stroke centres its band on the edge, so the shape is first shrunk by half the width: an
    // outline of 3 then covers 0 to 3 px inside the cloud and adds nothing to its size.
    if (outline > 0) c.Stroke(Inflate(cloud, -outline / 2), outline, Shade(tint, -0.35f));
}

}  // namespace

void DrawCloud(Canvas& c, float x, float y, float w, float h, Rgba tint, float outline) {
    DrawCloudOf(c, CloudShape(x, y, w, h), y, h, tint, outline);
}

void DrawTextCloud(Canvas& c, float x, float y, float w, float h, Rgba tint, float outline) {
    DrawCloudOf(c, TextCloudShape(x, y, w, h), y, h, tint, outline);
}

void DrawSun(Canvas& c, float cx, float cy, float s, bool lit) {
    Rgba body = lit ? Hex(0xffc82e) : Hex(0xc9ccd3);
    Rgba ray = lit ? Hex(0xffa020) : Hex(0xaeb2bb);
    float r = s * 0.30f;
    if (lit) c.Soft(Circle(cx, cy, s * 0.46f), s * 0.06f, Hex(0xfff2a0, 0.55f));
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        float ca = std::cos(a), sa = std::sin(a);
        // The tip is at 0.47 s and the base corners at 0.315 s, 0.33 rad to either side. The
        // middle of the base is then 0.298 s from the centre, just under the disc of 0.30 s
        // painted after the rays, so no gap shows.
        Shape tri =
            Polygon({{cx + ca * s * 0.47f, cy + sa * s * 0.47f},
                     {cx + std::cos(a + 0.33f) * r * 1.05f, cy + std::sin(a + 0.33f) * r * 1.05f},
                     {cx + std::cos(a - 0.33f) * r * 1.05f, cy + std::sin(a - 0.33f) * r * 1.05f}});
        c.Fill(tri, ray);
    }
    Toon(c, Circle(cx, cy, r), {body, std::max(1.5f, s * 0.04f), 0, true, 0.3f});
    // A friendly face.
    Rgba ink = lit ? Hex(0x8a4b08) : Hex(0x70747c);
    c.Fill(Ellipse(cx - r * 0.35f, cy - r * 0.15f, r * 0.09f, r * 0.14f), ink);
    c.Fill(Ellipse(cx + r * 0.35f, cy - r * 0.15f, r * 0.09f, r * 0.14f), ink);
    c.Fill(Arc(cx, cy + r * 0.02f, r * 0.45f, 200, 340, std::max(1.2f, r * 0.09f)), ink);
    if (lit) {
        c.Fill(Ellipse(cx - r * 0.6f, cy + r * 0.25f, r * 0.16f, r * 0.1f), Hex(0xff7a5a, 0.6f));
        c.Fill(Ellipse(cx + r * 0.6f, cy + r * 0.25f, r * 0.16f, r * 0.1f), Hex(0xff7a5a, 0.6f));
    }
}

void DrawHeart(Canvas& c, float cx, float cy, float s, bool red) {
    Rgba base = red ? Hex(0xff3b5c) : Hex(0x6d6470);
    Toon(c, HeartShape(cx, cy, s), {base, std::max(1.5f, s * 0.07f), s * 0.05f, true, 0.4f});
}

void DrawStar(Canvas& c, float cx, float cy, float s, Rgba colour) {
    // With a point upwards, a five-pointed star reaches its full radius above the centre but only
    // 0.81 of it below. Moving it down by 0.04 s balances that: 0.46 s above against 0.445 s
    // below.
    Shape star = StarShape(cx, cy + s * 0.04f, s * 0.5f, s * 0.22f, 5);
    Toon(c, Inflate(star, -s * 0.02f), {colour, std::max(1.5f, s * 0.05f), s * 0.04f, true, 0.4f});
}

void DrawCoin(Canvas& c, float cx, float cy, float s) {
    float r = s * 0.46f;
    c.Soft(Circle(cx, cy + s * 0.04f, r), 1.5f, Hex(0x000000, 0.3f));
    c.Fill(Circle(cx, cy, r), Hex(0xd98a00));
    // The face is smaller than the dark disc and sits 0.03 s higher, so about 0.067 s of rim shows
    // below it and 0.007 s above, which reads as thickness.
    Toon(c, Circle(cx, cy - s * 0.03f, r * 0.92f),
         {Hex(0xffcf2a), std::max(1.2f, s * 0.04f), 0, true, 0.35f});
    c.Stroke(Circle(cx, cy - s * 0.03f, r * 0.66f), std::max(1.0f, s * 0.035f), Hex(0xe39a00));
    Caption(c, "$", cx, cy - s * 0.03f, int(s * 0.55f), Hex(0xb86e00), 0, Hex(0xfff3b0));
}

void DrawTick(Canvas& c, float cx, float cy, float s, Rgba colour) {
    float w = s * 0.16f;
    // The two strokes share the corner point (cx - 0.08 s, cy + 0.28 s), so the union is one bent
    // line.
    Shape tick =
        Union(Capsule({cx - s * 0.32f, cy + s * 0.02f}, {cx - s * 0.08f, cy + s * 0.28f}, w),
              Capsule({cx - s * 0.08f, cy + s * 0.28f}, {cx + s * 0.36f, cy - s * 0.30f}, w));
    Toon(c, tick, {colour, std::max(1.5f, s * 0.05f), s * 0.04f, false, 0.4f});
}

void DrawCross(Canvas& c, float cx, float cy, float s, Rgba colour) {
    float w = s * 0.14f, d = s * 0.30f;
    Shape cross = Union(Capsule({cx - d, cy - d}, {cx + d, cy + d}, w),
                        Capsule({cx + d, cy - d}, {cx - d, cy + d}, w));
    Toon(c, cross, {colour, std::max(1.5f, s * 0.05f), s * 0.04f, false, 0.4f});
}

void DrawBolt(Canvas& c, float cx, float cy, float s) {
    Shape bolt = Polygon({{cx + s * 0.10f, cy - s * 0.48f},
                          {cx - s * 0.30f, cy + s * 0.06f},
                          {cx - s * 0.02f, cy + s * 0.06f},
                          {cx - s * 0.12f, cy + s * 0.48f},
                          {cx + s * 0.30f, cy - s * 0.10f},
                          {cx + s * 0.02f, cy - s * 0.10f}});
    Toon(c, bolt, {Hex(0xffd21f), std::max(1.5f, s * 0.05f), s * 0.04f, true, 0.5f});
}

void DrawSpeaker(Canvas& c, float cx, float cy, float s, Rgba colour) {
    // The cone starts 0.04 s inside the box, so no seam shows between them.
    Shape body = Union(RoundRect(cx - s * 0.36f, cy - s * 0.14f, s * 0.18f, s * 0.28f, s * 0.03f),
                       Polygon({{cx - s * 0.22f, cy - s * 0.14f},
                                {cx + s * 0.02f, cy - s * 0.34f},
                                {cx + s * 0.02f, cy + s * 0.34f},
                                {cx - s * 0.22f, cy + s * 0.14f}}));
    c.Fill(body, colour);
    float t = std::max(1.5f, s * 0.06f);
    c.Fill(Arc(cx + s * 0.04f, cy, s * 0.16f, -45, 45, t), colour);
    c.Fill(Arc(cx + s * 0.04f, cy, s * 0.30f, -45, 45, t), colour);
}

void DrawHand(Canvas& c, float cx, float cy, float s) {
    // A pointing hand, the index finger up and to the left.
    Rgba skin = Hex(0xffd7b0);
    Shape palm = RoundRect(cx - s * 0.14f, cy - s * 0.02f, s * 0.40f, s * 0.40f, s * 0.12f);
    Shape finger =
        Capsule({cx - s * 0.06f, cy + s * 0.04f}, {cx - s * 0.30f, cy - s * 0.38f}, s * 0.085f);
    Shape thumb =
        Capsule({cx - s * 0.12f, cy + s * 0.22f}, {cx - s * 0.26f, cy + s * 0.10f}, s * 0.07f);
    Shape hand = Union({palm, finger, thumb});
    Toon(c, hand, {skin, std::max(2.0f, s * 0.05f), s * 0.04f, true, 0.55f});
    float t = std::max(1.0f, s * 0.025f);
    for (int i = 0; i < 2; ++i) {
        float y = cy + s * (0.10f + i * 0.10f);
        c.Fill(Capsule({cx + s * 0.02f, y}, {cx + s * 0.18f, y}, t), Hex(0xc98a60));
    }
}

void DrawSpinner(Canvas& c, float cx, float cy, float s) {
    // Twelve dots fading round the circle: turned by the game, it reads as "working".
    for (int i = 0; i < 12; ++i) {
        float a = i * kPi / 6;
        float px = cx + std::cos(a) * s * 0.38f, py = cy + std::sin(a) * s * 0.38f;
        // Runs from 0.25 at dot 0 to 1 at dot 11; 0.75f makes the product a float, so the division
        // by 11 does not truncate.
        float alpha = 0.25f + 0.75f * i / 11.0f;
        c.Soft(Circle(px, py + 1, s * 0.075f), 1.0f, Hex(0x000000, 0.25f * alpha));
        // This coat is opaque; the fading comes from the blue coat over it, 0.225 strong at dot 0
        // and 0.9 at dot 11.
        c.Fill(Circle(px, py, s * 0.075f), Mix(Hex(0xbfe6ff), Hex(0xffffff), i / 11.0f));
        c.Fill(Circle(px, py, s * 0.075f), Hex(0x30b5ee, alpha * 0.9f));
    }
}

}  // namespace assetgen
