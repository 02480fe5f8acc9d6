/*
 * Pairs a retained texture with a pixel rectangle, giving back the reference on destruction.
 */
#include "engine/SpriteFrame.h"

#include "engine/Texture2D.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    SpriteFrame* frame = new SpriteFrame();
    texture->retain();
    frame->texture_ = texture;
    // One side of zero or less is enough to select the whole picture.
    bool whole = rect.size.width <= 0 || rect.size.height <= 0;
    frame->rect_ =
        whole ? Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())) : rect;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    SafeRelease(texture_);
}

}  // namespace eng
