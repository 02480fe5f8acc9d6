#pragma once
// A targeted one-finger touch handler. The dispatcher asks onTouchBegan first; a handler that
// returns true claims the touch and gets its moves and its end (or cancel).

namespace eng {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

}  // namespace eng
