#pragma once
// A rectangle of a texture that a sprite can show. The rectangle is in texture pixels with
// the origin at the picture's upper-left corner. The frame retains its texture.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The whole texture when rect is empty. Null when the texture is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect = Rect());
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;
    Rect rect_;
};

}  // namespace eng
