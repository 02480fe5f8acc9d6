#include "engine/WindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/HeadlessBackend.h"
#include "engine/Log.h"

namespace eng {

std::unique_ptr<RenderBackend> RenderBackend::createHeadless() {
    return std::make_unique<HeadlessBackend>();
}

std::unique_ptr<RenderBackend> RenderBackend::createWindow(const std::string& title,
                                                           const std::string& iconPath) {
    return std::make_unique<WindowBackend>(title, iconPath);
}

namespace {
// Below this the screens' texts are no longer readable.
constexpr int kMinimumWidth = 320, kMinimumHeight = 180;
}  // namespace

WindowBackend::~WindowBackend() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool WindowBackend::open(int width, int height) {
    // A click that brings the window forward is also a tap: without this, SDL's X11 backend
    // drops a press that comes within a few milliseconds of the window getting the focus, and
    // a player's first answer after switching windows would be lost.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogWarning("cannot start video: %s", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        LogWarning("cannot open the window: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    setIcon();
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // OpenGL drawn by the processor costs twice SDL's own software renderer per frame and
    // always shows the whole frame; the software renderer can show the changed part alone.
    // A renderer the player chose through SDL's hint stays.
    if (renderer_ && isSoftwareOpenGl(renderer_) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // The window's surface straight from the window system (X11's shared memory): SDL
        // would otherwise back it with an OpenGL texture, which costs the same as above.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        LogWarning("cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    onWindowSurface_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    return true;
}

bool WindowBackend::isSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is current once it was made.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (text.find(software) != std::string::npos) return true;
    return false;
}

void WindowBackend::setIcon() {
    if (iconPath_.empty()) return;
    SDL_Surface* icon = IMG_Load(iconPath_.c_str());
    if (!icon) {
        LogWarning("cannot read the window icon %s: %s", iconPath_.c_str(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);  // the window keeps its own copy
    SDL_FreeSurface(icon);
}

void WindowBackend::resize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

bool WindowBackend::beginFrame() {
    if (!renderer_) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool sameSize = w == frameWidth_ && h == frameHeight_;
    frameWidth_ = w;
    frameHeight_ = h;
    if (onWindowSurface_) {
        // The window's surface is ours and stays as drawn until the window is resized (a new
        // surface) or uncovered (the director redraws in full then).
        SDL_SetRenderTarget(renderer_, nullptr);
        return std::exchange(kept_, true) && sameSize;
    }
    if (canvas_ && !sameSize) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(canvas_);
        canvas_ = nullptr;
    }
    if (!canvas_ && SDL_RenderTargetSupported(renderer_) && w > 0 && h > 0) {
        canvas_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        kept_ = false;
        if (canvas_) SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    }
    if (canvas_ && SDL_SetRenderTarget(renderer_, canvas_) == 0) return std::exchange(kept_, true);
    SDL_SetRenderTarget(renderer_, nullptr);
    return false;
}

void WindowBackend::present() {
    if (!renderer_) return;
    if (canvas_ && SDL_GetRenderTarget(renderer_) == canvas_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

void WindowBackend::presentPart(const std::vector<PixelRect>& changed) {
    if (!renderer_ || !onWindowSurface_ || changed.empty()) return present();
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    for (const PixelRect& r : changed) rects.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0) present();
}

bool WindowBackend::saveScreenshot(const std::string& path) {
    if (!renderer_) return false;
    // The frame is read where it was drawn.
    if (canvas_) SDL_SetRenderTarget(renderer_, canvas_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) LogWarning("cannot save %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace eng
