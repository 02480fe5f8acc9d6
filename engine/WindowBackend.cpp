#include "engine/WindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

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
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        LogWarning("cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    return true;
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

void WindowBackend::present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

bool WindowBackend::saveScreenshot(const std::string& path) {
    if (!renderer_) return false;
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
