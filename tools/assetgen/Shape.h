// Shapes as signed distance fields: negative inside, positive outside, in pixels.
// Every shape carries a bounding box so that painting visits only the pixels it can touch.
#pragma once

#include <functional>
#include <vector>

namespace assetgen {

struct Point {
    float x = 0, y = 0;
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
    std::function<float(float, float)> distance;
    Box bounds;
};

// Picture coordinates: origin at the top-left pixel corner, y growing downwards.
Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundRect(float x, float y, float w, float h, float radius);
Shape Capsule(Point a, Point b, float r);
Shape Polygon(std::vector<Point> points);
// A band of the given thickness along the circle (cx, cy, r) from one angle to another, in
// degrees counter-clockwise on screen (0 = right, 90 = up).
Shape Arc(float cx, float cy, float r, float fromDeg, float toDeg, float thickness);

Shape Union(const Shape& a, const Shape& b);
Shape Union(const std::vector<Shape>& parts);
// A union whose joins are rounded over a width k: no creases inside the shape either.
Shape SmoothUnion(const std::vector<Shape>& parts, float k);
Shape Subtract(const Shape& a, const Shape& cut);
Shape Intersect(const Shape& a, const Shape& b);
Shape Offset(const Shape& s, float dx, float dy);
// Grows (positive) or shrinks (negative) a shape by a distance.
Shape Inflate(const Shape& s, float by);

// Common outlines.
Shape StarShape(float cx, float cy, float outer, float inner, int points, float rotDeg = -90);
Shape HeartShape(float cx, float cy, float size);
// A cartoon cloud filling roughly the box (x, y, w, h), flat-ish at the bottom.
Shape CloudShape(float x, float y, float w, float h);
// A fuller cloud for a text to sit on: a tall body and three low puffs, so that one line
// finds room on the body and two lines between the puffs.
Shape TextCloudShape(float x, float y, float w, float h);

}  // namespace assetgen
