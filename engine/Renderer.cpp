#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Texture2D.h"

namespace eng {

namespace {

constexpr uint64_t kFnvBasis = 14695981039346656037ull;

// FNV-style, eight bytes a step (the walk runs every frame of a window). Each step is a
// bijection of the running value, so a single changed word always changes the hash.
uint64_t hashBytes(uint64_t hash, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (; size >= 8; size -= 8, bytes += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * 1099511628211ull;  // FNV-1a prime
        hash ^= hash >> 29;
    }
    for (; size > 0; --size, ++bytes) hash = (hash ^ *bytes) * 1099511628211ull;
    return hash;
}

SDL_BlendMode toSdlBlend(const BlendFunc& blend, bool offscreen) {
    if (blend.dst == GL_ONE && (blend.src == GL_SRC_ALPHA || blend.src == GL_ONE)) {
        // SDL's additive mode keeps the target's alpha, so copies added into a transparent
        // render target would stay invisible; there the normal mode gives the intended picture
        // (outlines are drawn this way in a dark colour).
        return offscreen ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
    }
    if (blend.src == GL_ONE && blend.dst == GL_ZERO) return SDL_BLENDMODE_NONE;
    if ((blend.src == GL_DST_COLOR && blend.dst == GL_ZERO) ||
        (blend.src == GL_ZERO && blend.dst == GL_SRC_COLOR))
        return SDL_BLENDMODE_MOD;
    // Pictures are not premultiplied, so (ONE, ONE_MINUS_SRC_ALPHA) draws like the normal mode.
    return SDL_BLENDMODE_BLEND;
}

// Whether drawTexture draws this copy other than pixel for pixel: turned, scaled or flipped
// (the same rounding as the drawing below).
bool copiedScaled(const AffineTransform& t, const Rect& src, const Rect& dst, bool flipX,
                  bool flipY) {
    if (t.b != 0 || t.c != 0) return true;
    Vec2 p0 = t.apply(dst.origin);
    Vec2 p1 = t.apply(Vec2(dst.getMaxX(), dst.getMaxY()));
    float w = std::round(std::max(p0.x, p1.x)) - std::round(std::min(p0.x, p1.x));
    float h = std::round(std::max(p0.y, p1.y)) - std::round(std::min(p0.y, p1.y));
    long sx0 = std::lround(src.getMinX()), sy0 = std::lround(src.getMinY());
    long sw = std::max(1L, std::lround(src.getMaxX()) - sx0);
    long sh = std::max(1L, std::lround(src.getMaxY()) - sy0);
    return long(w) != sw || long(h) != sh || flipX != (t.a < 0) || flipY != (t.d > 0);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
    stack_.push_back(base_);
    SDL_RendererInfo info{};
    clipMovesSampling_ =
        !sdl || SDL_GetRendererInfo(sdl, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
}

void Renderer::setBaseTransform(const AffineTransform& worldToPixels) {
    base_ = worldToPixels;
    stack_.assign(1, base_);
}

void Renderer::pushTransform(const AffineTransform& local) {
    stack_.push_back(stack_.back().concat(local));
}

void Renderer::popTransform() {
    if (stack_.size() > 1) stack_.pop_back();
}

void Renderer::beginFingerprint() {
    fingerprinting_ = true;
    fingerprintComplete_ = true;
    fingerprint_ = kFnvBasis;
    records_.clear();
}

std::vector<DrawRecord> Renderer::takeRecords() {
    return std::move(records_);
}

void Renderer::record(uint64_t opHash, const Rect& rect, bool scaled) {
    // The transform and the clip decide where the call lands, so they are part of it.
    const AffineTransform& t = stack_.back();
    const float m[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    opHash = hashBytes(opHash, m, sizeof m);
    PixelRect clip = currentClip();
    const int c[5] = {clips_.empty() ? 0 : 1, clip.x, clip.y, clip.w, clip.h};
    opHash = hashBytes(opHash, c, sizeof c);
    fold(&opHash, sizeof opHash);
    PixelRect bounds = pixelBounds(rect);
    if (!clips_.empty()) bounds = bounds.intersect(clip);
    // A call clipped away entirely touches no pixel.
    if (!bounds.empty())
        records_.push_back(DrawRecord{opHash, bounds, scaled && clipMovesSampling_});
}

PixelRect Renderer::pixelBounds(const Rect& rect) const {
    const AffineTransform& t = stack_.back();
    Vec2 p[4] = {t.apply(rect.origin), t.apply(Vec2(rect.getMaxX(), rect.getMinY())),
                 t.apply(Vec2(rect.getMinX(), rect.getMaxY())),
                 t.apply(Vec2(rect.getMaxX(), rect.getMaxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& v : p) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    if (!(x0 <= x1) || !(y0 <= y1)) return PixelRect{};  // not a number
    // Far outside any frame: kept clear of integer overflow.
    constexpr float kFar = 1 << 24;
    x0 = std::max(-kFar, std::floor(x0) - 1);
    y0 = std::max(-kFar, std::floor(y0) - 1);
    x1 = std::min(kFar, std::ceil(x1) + 1);
    y1 = std::min(kFar, std::ceil(y1) + 1);
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

PixelRect Renderer::currentClip() const {
    if (clips_.empty()) return PixelRect{};
    const Rect& r = clips_.back();
    PixelRect c{int(std::floor(r.getMinX())), int(std::floor(r.getMinY())),
                int(std::ceil(r.getMaxX()) - std::floor(r.getMinX())),
                int(std::ceil(r.getMaxY()) - std::floor(r.getMinY()))};
    if (c.empty()) c = PixelRect{};
    return c;
}

void Renderer::setDamageClip(const PixelRect* box) {
    damaged_ = box != nullptr;
    if (box) damage_ = *box;
    applyClip();
}

bool Renderer::cutToDamage(const Texture2D* texture, SDL_Rect& src, SDL_FRect& dst) const {
    if (!damaged_ || !targets_.empty()) return true;
    PixelRect to{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    bool inTexture = src.x >= 0 && src.y >= 0 && src.x + src.w <= texture->getPixelsWide() &&
                     src.y + src.h <= texture->getPixelsHigh();
    if (to.w != src.w || to.h != src.h || !inTexture) return true;
    PixelRect clip = clips_.empty() ? damage_ : currentClip().intersect(damage_);
    PixelRect shown = to.intersect(clip);
    if (shown.empty()) return false;
    src = SDL_Rect{src.x + shown.x - to.x, src.y + shown.y - to.y, shown.w, shown.h};
    dst = SDL_FRect{float(shown.x), float(shown.y), float(shown.w), float(shown.h)};
    return true;
}

bool Renderer::outsideDamage(const Rect& rect) const {
    return damaged_ && targets_.empty() && !pixelBounds(rect).intersects(damage_);
}

bool Renderer::endFingerprint(uint64_t& hash) {
    fingerprinting_ = false;
    hash = fingerprint_;
    return fingerprintComplete_;
}

void Renderer::fold(const void* data, size_t size) {
    fingerprint_ = hashBytes(fingerprint_, data, size);
}

void Renderer::drawTexture(Texture2D* texture, const Rect& src, const Rect& dst,
                           const DrawStyle& drawStyle) {
    const Color4B& color = drawStyle.color;
    const BlendFunc& blend = drawStyle.blend;
    const bool flipX = drawStyle.flipX, flipY = drawStyle.flipY;
    if (!texture || color.a == 0) return;
    if (fingerprinting_) {
        const uint64_t id[2] = {texture->serial(), texture->revision()};
        const float rects[8] = {src.origin.x, src.origin.y, src.size.width, src.size.height,
                                dst.origin.x, dst.origin.y, dst.size.width, dst.size.height};
        const int style[8] = {color.r,        color.g,        color.b, color.a,
                              int(blend.src), int(blend.dst), flipX,   flipY};
        uint64_t op = kFnvBasis;
        op = hashBytes(op, "T", 1);
        op = hashBytes(op, id, sizeof id);
        op = hashBytes(op, rects, sizeof rects);
        op = hashBytes(op, style, sizeof style);
        record(op, dst, copiedScaled(stack_.back(), src, dst, flipX, flipY));
        return;
    }
    if (outsideDamage(dst)) return;
    SDL_Texture* sdlTexture = texture->sdlTexture(sdl_);
    if (!sdlTexture) return;
    const AffineTransform& t = stack_.back();
    SDL_SetTextureBlendMode(sdlTexture, toSdlBlend(blend, isDrawingToTarget()));
    ++drawCalls_;

    if (t.b == 0 && t.c == 0) {
        // Axis-aligned: one copy, flips from the signs of the transform.
        // Edges rounded to whole pixels, so quads that share an edge (nine-slice parts) meet
        // without a seam.
        Vec2 p0 = t.apply(dst.origin);
        Vec2 p1 = t.apply(Vec2(dst.getMaxX(), dst.getMaxY()));
        float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect d{x0, y0, x1 - x0, y1 - y0};
        int sx0 = int(std::lround(src.getMinX())), sy0 = int(std::lround(src.getMinY()));
        SDL_Rect s{sx0, sy0, std::max(1, int(std::lround(src.getMaxX())) - sx0),
                   std::max(1, int(std::lround(src.getMaxY())) - sy0)};
        bool fx = flipX != (t.a < 0);
        bool fy = flipY != (t.d > 0);  // the base flips y once; another flip shows upside down
        int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0 && !cutToDamage(texture, s, d)) return;
        SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(sdlTexture, color.a);
        SDL_RenderCopyExF(sdl_, sdlTexture, &s, &d, 0, nullptr, SDL_RendererFlip(flip));
        return;
    }

    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    float u0 = src.getMinX() / tw, u1 = src.getMaxX() / tw;
    float v0 = src.getMinY() / th, v1 = src.getMaxY() / th;  // v0: top row of the picture
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vec2 corners[4] = {t.apply(dst.origin), t.apply(Vec2(dst.getMaxX(), dst.getMinY())),
                       t.apply(Vec2(dst.getMinX(), dst.getMaxY())),
                       t.apply(Vec2(dst.getMaxX(), dst.getMaxY()))};
    float uv[8] = {u0, v1, u1, v1, u0, v0, u1, v0};
    submit(texture, corners, uv, color, blend);
}

void Renderer::drawRect(const Rect& dst, const Color4B& color, const BlendFunc& blend) {
    if (color.a == 0 && blend == kBlendNormal) return;
    if (fingerprinting_) {
        const float rect[4] = {dst.origin.x, dst.origin.y, dst.size.width, dst.size.height};
        const int style[6] = {color.r, color.g, color.b, color.a, int(blend.src), int(blend.dst)};
        uint64_t op = kFnvBasis;
        op = hashBytes(op, "R", 1);
        op = hashBytes(op, rect, sizeof rect);
        op = hashBytes(op, style, sizeof style);
        record(op, dst, false);
        return;
    }
    if (outsideDamage(dst)) return;
    const AffineTransform& t = stack_.back();
    Vec2 corners[4] = {t.apply(dst.origin), t.apply(Vec2(dst.getMaxX(), dst.getMinY())),
                       t.apply(Vec2(dst.getMinX(), dst.getMaxY())),
                       t.apply(Vec2(dst.getMaxX(), dst.getMaxY()))};
    ++drawCalls_;
    SDL_SetRenderDrawBlendMode(sdl_, toSdlBlend(blend, isDrawingToTarget()));
    if (t.b == 0 && t.c == 0) {
        SDL_FRect r{std::min(corners[0].x, corners[3].x), std::min(corners[0].y, corners[3].y),
                    std::fabs(corners[3].x - corners[0].x), std::fabs(corners[3].y - corners[0].y)};
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    submit(nullptr, corners, nullptr, color, blend);
}

void Renderer::submit(Texture2D* texture, const Vec2 corners[4], const float uv[8],
                      const Color4B& color, const BlendFunc&) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = SDL_FPoint{corners[i].x, corners[i].y};
        v[i].color = SDL_Color{color.r, color.g, color.b, color.a};
        v[i].tex_coord = uv ? SDL_FPoint{uv[2 * i], uv[2 * i + 1]} : SDL_FPoint{0, 0};
    }
    static const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(sdl_, texture ? texture->sdlTexture(sdl_) : nullptr, v, 4, indices, 6);
}

void Renderer::pushClipRect(const Rect& rect) {
    Rect r = stack_.back().applyToRect(rect);
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float x0 = std::max(r.getMinX(), o.getMinX()), y0 = std::max(r.getMinY(), o.getMinY());
        float x1 = std::min(r.getMaxX(), o.getMaxX()), y1 = std::min(r.getMaxY(), o.getMaxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

void Renderer::popClipRect() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (fingerprinting_) {
        const char marker = clips_.empty() ? 'c' : 'C';
        fold(&marker, 1);
        if (!clips_.empty()) fold(&clips_.back(), sizeof(Rect));
        return;
    }
    bool damage = damaged_ && targets_.empty();
    if (clips_.empty() && !damage) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    PixelRect p = clips_.empty() ? damage_ : currentClip();
    if (damage) p = p.intersect(damage_);
    SDL_Rect c{p.x, p.y, p.w, p.h};
    if (p.empty()) c = SDL_Rect{0, 0, 0, 0};  // clips everything
    SDL_RenderSetClipRect(sdl_, &c);
}

bool Renderer::beginTarget(Texture2D* target) {
    if (!target || !target->isRenderTarget()) return false;
    if (fingerprinting_) {
        // What would be drawn into the target is not followed; the frame must be drawn.
        fingerprintComplete_ = false;
        return false;
    }
    target->markChanged();
    SDL_Texture* sdlTarget = target->sdlTexture(sdl_);
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    if (!sdlTarget || SDL_SetRenderTarget(sdl_, sdlTarget) != 0) return false;
    targets_.push_back(TargetState{target, stack_, clips_, base_, previous});
    AffineTransform base;
    base.d = -1;
    base.ty = float(target->getPixelsHigh());
    base_ = base;
    stack_.assign(1, base_);
    clips_.clear();
    applyClip();
    return true;
}

void Renderer::endTarget() {
    if (targets_.empty()) return;
    TargetState state = targets_.back();
    targets_.pop_back();
    SDL_SetRenderTarget(sdl_, state.previous);
    stack_ = state.stack;
    clips_ = state.clips;
    base_ = state.base;
    applyClip();
}

}  // namespace eng
