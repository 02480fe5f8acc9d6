#pragma once
// A full-screen node that can take touches and the back/menu keys.
//
// Touch: with touch enabled, the layer registers itself with the director's touch dispatcher
// as a targeted one-finger handler (priority getTouchPriority(), swallowing per
// isSwallowsTouches()) when it enters the running scene, and unregisters when it leaves.
// It registers before its children enter, so children with the same priority that register
// on entering (menus) are asked before it. Subclasses override registerWithTouchDispatcher
// to register differently, and the onTouch* handlers to react; the base claims nothing.
//
// Keys: with keypad enabled, keyBackClicked / keyMenuClicked are called while the layer is in
// the running scene.

#include "engine/KeypadDelegate.h"
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace eng {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    bool isTouchEnabled() const { return touchEnabled_; }
    // Takes effect at once when the layer is running.
    void setTouchEnabled(bool enabled);
    int getTouchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows);
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool enabled);

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "Layer"; }

private:
    bool touchEnabled_ = false;
    bool swallowsTouches_ = true;
    int touchPriority_ = 0;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
};

}  // namespace eng
