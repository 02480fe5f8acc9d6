/*
 * Draws a rectangle of the node's content size in its displayed colour and opacity. The create
 * overloads end in initWithColor, which splits the RGBA value into node colour and opacity; draw
 * joins them again, so this class keeps no colour of its own.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Must come first: Layer::init sets the window's size, which the size set below replaces.
    Layer::init();
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer) {
    const Color3B& c = getDisplayedColor();
    const Size& size = getContentSize();
    renderer.drawRect(Rect(0, 0, size.width, size.height),
                      Color4B(c.r, c.g, c.b, getDisplayedOpacity()), getBlendFunc());
}

}  // namespace eng
