/*
 * Holds pictures in one of two forms: a surface, from which the renderer's copy is made when
 * sdlTexture first needs it, or a render target whose pixels exist in the renderer only. Every
 * texture made here enters a shared set and leaves it on destruction, so all renderer copies can
 * be dropped in one call and made again on later draws. New textures are autoreleased, so a caller
 * that wants to keep one has to retain it.
 */
#include "engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <set>

#include "engine/Log.h"

namespace eng {

namespace {
// Every live texture, so a re-created renderer can make them all again.
std::set<Texture2D*>& liveTextures() {
    // A function-local static is built on first use, so the set exists before the first texture is
    // inserted.
    static std::set<Texture2D*> textures;
    return textures;
}
uint64_t g_nextSerial = 1;
}  // namespace

Texture2D::Texture2D() : serial_(g_nextSerial++) {}

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* converted = surface;
    // The surface is used up on either path: one already in ARGB8888 is kept as it is, any other
    // is replaced by a converted copy and freed, even when the conversion fails.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
    }
    Texture2D* texture = new Texture2D();
    texture->surface_ = converted;
    texture->width_ = converted->w;
    texture->height_ = converted->h;
    liveTextures().insert(texture);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        LogWarning("cannot read picture %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    return createWithSurface(surface);
}

Texture2D* Texture2D::createRenderTarget(SDL_Renderer* renderer, int w, int h) {
    if (!renderer || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* sdl =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!sdl) {
        LogWarning("cannot create a %dx%d render target: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    // The target that was active is put back after the clear, so a render target can be created
    // while another one is being drawn into. The clear is needed because a new target's contents
    // are undefined.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, sdl);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, previous);
    Texture2D* texture = new Texture2D();
    texture->texture_ = sdl;
    texture->owner_ = renderer;
    texture->width_ = w;
    texture->height_ = h;
    texture->renderTarget_ = true;
    liveTextures().insert(texture);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    // Leaving the set here keeps releaseAllRendererTextures from reaching a deleted texture.
    liveTextures().erase(this);
    if (texture_) SDL_DestroyTexture(texture_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture2D::setFilter(TextureFilter filter) {
    // Only a real change raises the revision, so passing the current filter again just applies it
    // to the SDL texture.
    if (filter != filter_) markChanged();
    filter_ = filter;
    if (texture_)
        SDL_SetTextureScaleMode(
            texture_, filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SDL_Texture* Texture2D::sdlTexture(SDL_Renderer* renderer) {
    // An SDL texture works only with the renderer that made it, so the copy is reused for that
    // renderer alone; for another one a picture with a surface is uploaded again.
    if (texture_ && owner_ == renderer) return texture_;
    if (renderTarget_) {
        // A target of a renderer that is gone: a new, clear one of the same size.
        if (texture_ || !renderer) return nullptr;
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width_, height_);
        owner_ = renderer;
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        return texture_;
    }
    if (!surface_ || !renderer) return nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    owner_ = renderer;
    if (!texture_) return nullptr;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // The fresh SDL texture does not know the chosen filter yet. Passing the stored value sets its
    // scale mode and leaves the revision alone.
    setFilter(filter_);
    return texture_;
}

void Texture2D::releaseRendererTexture() {
    // A render target's pixels live in the renderer only and are lost with it.
    if (texture_) SDL_DestroyTexture(texture_);
    // With both pointers null, the next sdlTexture call takes the path that creates a texture.
    texture_ = nullptr;
    owner_ = nullptr;
    markChanged();
}

void Texture2D::releaseAllRendererTextures() {
    for (Texture2D* t : liveTextures()) t->releaseRendererTexture();
}

}  // namespace eng
