#pragma once
// A menu item that shows one of up to three nodes: the normal image, the selected image while
// pressed, the disabled image while disabled (each falls back to the normal image when not
// given). The images are children of the item; the item takes the normal image's size.
// Colour and opacity set on the item pass to its images.

#include "engine/MenuItem.h"

namespace eng {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  Ref* target = nullptr, MenuHandler handler = nullptr);

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                              MenuHandler handler);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }
    // Replaces an image (null removes it); the normal one also sets the item's size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    const char* getDescription() const override { return "MenuItemSprite"; }

protected:
    MenuItemSprite() = default;
    // Shows the image that fits the current state.
    void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image);

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace eng
