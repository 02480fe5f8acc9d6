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

// SDL offers fixed modes, so the factor pair is matched to one of them; a pair not listed gets
// normal alpha blending.
SDL_BlendMode toSdlBlend(const BlendFunc& blend, bool offscreen) {
    if (blend.dst == GL_ONE && (blend.src == GL_SRC_ALPHA || blend.src == GL_ONE)) {
        // SDL's additive mode keeps the target's alpha, so copies added into a transparent
        // render target would stay invisible; there the normal mode gives the intended picture
        // (outlines are drawn this way in a dark colour).
        return offscreen ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
    }
    if (blend.src == GL_ONE && blend.dst == GL_ZERO) return SDL_BLENDMODE_NONE;
    // Both pairs come to source times target, so they share one mode.
    if ((blend.src == GL_DST_COLOR && blend.dst == GL_ZERO) ||
        (blend.src == GL_ZERO && blend.dst == GL_SRC_COLOR))
        return SDL_BLENDMODE_MOD;
    // Pictures are not premultiplied, so (ONE, ONE_MINUS_SRC_ALPHA) draws like the normal mode.
    return SDL_BLENDMODE_BLEND;
}

// What a textured quad hands to SDL under a transform: when the transform is axis-aligned, one
// copy with its destination's edges rounded to whole pixels (so quads that share an edge, the
// nine-slice parts, meet without a seam), its source pixels and its flips; otherwise the four
// corners and their texture coordinates. The fingerprint hashes the same plan the drawing
// uses, so two frames whose plans agree put the same pixels on screen even when the transform
// moved by less than a pixel.
struct CopyPlan {
    bool axisAligned = true;
    bool empty = false;
    SDL_FRect d{};
    SDL_Rect s{};
    int flip = 0;
    Vec2 corners[4];
    float uv[8] = {};
};

CopyPlan planCopy(const AffineTransform& t, const Texture2D* texture, const Rect& src,
                  const Rect& dst, bool flipX, bool flipY) {
    CopyPlan plan;
    if (t.b == 0 && t.c == 0) {
        Vec2 p0 = t.apply(dst.origin);
        Vec2 p1 = t.apply(Vec2(dst.getMaxX(), dst.getMaxY()));
        float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        plan.empty = !(x1 > x0 && y1 > y0);
        plan.d = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
        int sx0 = int(std::lround(src.getMinX())), sy0 = int(std::lround(src.getMinY()));
        plan.s = SDL_Rect{sx0, sy0, std::max(1, int(std::lround(src.getMaxX())) - sx0),
                          std::max(1, int(std::lround(src.getMaxY())) - sy0)};
        bool fx = flipX != (t.a < 0);
        bool fy = flipY != (t.d > 0);  // the base flips y once; another flip shows upside down
        plan.flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
        return plan;
    }
    plan.axisAligned = false;
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    float u0 = src.getMinX() / tw, u1 = src.getMaxX() / tw;
    float v0 = src.getMinY() / th, v1 = src.getMaxY() / th;  // v0: top row of the picture
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    plan.corners[0] = t.apply(dst.origin);
    plan.corners[1] = t.apply(Vec2(dst.getMaxX(), dst.getMinY()));
    plan.corners[2] = t.apply(Vec2(dst.getMinX(), dst.getMaxY()));
    plan.corners[3] = t.apply(Vec2(dst.getMaxX(), dst.getMaxY()));
    const float uv[8] = {u0, v1, u1, v1, u0, v0, u1, v0};
    std::copy(uv, uv + 8, plan.uv);
    return plan;
}

// Whether the plan draws the copy other than pixel for pixel: turned, scaled or flipped.
bool copiedScaled(const CopyPlan& plan) {
    return !plan.axisAligned || long(plan.d.w) != plan.s.w || long(plan.d.h) != plan.s.h ||
           plan.flip != 0;
}

// The four corners of a node-space rectangle under a transform.
void cornersOf(const AffineTransform& t, const Rect& r, Vec2 corners[4]) {
    corners[0] = t.apply(r.origin);
    corners[1] = t.apply(Vec2(r.getMaxX(), r.getMinY()));
    corners[2] = t.apply(Vec2(r.getMinX(), r.getMaxY()));
    corners[3] = t.apply(Vec2(r.getMaxX(), r.getMaxY()));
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
    // Drops whatever is still pushed, so call it outside any push and pop pair.
    stack_.assign(1, base_);
}

void Renderer::pushTransform(const AffineTransform& local) {
    // The combined transform is stored, so a pop restores the parent's exactly, with no inverse to
    // compute.
    stack_.push_back(stack_.back().concat(local));
}

void Renderer::popTransform() {
    // The base entry survives surplus pops, since drawing reads stack_.back() without a check.
    if (stack_.size() > 1) stack_.pop_back();
}

void Renderer::beginFingerprint() {
    fingerprinting_ = true;
    fingerprintComplete_ = true;
    fingerprint_ = kFnvBasis;
    records_.clear();
}

void Renderer::swapRecords(std::vector<DrawRecord>& spare) {
    records_.swap(spare);
}

void Renderer::record(uint64_t opHash, const Rect& rect, bool scaled) {
    // The clip decides which of the call's pixels land, so it is part of it (the call's hash
    // holds where it lands, in target pixels).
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

// False means a render target was used and its content is not in the hash, so an equal hash does
// not prove an equal frame.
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
    if (!texture || color.a == 0) return;
    if (!fingerprinting_ && outsideDamage(dst)) return;
    CopyPlan plan = planCopy(stack_.back(), texture, src, dst, drawStyle.flipX, drawStyle.flipY);
    if (plan.axisAligned && plan.empty) return;
    if (fingerprinting_) {
        const uint64_t id[2] = {texture->serial(), texture->revision()};
        const int style[6] = {color.r, color.g, color.b, color.a, int(blend.src), int(blend.dst)};
        uint64_t op = kFnvBasis;
        op = hashBytes(op, "T", 1);
        op = hashBytes(op, id, sizeof id);
        op = hashBytes(op, style, sizeof style);
        if (plan.axisAligned) {
            const float d[4] = {plan.d.x, plan.d.y, plan.d.w, plan.d.h};
            const int s[5] = {plan.s.x, plan.s.y, plan.s.w, plan.s.h, plan.flip};
            op = hashBytes(op, d, sizeof d);
            op = hashBytes(op, s, sizeof s);
        } else {
            const float corners[8] = {plan.corners[0].x, plan.corners[0].y, plan.corners[1].x,
                                      plan.corners[1].y, plan.corners[2].x, plan.corners[2].y,
                                      plan.corners[3].x, plan.corners[3].y};
            op = hashBytes(op, corners, sizeof corners);
            op = hashBytes(op, plan.uv, sizeof plan.uv);
        }
        record(op, dst, copiedScaled(plan));
        return;
    }
    SDL_Texture* sdlTexture = texture->sdlTexture(sdl_);
    if (!sdlTexture) return;
    SDL_SetTextureBlendMode(sdlTexture, toSdlBlend(blend, isDrawingToTarget()));
    ++drawCalls_;

    if (plan.axisAligned) {
        // One copy, flips from the signs of the transform.
        if (plan.flip == 0 && !cutToDamage(texture, plan.s, plan.d)) return;
        SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(sdlTexture, color.a);
        SDL_RenderCopyExF(sdl_, sdlTexture, &plan.s, &plan.d, 0, nullptr,
                          SDL_RendererFlip(plan.flip));
        return;
    }

    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    submit(texture, plan.corners, plan.uv, color, blend);
}

void Renderer::drawRect(const Rect& dst, const Color4B& color, const BlendFunc& blend) {
    if (color.a == 0 && blend == kBlendNormal) return;
    const AffineTransform& t = stack_.back();
    Vec2 corners[4];
    cornersOf(t, dst, corners);
    if (fingerprinting_) {
        const float where[8] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                                corners[2].x, corners[2].y, corners[3].x, corners[3].y};
        const int style[6] = {color.r, color.g, color.b, color.a, int(blend.src), int(blend.dst)};
        uint64_t op = kFnvBasis;
        op = hashBytes(op, "R", 1);
        op = hashBytes(op, where, sizeof where);
        op = hashBytes(op, style, sizeof style);
        record(op, dst, false);
        return;
    }
    if (outsideDamage(dst)) return;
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

// Draws a quad of any shape as two triangles. The caller must have set the blend mode already, on
// the texture or, for a plain quad, on the renderer.
void Renderer::submit(Texture2D* texture, const Vec2 corners[4], const float uv[8],
                      const Color4B& color, const BlendFunc&) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = SDL_FPoint{corners[i].x, corners[i].y};
        v[i].color = SDL_Color{color.r, color.g, color.b, color.a};
        v[i].tex_coord = uv ? SDL_FPoint{uv[2 * i], uv[2 * i + 1]} : SDL_FPoint{0, 0};
    }
    // The triangles share the diagonal from corner 1 to corner 2, so together they cover the quad
    // once.
    static const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(sdl_, texture ? texture->sdlTexture(sdl_) : nullptr, v, 4, indices, 6);
}

void Renderer::pushClipRect(const Rect& rect) {
    // Clips are kept in target pixels, so transforms pushed later do not move them.
    Rect r = stack_.back().applyToRect(rect);
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float x0 = std::max(r.getMinX(), o.getMinX()), y0 = std::max(r.getMinY(), o.getMinY());
        float x1 = std::min(r.getMaxX(), o.getMaxX()), y1 = std::min(r.getMaxY(), o.getMaxY());
        // Clips that do not overlap give size 0, never a negative one: 0 to 10 with 20 to 30 gives
        // x0 = 20, x1 = 10 and width 0. The empty clip is pushed all the same, so the matching pop
        // removes the right entry.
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
