#pragma once
// The base of everything a Menu holds: an area that can be pressed. A menu selects the item
// under the finger (selected / unselected while it moves) and activates it on release.
// Activating an enabled item calls its handler with the item as sender: a member operation
// of a target object, or a std::function. A disabled item neither highlights nor calls.
// The base item shows nothing of its own; its children are drawn as usual (scenes use a
// plain item as a holder for a table view or an edit box).
//
// The target is not retained: it is the scene or layer that owns the menu.

#include <functional>

#include "engine/Node.h"

namespace eng {

// A member operation of the target that takes the pressed item.
using MenuHandler = void (Ref::*)(Ref* sender);
// Turns `&Class::operation` (void Class::operation(Ref*)) into a MenuHandler.
#define MENU_HANDLER(memberOperation) static_cast<eng::MenuHandler>(&memberOperation)

// The tag of the caption label a game puts on a picture button: the test helpers read a
// button's text from the child with this tag.
inline constexpr int kMenuItemCaptionTag = 100;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(Ref* target, MenuHandler handler);
    static MenuItem* create(std::function<void(Ref* sender)> callback);

    bool initWithTarget(Ref* target, MenuHandler handler);

    // Replaces the handler (a null target or handler clears it); clears any callback.
    void setTarget(Ref* target, MenuHandler handler);
    // Replaces the handler with a function; clears any target.
    void setCallback(std::function<void(Ref* sender)> callback);
    Ref* getTarget() const { return target_; }
    MenuHandler getHandler() const { return handler_; }

    // Calls the handler when the item is enabled. The item stays alive during the call even
    // when the handler removes it.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The area that takes touches, in the parent's (the menu's) space.
    virtual Rect rect() const { return boundingBox(); }

    const char* getDescription() const override { return "MenuItem"; }

protected:
    MenuItem();

private:
    Ref* target_ = nullptr;
    MenuHandler handler_ = nullptr;
    std::function<void(Ref*)> callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace eng
