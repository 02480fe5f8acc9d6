/*
 * Draws a texture, or a rectangle of one, as a node. The create functions all end in finish(),
 * which sets the texture and rectangle and autoreleases the sprite. Both setters lead to
 * setTextureRect(), which keeps the content size equal to the rectangle that draw() later uses.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {
// The caller receives an autoreleased sprite and must retain it to keep it. A null texture is
// accepted, and an empty rect selects the whole texture.
Sprite* finish(Sprite* sprite, Texture2D* texture, const Rect& rect) {
    sprite->initWithTexture(texture, rect);
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() {
    return finish(new Sprite(), nullptr, Rect());
}

Sprite* Sprite::create(const std::string& fileName) {
    return finish(new Sprite(), TextureCache::getInstance()->addImage(fileName), Rect());
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return finish(new Sprite(), texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return finish(new Sprite(), nullptr, Rect());
    return finish(new Sprite(), frame->getTexture(), frame->getRect());
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) LogWarning("no sprite frame named %s", name.c_str());
    // An unknown name passes null on, which yields a sprite without a texture.
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    SafeRelease(texture_);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTexture(texture);
    // Must follow setTexture(), which resets the rectangle to the whole texture. For a 256 × 128
    // texture and a 32 × 32 rect, the size is first 256 × 128, then 32 × 32.
    if (texture && rect.size.width > 0 && rect.size.height > 0) setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // Retained before the old one is released, so setting the same texture again cannot free it in
    // between.
    if (texture) texture->retain();
    SafeRelease(texture_);
    texture_ = texture;
    if (texture_)
        setTextureRect(
            Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh())));
    else
        setTextureRect(Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    SceneRevision::bump();
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer) {
    if (!texture_ || textureRect_.size.width <= 0 || textureRect_.size.height <= 0) return;
    const Color3B& c = getDisplayedColor();
    // Source and destination have the same size, so one texture pixel covers one unit of the
    // node's space.
    renderer.drawTexture(
        texture_, textureRect_, Rect(0, 0, textureRect_.size.width, textureRect_.size.height),
        DrawStyle{Color4B(c.r, c.g, c.b, getDisplayedOpacity()), getBlendFunc(), flipX_, flipY_});
}

}  // namespace eng
