#pragma once
// Turns pointer and key input into engine events: one finger (the first pointer down) with
// its moves and release, the back, menu and Enter keys, typed text. Used by the frame loop for
// window events and by the test driver for scripted ones. Locations are in design units.

#include <string>

#include "engine/Types.h"

namespace eng {

class Touch;

class InputRouter {
public:
    static InputRouter* getInstance();

    // A press starts a touch when none is down; returns whether a handler claimed it.
    bool pointerDown(const Vec2& designPoint);
    void pointerMove(const Vec2& designPoint);
    void pointerUp(const Vec2& designPoint);
    void pointerCancel();
    bool isPointerDown() const { return touch_ != nullptr; }

    // Returns whether some delegate received the key.
    bool backKey();
    bool menuKey();

    // Typed text for the current text-input target (ignored when none).
    void typeText(const std::string& utf8);
    void composeText(const std::string& utf8);
    void backspace();
    // Enter: ends typing in the text-input target, else goes to the keypad delegates (a
    // dialog's default button). Returns whether something took it.
    bool returnKey();

private:
    InputRouter() = default;
    Touch* touch_ = nullptr;
    int nextTouchId_ = 0;
};

}  // namespace eng
