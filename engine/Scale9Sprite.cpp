/*
 * Cuts a picture into a three by three grid and draws it stretched to the node's content size. The
 * factories all end in one helper, which hands a frame and insets to initWithFrame; that stores
 * the texture, the frame's rectangle and its size, from which the insets are then set. Drawing
 * reads this state afresh each time, so a new content size or new insets need no rebuilding.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {
// The result is autoreleased, so a caller that keeps it must retain it. A null frame still gives a
// sprite, one without a texture that draws nothing.
Scale9Sprite* make(SpriteFrame* frame, const Rect& insets) {
    Scale9Sprite* sprite = new Scale9Sprite();
    sprite->initWithFrame(frame, insets);
    sprite->autorelease();
    return sprite;
}

SpriteFrame* frameOfFile(const std::string& fileName) {
    return SpriteFrame::create(TextureCache::getInstance()->addImage(fileName));
}
}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& fileName) {
    return make(frameOfFile(fileName), Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& capInsets) {
    return make(frameOfFile(fileName), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(frame, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) LogWarning("no sprite frame named %s", name.c_str());
    return make(frame, Rect());
}

Scale9Sprite::~Scale9Sprite() {
    SafeRelease(texture_);
}

bool Scale9Sprite::initWithFrame(SpriteFrame* frame, const Rect& capInsets) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (frame) {
        texture_ = frame->getTexture();
        texture_->retain();
        frameRect_ = frame->getRect();
    }
    originalSize_ = frameRect_.size;
    // Needs originalSize_ set first, since the default thirds are computed from it.
    setCapInsets(capInsets);
    setContentSize(originalSize_);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    SceneRevision::bump();
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        // Whole pixels, so no slice starts inside a source pixel.
        float w = std::floor(originalSize_.width / 3), h = std::floor(originalSize_.height / 3);
        // The centre takes the remainder: a width of 10 gives borders of 3 and a centre of 4.
        capInsets_ = Rect(w, h, originalSize_.width - 2 * w, originalSize_.height - 2 * h);
    } else {
        capInsets_ = insets;
    }
}

void Scale9Sprite::draw(Renderer& renderer) {
    if (!texture_ || originalSize_.width <= 0 || originalSize_.height <= 0) return;
    const Size& size = getContentSize();
    float left = capInsets_.getMinX(), top = capInsets_.getMinY();
    float right = originalSize_.width - capInsets_.getMaxX();
    float bottom = originalSize_.height - capInsets_.getMaxY();
    // Shrink the borders in proportion when the box is smaller than they are.
    float fx = left + right > size.width ? size.width / (left + right) : 1;
    // For example, borders of 3 and 3 in a box 4 high give a factor of 2/3, so each becomes 2 and
    // the middle row vanishes. Only the destination shrinks; the source slices stay whole.
    float fy = top + bottom > size.height ? size.height / (top + bottom) : 1;
    float dl = left * fx, dr = right * fx, dt = top * fy, db = bottom * fy;

    float srcX[4] = {frameRect_.getMinX(), frameRect_.getMinX() + left,
                     frameRect_.getMaxX() - right, frameRect_.getMaxX()};
    float srcY[4] = {frameRect_.getMinY(), frameRect_.getMinY() + top,
                     frameRect_.getMaxY() - bottom, frameRect_.getMaxY()};  // downwards
    float dstX[4] = {0, dl, size.width - dr, size.width};
    float dstY[4] = {size.height, size.height - dt, db, 0};  // the same rows, upwards
    const Color3B& c = getDisplayedColor();
    Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect src(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            Rect dst(dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col],
                     dstY[row] - dstY[row + 1]);
            // Empty slices must be skipped here, because the renderer widens an empty source to
            // one pixel when the transform is axis-aligned.
            if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 ||
                dst.size.height <= 0)
                continue;
            renderer.drawTexture(texture_, src, dst, DrawStyle{color, getBlendFunc()});
        }
    }
}

}  // namespace eng
