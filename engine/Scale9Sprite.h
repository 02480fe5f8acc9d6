#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the
// centre along both, so a small box picture can fill any size. The content size is the
// preferred size (the picture's own size until one is set). Cap insets (the centre slice, in
// picture pixels from the upper-left corner) default to the middle third each way.

#include <string>

#include "engine/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create(const std::string& fileName);
    static Scale9Sprite* create(const std::string& fileName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    ~Scale9Sprite() override;

    bool initWithFrame(SpriteFrame* frame, const Rect& capInsets);

    const Size& getPreferredSize() const { return getContentSize(); }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getOriginalSize() const { return originalSize_; }
    // An empty rect restores the thirds.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer) override;
    const char* getDescription() const override { return "Scale9Sprite"; }

private:
    Texture2D* texture_ = nullptr;
    Rect frameRect_;
    Size originalSize_;
    Rect capInsets_;
};

}  // namespace eng
