/*
 * Draws frames without a window, into a memory surface through SDL's software renderer. open()
 * builds the pair, close() tears it down, and they exist together or not at all, so a null
 * renderer after a failed open() makes the frame calls do nothing.
 */
#include "engine/HeadlessBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <utility>

#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace eng {

HeadlessBackend::~HeadlessBackend() {
    close();
}

void HeadlessBackend::close() {
    // The renderer goes first because it draws into the surface.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

bool HeadlessBackend::open(int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // SDL picks its driver during initialisation, so the hint has to come before it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            LogWarning("headless video: %s (drawing goes on without events)", SDL_GetError());
    }
    close();
    kept_ = false;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        LogWarning("cannot create a %dx%d frame surface: %s", width, height, SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        LogWarning("cannot create the software renderer: %s", SDL_GetError());
        close();
        return false;
    }
    return true;
}

void HeadlessBackend::resize(int width, int height) {
    // A new renderer means new textures; they are remade from their pixels on next draw.
    Texture2D::releaseAllRendererTextures();
    open(width, height);
}

bool HeadlessBackend::beginFrame() {
    if (!renderer_) return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    // Returns the old flag while setting it: false for the first frame after open(), when the
    // surface holds no picture yet, and true afterwards.
    return std::exchange(kept_, true);
}

void HeadlessBackend::present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

bool HeadlessBackend::saveScreenshot(const std::string& path) {
    if (!surface_) return false;
    // SDL may still be holding batched draw commands; flushing puts them into the surface before
    // it is saved.
    SDL_RenderFlush(renderer_);
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        LogWarning("cannot save %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
