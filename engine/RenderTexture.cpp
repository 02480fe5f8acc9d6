/*
 * Holds a render-target texture in a child sprite and redirects the director's renderer into it
 * between begin and end. The drawing_ flag records whether the redirect took place; the clear and
 * the end depend on it, so after a failed begin they do nothing. Saving opens and closes the
 * target by itself and leaves the flag alone.
 */
#include "engine/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/View.h"

namespace eng {

namespace {
Renderer* directorRenderer() {
    View* view = Director::getInstance()->getView();
    if (!view) view = View::getInstance();
    return view->getRenderer();
}

uint8_t toByte(float v) {
    // Clamping comes first, so 1.5 gives 255 and -0.2 gives 0; 0.5 is 127.5 and rounds up to 128.
    return uint8_t(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255));
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* rt = new RenderTexture();
    if (!rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    Renderer* r = directorRenderer();
    if (!r || width <= 0 || height <= 0) {
        LogWarning("render texture %dx%d: no renderer or no size", width, height);
        return false;
    }
    Texture2D* texture = Texture2D::createRenderTarget(r->sdl(), width, height);
    if (!texture) return false;
    sprite_ = Sprite::createWithTexture(texture);
    setContentSize(Size(float(width), float(height)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite_->setPosition(float(width) / 2, float(height) / 2);
    addChild(sprite_);
    return true;
}

Texture2D* RenderTexture::getTexture() const {
    return sprite_ ? sprite_->getTexture() : nullptr;
}

Renderer& RenderTexture::renderer() {
    return *directorRenderer();
}

void RenderTexture::begin() {
    Renderer* r = directorRenderer();
    // A begin inside a begin changes nothing, so one end closes both.
    if (!r || drawing_) return;
    drawing_ = r->beginTarget(getTexture());
}

void RenderTexture::beginWithClear(float red, float green, float blue, float alpha) {
    begin();
    if (!drawing_) return;
    SDL_Renderer* sdl = directorRenderer()->sdl();
    SDL_SetRenderDrawColor(sdl, toByte(red), toByte(green), toByte(blue), toByte(alpha));
    SDL_RenderClear(sdl);
}

void RenderTexture::end() {
    if (!drawing_) return;
    directorRenderer()->endTarget();
    drawing_ = false;
}

// Must not be called between begin and end: its own end would finish the outer drawing too.
void RenderTexture::clear(float red, float green, float blue, float alpha) {
    beginWithClear(red, green, blue, alpha);
    end();
}

bool RenderTexture::saveToFile(const std::string& path) {
    Renderer* r = directorRenderer();
    Texture2D* texture = getTexture();
    if (!r || !texture || !r->beginTarget(texture)) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(
        0, texture->getPixelsWide(), texture->getPixelsHigh(), 32, SDL_PIXELFORMAT_ARGB8888);
    // The pixels are read before endTarget because SDL reads from the current target. The chain
    // stops at the first failure, yet the target is still restored and the surface freed below.
    bool ok = shot &&
              SDL_RenderReadPixels(r->sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    r->endTarget();
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

}  // namespace eng
