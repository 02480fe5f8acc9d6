/*
 * Paints avatar badges of size s in layers from back to front, so a later shape covers the earlier
 * ones. Both heads start from the same disc and white ring; DrawHead then adds hair, face, cap and
 * features, measured from the face centre (cx, fy) and its radius fr, while DrawUnknownHead adds a
 * flat silhouette. Vertical offsets grow downwards.
 */
#include "tools/assetgen/Heads.h"

#include <algorithm>
#include <vector>

#include "tools/assetgen/Cartoon.h"

namespace assetgen {

void DrawHead(Canvas& c, float cx, float cy, float s, bool boy) {
    // Gives 2.8 at s 80; below about s 43 the floor of 1.5 takes over, so small heads keep a
    // visible outline.
    float line = std::max(1.5f, s * 0.035f);
    Rgba badge = boy ? Hex(0x6cc6ff) : Hex(0xff9ccf);
    Toon(c, Circle(cx, cy, s * 0.46f), {badge, line * 1.4f, s * 0.03f, true, 0.35f});
    c.Stroke(Circle(cx, cy, s * 0.40f), line, Hex(0xffffff, 0.85f));

    Rgba hair = boy ? Hex(0x5a3a1e) : Hex(0x8a4a22);
    Rgba skin = Hex(0xffd9b5);
    float fy = cy + s * 0.05f, fr = s * 0.25f;
    Shape face = Circle(cx, fy, fr);
    if (!boy) {
        // Long hair behind the face, and two bunches.
        c.Fill(RoundRect(cx - fr * 1.15f, fy - fr * 0.9f, fr * 2.3f, fr * 2.0f, fr * 0.8f), hair);
        c.Fill(Circle(cx - fr * 1.25f, fy + fr * 0.2f, fr * 0.38f), hair);
        c.Fill(Circle(cx + fr * 1.25f, fy + fr * 0.2f, fr * 0.38f), hair);
    }
    // The ears join the face in one shape, so the outline runs round the whole instead of across
    // each ear.
    Toon(c, Union(face, Union(Circle(cx - fr, fy, fr * 0.2f), Circle(cx + fr, fy, fr * 0.2f))),
         {skin, line, 0, false, 0.45f});
    // Hair on top of the head, cut off at the forehead.
    Shape cap = Intersect(Circle(cx, fy - fr * 0.05f, fr * 1.08f),
                          RoundRect(cx - fr * 1.2f, fy - fr * 1.3f, fr * 2.4f, fr * 0.85f, 0));
    if (boy) {
        // A fringe of short bangs over the forehead and a tuft on the crown.
        std::vector<Shape> parts{cap};
        // The bangs are centred at -0.75, -0.25, 0.25 and 0.75 fr. Each is 0.56 fr wide at a step
        // of 0.5, so neighbours overlap, and their tops sit 0.05 fr inside the cap, whose lower
        // edge is at fy - 0.45 fr.
        for (int i = 0; i < 4; ++i) {
            float bx = cx - fr * 0.75f + i * fr * 0.5f;
            parts.push_back(Polygon({{bx - fr * 0.28f, fy - fr * 0.5f},
                                     {bx + fr * 0.28f, fy - fr * 0.5f},
                                     {bx + fr * 0.05f, fy - fr * 0.18f}}));
        }
        parts.push_back(Polygon({{cx - fr * 0.2f, fy - fr * 1.0f},
                                 {cx + fr * 0.25f, fy - fr * 1.38f},
                                 {cx + fr * 0.3f, fy - fr * 0.95f}}));
        cap = SmoothUnion(parts, fr * 0.08f);
    } else {
        cap = Union(cap, Circle(cx - fr * 0.45f, fy - fr * 0.55f, fr * 0.42f));
    }
    Toon(c, cap, {hair, line, 0, true, 0.4f});
    if (!boy) {
        // A bow on the side.
        Shape bow = Union(Polygon({{cx + fr * 0.55f, fy - fr * 0.95f},
                                   {cx + fr * 1.05f, fy - fr * 1.25f},
                                   {cx + fr * 1.0f, fy - fr * 0.65f}}),
                          Polygon({{cx + fr * 0.55f, fy - fr * 0.95f},
                                   {cx + fr * 0.2f, fy - fr * 1.35f},
                                   {cx + fr * 0.15f, fy - fr * 0.75f}}));
        Toon(c, bow, {Hex(0xff4f8a), line * 0.8f, 0, false, 0.4f});
    }
    // Eyes with a sparkle, cheeks and a smile.
    Rgba ink = Hex(0x3a2616);
    for (float side : {-1.0f, 1.0f}) {
        float ex = cx + side * fr * 0.38f, ey = fy + fr * 0.05f;
        c.Fill(Ellipse(ex, ey, fr * 0.12f, fr * 0.17f), ink);
        // The offset is not multiplied by side: both sparkles sit up and to the right, as from one
        // light.
        c.Fill(Circle(ex + fr * 0.04f, ey - fr * 0.06f, fr * 0.05f), Hex(0xffffff));
        c.Fill(Ellipse(cx + side * fr * 0.62f, fy + fr * 0.38f, fr * 0.16f, fr * 0.09f),
               Hex(0xff7a8a, 0.55f));
    }
    c.Fill(Arc(cx, fy + fr * 0.22f, fr * 0.34f, 210, 330, std::max(1.2f, fr * 0.1f)),
           Hex(0xb0403a));
}

void DrawUnknownHead(Canvas& c, float cx, float cy, float s) {
    float line = std::max(1.5f, s * 0.035f);
    Toon(c, Circle(cx, cy, s * 0.46f), {Hex(0xc9d3da), line * 1.4f, s * 0.03f, true, 0.35f});
    c.Stroke(Circle(cx, cy, s * 0.40f), line, Hex(0xffffff, 0.85f));
    // A plain silhouette: a round head over the shoulders, clipped by the badge.
    Rgba shade = Hex(0x7d8b96);
    // The head ends at cy + 0.08 s and the shoulders begin at cy + 0.14 s, so a strip of badge
    // parts them. Without the Intersect the shoulder ellipse would reach 0.54 s, past the ring at
    // 0.40 s.
    c.Fill(Circle(cx, cy - s * 0.08f, s * 0.16f), shade);
    c.Fill(Intersect(Circle(cx, cy, s * 0.40f), Ellipse(cx, cy + s * 0.34f, s * 0.28f, s * 0.20f)),
           shade);
}

}  // namespace assetgen
