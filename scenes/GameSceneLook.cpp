/*
 * Builds the labels, picture buttons and window dimmer that the quiz screens share. ShowCount goes
 * through ShowLabel, which reuses a tagged label or has MakeLabel create one, and then fits the
 * result to its slot. The functions keep no state of their own: a label is found again only by its
 * tag on the parent.
 */
#include "scenes/GameSceneLook.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemImage.h"
#include "ui/TextFit.h"

namespace quiz {

eng::Label* MakeLabel(const std::string& text, float size, const eng::Color3B& colour) {
    eng::Label* label = eng::Label::create(text, kFont, size);
    label->setColor(colour);
    return label;
}

eng::Label* ShowLabel(eng::Node* parent, int tag, const std::string& text, float size,
                      const eng::Color3B& colour, const eng::Vec2& position) {
    if (!parent) return nullptr;
    // A label found by its tag keeps its first size, colour and position; the arguments for those
    // count only when it is made.
    if (auto* label = parent->getChildByTagAs<eng::Label>(tag)) {
        label->setString(text);
        return label;
    }
    eng::Label* label = MakeLabel(text, size, colour);
    label->setPosition(position);
    parent->addChild(label, 0, tag);
    return label;
}

eng::Label* ShowCount(eng::Node* parent, int tag, const std::string& text, float size,
                      const eng::Color3B& colour, const eng::Rect& slot) {
    eng::Label* label =
        ShowLabel(parent, tag, text, size, colour, eng::Vec2(slot.getMidX(), slot.getMidY()));
    // Fitted after the text is set, since the width depends on it, and on every call, as a count
    // may go from 99 to 100.
    ShrinkToFit(label, slot.size.width);
    return label;
}

eng::MenuItemImage* ImageButton(const char* picture, eng::Ref* target, eng::MenuHandler handler,
                                const eng::Vec2& position) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(picture, "", "", target, handler);
    item->setPosition(position);
    return item;
}

eng::MenuItemImage* DisabledPicture(const char* picture) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(picture);
    item->setEnabled(false);
    return item;
}

void AddDimmer(eng::Node* panel) {
    const eng::Size win = WinSize();
    eng::LayerColor* dim = eng::LayerColor::create(look::kDim, win.width, win.height);
    // The panel's own origin is its lower-left corner: move the layer back to the window's.
    const eng::Rect box = panel->boundingBox();
    // A child's position is multiplied by the panel's scale, hence the division: for a box
    // starting at (200, 150), scale 1 gives (-200, -150) and scale 0.5 gives (-400, -300).
    dim->setPosition(-box.getMinX() / panel->getScaleX(), -box.getMinY() / panel->getScaleY());
    panel->addChild(dim, -1, 1000);
}

}  // namespace quiz
