#pragma once
// A node that shows a picture, or a rectangle of one. Its content size is the rectangle's
// size, so a sprite made from a file is as big as the picture. The sprite retains its
// texture. The node colour tints the picture and the opacity fades it.
//
// A picture that cannot be loaded gives a sprite without a texture (size 0 × 0, draws
// nothing) rather than null, and a line in the log, so a missing file never crashes a screen.

#include <string>

#include "engine/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& fileName);
    // rect in texture pixels, origin upper left; the whole texture when empty.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect());
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the sprite-frame cache; a sprite without texture when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return texture_; }
    // Shows the whole of the new texture (and takes its size).
    void setTexture(Texture2D* texture);
    const Rect& getTextureRect() const { return textureRect_; }
    // Shows that rectangle of the current texture; the content size becomes its size.
    void setTextureRect(const Rect& rect);

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip) {
        flipX_ = flip;
        SceneRevision::bump();
    }
    void setFlipY(bool flip) {
        flipY_ = flip;
        SceneRevision::bump();
    }

    void draw(Renderer& renderer) override;
    const char* getDescription() const override { return "Sprite"; }

private:
    Texture2D* texture_ = nullptr;
    Rect textureRect_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace eng
