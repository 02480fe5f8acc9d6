// A picture being drawn: a float RGBA pixel buffer with anti-aliased painting of shapes,
// soft shadows, text in the game's font, and PNG output. Owns its pixels and its fonts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Color.h"
#include "tools/assetgen/Shape.h"

typedef struct _TTF_Font TTF_Font;

namespace assetgen {

// The colour of a painted pixel, by position (solid colours and gradients).
using Paint = std::function<Rgba(float x, float y)>;
Paint Solid(Rgba c);
Paint VerticalGradient(Rgba top, float y0, Rgba bottom, float y1);
Paint RadialGradient(Rgba inner, Rgba outer, float cx, float cy, float r);

struct TextStyle {
    int size = 24;
    Rgba fill = Hex(0xffffff);
    Rgba outline = Hex(0x000000, 0);  // transparent: no outline
    int outlineWidth = 0;
    float maxWidth = 0;  // > 0: the text is set smaller until it fits
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Rgba colour) { Fill(shape, Solid(colour)); }
    // A band of the given width centred on the shape's edge.
    void Stroke(const Shape& shape, float lineWidth, Rgba colour);
    // A blurred copy of the shape: shadows and glows.
    void Soft(const Shape& shape, float blur, Rgba colour);
    // Text centred on (cx, cy) in the font that the game maps its text font to.
    void Text(const std::string& utf8, float cx, float cy, const TextStyle& style);

    bool SavePng(const std::string& path) const;

    // The font file used for all text; set once before drawing.
    static void SetFontFile(const std::string& path);

private:
    void Cover(const Box& bounds, const std::function<float(float, float)>& coverage,
               const Paint& paint);
    void Blend(int x, int y, Rgba c, float coverage);
    TTF_Font* FontOfSize(int size);

    int width_, height_;
    std::vector<Rgba> pixels_;  // premultiplied alpha
    std::map<int, TTF_Font*> fonts_;
    static std::string fontFile_;
};

}  // namespace assetgen
