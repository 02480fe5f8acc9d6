#pragma once
// A press-to-zoom menu item: it shows any node as its content (a text label, an image item)
// and grows to 1.2 times its scale while pressed, shrinking back on release; releasing it
// over the item calls its handler. The content is a child of the item, anchored at the
// item's lower left; the item takes the content's size.
//
// Colours: while disabled the content shows the disabled colour ((126,126,126) unless set);
// while pressed it shows the pressed colour, when one is set. Otherwise the content keeps
// its own colour.

#include "engine/MenuItem.h"

namespace eng {

class MenuItemLabel : public MenuItem {
public:
    static constexpr int kZoomActionTag = 0x7a00;

    static MenuItemLabel* create(Node* content, Ref* target = nullptr,
                                 MenuHandler handler = nullptr);

    bool initWithLabel(Node* content, Ref* target, MenuHandler handler);

    Node* getLabel() const { return content_; }
    // Replaces the content (and the item's size).
    void setLabel(Node* content);

    const Color3B& getDisabledColor() const { return disabledColor_; }
    void setDisabledColor(const Color3B& color);
    bool hasPressedColor() const { return hasPressedColor_; }
    const Color3B& getPressedColor() const { return pressedColor_; }
    void setPressedColor(const Color3B& color);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    const char* getDescription() const override { return "MenuItemLabel"; }

private:
    MenuItemLabel() = default;
    void zoomTo(float scale);
    void showContentColour();

    Node* content_ = nullptr;
    Color3B contentColour_;
    Color3B disabledColor_{126, 126, 126};
    Color3B pressedColor_;
    bool hasPressedColor_ = false;
    float originalScale_ = 1;
    bool zoomed_ = false;
    bool scaleToRestore_ = false;
    bool colourCovered_ = false;
};

}  // namespace eng
