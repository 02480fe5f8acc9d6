/*
 * Paints shapes and text into a float pixel buffer and writes it out as PNG. Fill, Stroke and Soft
 * turn a shape's distance function (negative inside) into a coverage from 0 to 1, Cover runs that
 * over the pixels near the shape, and Blend lays the paint over what is there, so the order of
 * calls is the order of layers. Text reaches the same Blend through SDL_ttf glyph bitmaps. Colours
 * come in with straight alpha, are stored premultiplied and are divided back on saving.
 */
#include "tools/assetgen/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

std::string Canvas::fontFile_;

Paint Solid(Rgba c) {
    return [c](float, float) { return c; };
}

Paint VerticalGradient(Rgba top, float y0, Rgba bottom, float y1) {
    return [=](float, float y) {
        return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f));
    };
}

Paint RadialGradient(Rgba inner, Rgba outer, float cx, float cy, float r) {
    return [=](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        return Mix(inner, outer, std::clamp(d, 0.f, 1.f));
    };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, Rgba{0, 0, 0, 0}) {}

Canvas::~Canvas() {
    for (auto& f : fonts_) TTF_CloseFont(f.second);
}

// The path is shared by all canvases; sizes that a canvas has already opened stay on the earlier
// file.
void Canvas::SetFontFile(const std::string& path) {
    fontFile_ = path;
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    // Half-transparent white over opaque black: a is 0.5, so red becomes 0.5 + 0 and alpha 0.5 +
    // 0.5 = 1. There is no bounds check here; Cover and Text clip first.
    float a = c.a * coverage;
    if (a <= 0) return;
    Rgba& d = pixels_[size_t(y) * width_ + x];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Canvas::Cover(const Box& b, const std::function<float(float, float)>& coverage,
                   const Paint& paint) {
    // Two extra pixels make room for the smoothed edge, and clipping to the canvas lets shapes
    // hang over its border.
    int x0 = std::max(0, int(std::floor(b.x0)) - 2), y0 = std::max(0, int(std::floor(b.y0)) - 2);
    int x1 = std::min(width_, int(std::ceil(b.x1)) + 2);
    int y1 = std::min(height_, int(std::ceil(b.y1)) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float c = coverage(px, py);
            if (c > 0) Blend(x, y, paint(px, py), std::min(c, 1.0f));
        }
    }
}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
    // A pixel centre on the edge (distance 0) is half covered, 0.5 inside is full and 0.5 outside
    // is nothing, which smooths the edge over one pixel.
    const auto& d = shape.distance;
    Cover(
        shape.bounds, [&](float x, float y) { return std::clamp(0.5f - d(x, y), 0.f, 1.f); },
        paint);
}

void Canvas::Stroke(const Shape& shape, float lineWidth, Rgba colour) {
    const auto& d = shape.distance;
    // For a width of 4, pixels up to 1.5 from the edge on either side are full, and coverage
    // reaches zero at 2.5.
    float half = lineWidth / 2;
    Box b{shape.bounds.x0 - half, shape.bounds.y0 - half, shape.bounds.x1 + half,
          shape.bounds.y1 + half};
    Cover(
        b,
        [&](float x, float y) { return std::clamp(0.5f - (std::fabs(d(x, y)) - half), 0.f, 1.f); },
        Solid(colour));
}

void Canvas::Soft(const Shape& shape, float blur, Rgba colour) {
    const auto& d = shape.distance;
    Box b{shape.bounds.x0 - blur, shape.bounds.y0 - blur, shape.bounds.x1 + blur,
          shape.bounds.y1 + blur};
    Cover(
        b,
        [&](float x, float y) {
            // With blur 2, a point 1 outside the edge gives t = 0.25 and a coverage of about 0.16.
            // The cubic flattens both ends of the fade.
            float t = std::clamp(0.5f - d(x, y) / (2 * blur), 0.f, 1.f);
            return t * t * (3 - 2 * t);
        },
        Solid(colour));
}

TTF_Font* Canvas::FontOfSize(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), size);
    if (f) fonts_[size] = f;
    return f;
}

void Canvas::Text(const std::string& utf8, float cx, float cy, const TextStyle& style) {
    int size = style.size;
    TTF_Font* font = FontOfSize(size);
    if (!font) return;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
    // The outline adds its width on both sides. Shrinking ends at size 8 even if the text is still
    // too wide.
    while (style.maxWidth > 0 && w + 2 * style.outlineWidth > style.maxWidth && size > 8) {
        font = FontOfSize(--size);
        TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
    }
    auto draw = [&](int outline, Rgba colour) {
        TTF_SetFontOutline(font, outline);
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
        // The font stays in the cache, so an outline left on would change later measurements and
        // the fill pass.
        TTF_SetFontOutline(font, 0);
        if (!s) return;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) return;
        // Glyph boxes carry the line's ascent and descent; the ink sits a little above
        // the middle, so centring on the box looks low: lift it by a twentieth of the size.
        int left = int(std::lround(cx - argb->w / 2.0f));
        int top = int(std::lround(cy - argb->h / 2.0f - size * 0.05f));
        const auto* row = static_cast<const uint8_t*>(argb->pixels);
        for (int y = 0; y < argb->h; ++y, row += argb->pitch) {
            const auto* p = reinterpret_cast<const uint32_t*>(row);
            for (int x = 0; x < argb->w; ++x) {
                int tx = left + x, ty = top + y;
                if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
                // The glyphs are rendered in white, so just their alpha, the top byte, matters: it
                // is the coverage for the wanted colour.
                Blend(tx, ty, colour, (p[x] >> 24) / 255.0f);
            }
        }
        SDL_FreeSurface(argb);
    };
    // The outline goes first so that the fill lies on top; both bitmaps are centred on the same
    // point, which keeps them aligned.
    if (style.outlineWidth > 0 && style.outline.a > 0) draw(style.outlineWidth, style.outline);
    draw(0, style.fill);
}

bool Canvas::SavePng(const std::string& path) const {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    auto* row = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < height_; ++y, row += s->pitch) {
        auto* p = reinterpret_cast<uint32_t*>(row);
        for (int x = 0; x < width_; ++x) {
            const Rgba& c = pixels_[size_t(y) * width_ + x];
            auto byte = [](float v) {
                return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255));
            };
            uint32_t a = byte(c.a);
            // Fully transparent pixels are written as zero so that they compress well.
            if (a == 0) {
                p[x] = 0;
                continue;
            }
            // A stored red of 0.25 with alpha 0.5 divides back to 0.5 and is written as 128. Alpha
            // 0 was skipped above, so there is no division by zero.
            p[x] = (a << 24) | (byte(c.r / c.a) << 16) | (byte(c.g / c.a) << 8) | byte(c.b / c.a);
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace assetgen
