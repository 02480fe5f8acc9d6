#pragma once
// Draws textured and plain quads through an SDL renderer, for both backends (window and
// headless). Nodes draw in their own space: visit() pushes the node's transform, draw()
// gives rectangles in node space, and the renderer maps them through the current transform
// (design units → target pixels, y flipped) and hands them to SDL_RenderGeometry, so
// rotation, scale, colour and opacity all apply.
//
// The renderer belongs to the view (see View); nodes get it as an argument of visit/draw and
// must not keep it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/FrameDamage.h"
#include "engine/Types.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Texture2D;

// How a textured quad is drawn: its tint and opacity, how it blends with what lies below, and
// whether the picture is mirrored.
struct DrawStyle {
    Color4B color;
    BlendFunc blend = kBlendNormal;
    bool flipX = false;
    bool flipY = false;
};

class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }

    // ---- transforms (a stack; the bottom maps world design units to target pixels)
    void setBaseTransform(const AffineTransform& worldToPixels);
    const AffineTransform& currentTransform() const { return stack_.back(); }
    // Pushes current ∘ local.
    void pushTransform(const AffineTransform& local);
    void popTransform();

    // ---- drawing (rectangles in the current node space)
    // src: texture pixels, origin upper left. dst: node-space rectangle (origin lower left).
    void drawTexture(Texture2D* texture, const Rect& src, const Rect& dst, const DrawStyle& style);
    void drawRect(const Rect& dst, const Color4B& color, const BlendFunc& blend);

    // ---- clipping (scroll views): a node-space rectangle, intersected with the one above
    void pushClipRect(const Rect& rect);
    void popClipRect();

    // ---- off-screen targets (render textures). Between beginTarget and endTarget drawing
    // goes into the texture, with a base transform of one design unit per texture pixel.
    bool beginTarget(Texture2D* target);
    void endTarget();
    bool isDrawingToTarget() const { return !targets_.empty(); }

    // ---- fingerprint: between beginFingerprint and endFingerprint nothing reaches SDL; every
    // draw and clip call is folded into a hash of what it would put on screen (texture
    // serial and revision, rectangles through the current transform, colour, blend), so two
    // walks of the same unchanged scene give the same value. endFingerprint returns false
    // when the walk did something the hash cannot stand for (drawing into a target).
    //
    // The walk also lists each draw call as a record (its own hash and the pixel box it can
    // touch, clip included) for the director's partial redraws (see FrameDamage); the list
    // is handed over by swapRecords, which takes a spare list in exchange: the lists keep their
    // storage from frame to frame, so the walk that runs every frame allocates nothing.
    void beginFingerprint();
    bool endFingerprint(uint64_t& hash);
    bool isFingerprinting() const { return fingerprinting_; }
    void swapRecords(std::vector<DrawRecord>& spare);

    // ---- partial redraw: while a damage box is set, drawing on screen (not into targets)
    // is clipped to it and calls outside it are skipped. Null ends it.
    void setDamageClip(const PixelRect* box);

    // Draw calls since the last reset (benchmarks).
    unsigned drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

private:
    struct TargetState {
        Texture2D* texture;
        std::vector<AffineTransform> stack;
        std::vector<Rect> clips;
        AffineTransform base;
        SDL_Texture* previous;  // the SDL target to return to
    };
    // Pixel box of a node-space rectangle under the current transform, widened by a pixel
    // for rounding and edge filtering.
    PixelRect pixelBounds(const Rect& rect) const;
    PixelRect currentClip() const;
    bool outsideDamage(const Rect& rect) const;
    // A copy drawn pixel for pixel during a partial frame is cut to the part inside the
    // damage box before SDL sees it (the software renderer's copies work on the whole
    // source otherwise). False when nothing of it is left.
    bool cutToDamage(const Texture2D* texture, SDL_Rect& src, SDL_FRect& dst) const;
    void record(uint64_t opHash, const Rect& rect, bool scaled);
    void applyClip();
    void fold(const void* data, size_t size);
    void foldTransform();
    void submit(Texture2D* texture, const Vec2 corners[4], const float uv[8], const Color4B& color,
                const BlendFunc& blend);

    SDL_Renderer* sdl_;
    std::vector<AffineTransform> stack_;
    std::vector<Rect> clips_;  // pixel rectangles
    std::vector<TargetState> targets_;
    AffineTransform base_;
    unsigned drawCalls_ = 0;
    bool fingerprinting_ = false;
    bool fingerprintComplete_ = true;
    uint64_t fingerprint_ = 0;
    std::vector<DrawRecord> records_;
    // SDL's software renderer samples a clipped scaled copy from the clip's edge.
    bool clipMovesSampling_ = false;
    bool damaged_ = false;
    PixelRect damage_;
};

}  // namespace eng
