#pragma once
// A layer filled with one colour (r, g, b from the node colour, alpha from the opacity).
// Its size defaults to the design resolution.

#include "engine/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void draw(Renderer& renderer) override;
    const char* getDescription() const override { return "LayerColor"; }
};

}  // namespace eng
