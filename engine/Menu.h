#pragma once
// A layer that holds menu items and turns touches into presses. It registers as a targeted
// touch handler at priority -128 (kHandlerPriority) and swallows the touches it claims: a
// touch that begins on an enabled, visible item is claimed, that item is selected, moving
// the finger selects whatever item is under it (or none), and releasing activates the item
// under the finger. A disabled menu, or one that is hidden (itself or an ancestor), claims
// nothing, and so does a menu inside a scroll view for touches outside the view (its items
// there are clipped away).
//
// Like every layer the menu's origin is its lower-left corner: a menu at (0, 0) places its
// items in window coordinates; a new menu sits at the window's centre.

#include <initializer_list>
#include <vector>

#include "engine/Layer.h"

namespace eng {

class MenuItem;

class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;

    static Menu* create();
    // The items are added in order (null entries are skipped).
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    bool initWithArray(const std::vector<MenuItem*>& items);

    bool isEnabled() const { return enabled_; }
    // Disabling also lets go of an item being pressed.
    void setEnabled(bool enabled);

    // Lines the items up through the menu's origin, centred, `padding` points apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    void alignItemsHorizontallyWithPadding(float padding) { alignItemsHorizontally(padding); }

    // The item being pressed, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;

    const char* getDescription() const override { return "Menu"; }

protected:
    Menu() = default;
    // The topmost enabled, visible item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;

private:
    void releaseSelection();

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
    bool tracking_ = false;
};

}  // namespace eng
