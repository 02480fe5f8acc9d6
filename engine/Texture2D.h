#pragma once
// A picture in memory that sprites draw from. The pixels are kept as an SDL surface; the
// renderer's texture is made from them on first draw, so a texture may be created before the
// director has a renderer. A render target (see RenderTexture) has no surface and lives in
// the renderer only.
//
// Sizes are in pixels; one pixel is one design unit.

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/SceneRevision.h"
#include "engine/Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

enum class TextureFilter { Linear, Nearest };

class Texture2D : public Ref {
public:
    // Takes ownership of the surface. Null (and the surface freed) when it is null.
    static Texture2D* createWithSurface(SDL_Surface* surface);
    // Loads a PNG (or any format SDL_image reads) from a full path; null when it fails.
    static Texture2D* createWithFile(const std::string& fullPath);
    // A transparent render target of w × h pixels; null when the renderer refuses.
    static Texture2D* createRenderTarget(SDL_Renderer* renderer, int w, int h);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }

    TextureFilter getFilter() const { return filter_; }
    void setFilter(TextureFilter filter);

    // The renderer's texture for drawing, made on first use; null when there are no pixels.
    SDL_Texture* sdlTexture(SDL_Renderer* renderer);
    // The pixels (null for a render target). Owned by the texture.
    SDL_Surface* surface() const { return surface_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Forgets the renderer's texture before the renderer goes; pixels are kept (a render
    // target comes back clear).
    void releaseRendererTexture();
    // The same for every texture alive (the renderer's graphics context was lost).
    static void releaseAllRendererTextures();

    // Tells textures apart for the director's change check: the serial is unique for the
    // process (never reused, unlike an address), the revision grows whenever the picture may
    // have changed in place (drawn into as a target, filter changed, renderer texture lost).
    uint64_t serial() const { return serial_; }
    unsigned revision() const { return revision_; }
    void markChanged() {
        ++revision_;
        SceneRevision::bump();
    }

private:
    Texture2D();

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    TextureFilter filter_ = TextureFilter::Linear;
    uint64_t serial_;
    unsigned revision_ = 0;
};

}  // namespace eng
