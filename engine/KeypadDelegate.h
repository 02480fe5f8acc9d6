#pragma once
// Receiver of the phone's two hardware keys: back (Escape on the desktop) and menu (F1), and
// of the desktop's Enter key for dialogs.
//
// The back key is first offered to the delegates newest first (keyBackTaken): one that takes
// it gets it alone, as a dialog of the phone's own over the game does. Otherwise every
// delegate is told (keyBackClicked). Enter is offered newest first until one takes it.

namespace eng {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    // True when the delegate took the key (and acted on it); the others are not told.
    virtual bool keyBackTaken() { return false; }
    virtual bool keyEnterTaken() { return false; }
};

}  // namespace eng
