/*
 * Builds outlines as pairs of a signed distance function and a bounding box, and combines such
 * pairs into new ones. The makers capture their measurements by value and the combining functions
 * copy their operands' distance functions, so a finished shape still works after the shapes it
 * came from are gone. A distance query on a combined shape calls down through the nested
 * functions; no state is shared between shapes.
 */
#include "tools/assetgen/Shape.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;

Box Grow(Box b, float by) {
    return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}

Box Join(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

}  // namespace

Shape Circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return Length(x - cx, y - cy) - r; },
            {cx - r, cy - r, cx + r, cy + r}};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    // Scaled circle distance: exact enough near the edge for one-pixel smoothing.
    float m = std::min(rx, ry);
    // Exact on the short axis, too small on the long one: with radii 40 and 20, a point 60 to the
    // right gives (1.5 - 1) * 20 = 10 instead of 20. Both radii divide, so neither may be zero.
    return {[=](float x, float y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1.0f) * m; },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape RoundRect(float x, float y, float w, float h, float radius) {
    float cx = x + w / 2, cy = y + h / 2;
    // A corner can't exceed half the shorter side: 100 × 40 with radius 30 gets 20, leaving a core
    // of half-size 30 × 0.
    float r = std::min(radius, std::min(w, h) / 2);
    float hx = w / 2 - r, hy = h / 2 - r;
    return {[=](float px, float py) {
                float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
                float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
                // The first term counts only outside the core, the second only inside it, where it
                // is the negative depth to the nearest side.
                return outside + std::min(std::max(qx, qy), 0.0f) - r;
            },
            {x, y, x + w, y + h}};
}

Shape Capsule(Point a, Point b, float r) {
    return {
        [=](float x, float y) {
            float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
            float len2 = bx * bx + by * by;
            // The nearest point's place along the segment, held to 0..1 so that the ends come out
            // round. When a and b coincide it stays 0 and the capsule is a circle.
            float h = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
            return Length(px - bx * h, py - by * h) - r;
        },
        Grow({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, r)};
}

// Needs at least one point, and neighbouring points must differ because each edge's squared length
// is a divisor.
Shape Polygon(std::vector<Point> v) {
    Box box{v[0].x, v[0].y, v[0].x, v[0].y};
    for (const Point& p : v) box = Join(box, {p.x, p.y, p.x, p.y});
    return {[v](float x, float y) {
                float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
                float sign = 1;
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                    float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                    float wx = x - v[i].x, wy = y - v[i].y;
                    float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                    float bx = wx - ex * h, by = wy - ey * h;
                    d = std::min(d, bx * bx + by * by);
                    bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
                    // Each edge that a sideways ray from the point crosses flips the sign, so an
                    // odd number of crossings means inside. Using >= at one end and < at the other
                    // counts a shared corner once.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
                }
                return sign * std::sqrt(d);
            },
            box};
}

Shape Arc(float cx, float cy, float r, float fromDeg, float toDeg, float thickness) {
    float a0 = fromDeg * kPi / 180, a1 = toDeg * kPi / 180;
    float half = thickness / 2;
    Point p0{cx + r * std::cos(a0), cy - r * std::sin(a0)};
    Point p1{cx + r * std::cos(a1), cy - r * std::sin(a1)};
    return {[=](float x, float y) {
                // The y difference is reversed to make angles grow counter-clockwise. The loops
                // then bring the angle into the turn starting at a0, so toDeg must not be below
                // fromDeg: a band through the right side is written 300 to 420, not 300 to 60.
                float ang = std::atan2(cy - y, x - cx);
                while (ang < a0) ang += 2 * kPi;
                while (ang > a0 + 2 * kPi) ang -= 2 * kPi;
                if (ang <= a1) return std::fabs(Length(x - cx, y - cy) - r) - half;
                // Beyond the band the nearer end point decides, which gives round ends.
                return std::min(Length(x - p0.x, y - p0.y), Length(x - p1.x, y - p1.y)) - half;
            },
            Grow({cx - r, cy - r, cx + r, cy + r}, half)};
}

Shape Union(const Shape& a, const Shape& b) {
    auto da = a.distance, db = b.distance;
    return {[=](float x, float y) { return std::min(da(x, y), db(x, y)); },
            Join(a.bounds, b.bounds)};
}

Shape Union(const std::vector<Shape>& parts) {
    Shape s = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) s = Union(s, parts[i]);
    return s;
}

// Parts are folded in from left to right; the list must not be empty and k must be above zero.
Shape SmoothUnion(const std::vector<Shape>& parts, float k) {
    Shape s = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        auto da = s.distance, db = parts[i].distance;
        s = {[=](float x, float y) {
                 float a = da(x, y), b = db(x, y);
                 // Blends only where the two distances differ by less than k. Where they are equal
                 // h is 1 and the result drops by k / 4, so k = 8 fills the crease by 2 pixels.
                 float h = std::max(k - std::fabs(a - b), 0.0f) / k;
                 return std::min(a, b) - h * h * k / 4;
             },
             Join(s.bounds, parts[i].bounds)};
    }
    return s;
}

Shape Subtract(const Shape& a, const Shape& cut) {
    auto da = a.distance, dc = cut.distance;
    // Negating the cut's distance turns its outside into its inside. Cutting can't enlarge a, so
    // its box still holds.
    return {[=](float x, float y) { return std::max(da(x, y), -dc(x, y)); }, a.bounds};
}

Shape Intersect(const Shape& a, const Shape& b) {
    auto da = a.distance, db = b.distance;
    Box box{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
            std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {[=](float x, float y) { return std::max(da(x, y), db(x, y)); }, box};
}

Shape Offset(const Shape& s, float dx, float dy) {
    auto d = s.distance;
    const Box& b = s.bounds;
    return {[=](float x, float y) { return d(x - dx, y - dy); },
            {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}};
}

Shape Inflate(const Shape& s, float by) {
    auto d = s.distance;
    // Lowering every distance moves the zero line outwards. A negative amount keeps the old box,
    // which is larger than needed but still covers the shape.
    return {[=](float x, float y) { return d(x, y) - by; }, Grow(s.bounds, std::max(by, 0.0f))};
}

Shape StarShape(float cx, float cy, float outer, float inner, int points, float rotDeg) {
    std::vector<Point> v;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, so five points give ten corners 36 degrees apart. As
        // y grows downwards, -90 puts the first tip at the top.
        float a = (rotDeg + i * 180.0f / points) * kPi / 180;
        float r = (i % 2 == 0) ? outer : inner;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(v);
}

Shape HeartShape(float cx, float cy, float size) {
    // At size 100 the lobes have radius 27 and reach 39 above the centre, while the tip lies 45
    // below it.
    float r = size * 0.27f;
    Shape left = Circle(cx - r * 0.95f, cy - size * 0.12f, r);
    Shape right = Circle(cx + r * 0.95f, cy - size * 0.12f, r);
    Shape tip = Polygon({{cx - r * 1.85f, cy - size * 0.02f},
                         {cx + r * 1.85f, cy - size * 0.02f},
                         {cx, cy + size * 0.45f}});
    return SmoothUnion({left, right, tip}, size * 0.08f);
}

Shape CloudShape(float x, float y, float w, float h) {
    // Five puffs over a rounded base: a classic cartoon cloud.
    float base = h * 0.42f;
    // Puff centres follow both w and h but radii only h, so a wider box spreads the puffs apart
    // instead of stretching them.
    std::vector<Shape> parts{
        RoundRect(x + w * 0.06f, y + h - base - 1, w * 0.88f, base, base / 2),
        Circle(x + w * 0.24f, y + h * 0.58f, h * 0.30f),
        Circle(x + w * 0.42f, y + h * 0.38f, h * 0.36f),
        Circle(x + w * 0.62f, y + h * 0.36f, h * 0.33f),
        Circle(x + w * 0.78f, y + h * 0.56f, h * 0.28f),
    };
    return SmoothUnion(parts, std::max(4.0f, h * 0.12f));
}

Shape TextCloudShape(float x, float y, float w, float h) {
    // At a height of 100 the body starts at 30 and the puffs peak at 6, 1 and 6.
    std::vector<Shape> parts{
        RoundRect(x + w * 0.02f, y + h * 0.30f, w * 0.96f, h * 0.70f - 1, h * 0.26f),
        Circle(x + w * 0.28f, y + h * 0.36f, h * 0.30f),
        Circle(x + w * 0.50f, y + h * 0.34f, h * 0.33f),
        Circle(x + w * 0.72f, y + h * 0.36f, h * 0.30f),
    };
    return SmoothUnion(parts, std::max(4.0f, h * 0.12f));
}

}  // namespace assetgen
