#pragma once
// Receiver of the phone's two hardware keys: back (Escape on the desktop) and menu (F1).

namespace eng {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace eng
