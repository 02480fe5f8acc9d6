#pragma once
// An off-screen picture that nodes can be drawn into, shown through its own sprite.
//
//   RenderTexture* rt = RenderTexture::create(104, 44);
//   rt->begin();            // or beginWithClear(r, g, b, a)
//   label->visit(renderer); // any node, drawn with its own transform relative to its parent,
//   rt->end();              // i.e. as if its parent's origin were the texture's lower left
//
// Between begin and end, renderer() is the renderer to visit with.
// The node's content size is the pixel size and its anchor is the centre, so its position
// places the picture's centre. The sprite (getSprite) is a child owned by the node; its
// texture is the render target (filter settable).

#include "engine/Node.h"

namespace eng {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // Null when no renderer exists yet (the director has no view) or the size is not positive.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);

    // Starts drawing into the texture (keeping what it holds).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears to a colour outside begin/end.
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return sprite_; }
    Texture2D* getTexture() const;
    // The renderer drawing into this texture between begin and end; otherwise the director's.
    Renderer& renderer();
    // Writes the picture as PNG; false when it fails.
    [[nodiscard]] bool saveToFile(const std::string& path);

    const char* getDescription() const override { return "RenderTexture"; }

private:
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
};

}  // namespace eng
