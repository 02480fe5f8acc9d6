/*
 * Turns pointer positions, keys and text into calls on the director's touch dispatcher, keypad
 * dispatcher and text-input target. A single Touch carries each gesture: pointerDown creates it,
 * pointerMove updates it, and pointerUp or pointerCancel reports its end and releases it. Moves
 * and releases without a touch are ignored.
 */
#include "engine/InputRouter.h"

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/TextInputTarget.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

namespace eng {

namespace {
// A Touch is given each location twice, in design units and in view pixels; without a view both
// are the same.
Vec2 inView(const Vec2& design) {
    View* view = Director::getInstance()->getView();
    return view ? view->designToPixel(design) : design;
}
}  // namespace

InputRouter* InputRouter::getInstance() {
    static InputRouter router;
    return &router;
}

bool InputRouter::pointerDown(const Vec2& designPoint) {
    if (touch_) return false;  // one finger: a second press while one is down is ignored
    Director* director = Director::getInstance();
    touch_ = new Touch(++nextTouchId_, designPoint, inView(designPoint), director->getGameTime());
    // The touch is kept even when this returns false, so its moves and its end are still
    // dispatched.
    return director->getTouchDispatcher()->touchBegan(touch_);
}

void InputRouter::pointerMove(const Vec2& designPoint) {
    if (!touch_) return;
    Director* director = Director::getInstance();
    touch_->moveTo(designPoint, inView(designPoint), director->getGameTime());
    director->getTouchDispatcher()->touchMoved(touch_);
}

void InputRouter::pointerUp(const Vec2& designPoint) {
    if (!touch_) return;
    Director* director = Director::getInstance();
    Touch* touch = touch_;
    touch_ = nullptr;  // a handler that starts a new gesture from inside the end sees none
    touch->moveTo(designPoint, inView(designPoint), director->getGameTime());
    director->getTouchDispatcher()->touchEnded(touch);
    // Gives up the reference held since pointerDown, and only after the handlers have finished
    // with the pointer.
    touch->release();
}

void InputRouter::pointerCancel() {
    if (!touch_) return;
    Touch* touch = touch_;
    touch_ = nullptr;
    // No moveTo here: a cancelled touch ends at its last known location.
    Director::getInstance()->getTouchDispatcher()->touchCancelled(touch);
    touch->release();
}

bool InputRouter::backKey() {
    return Director::getInstance()->getKeypadDispatcher()->dispatchKey(KeypadKey::Back);
}

bool InputRouter::menuKey() {
    return Director::getInstance()->getKeypadDispatcher()->dispatchKey(KeypadKey::Menu);
}

void InputRouter::typeText(const std::string& utf8) {
    if (TextInputTarget* t = Director::getInstance()->getTextInputTarget()) t->insertText(utf8);
}

void InputRouter::composeText(const std::string& utf8) {
    if (TextInputTarget* t = Director::getInstance()->getTextInputTarget()) t->setComposition(utf8);
}

void InputRouter::backspace() {
    if (TextInputTarget* t = Director::getInstance()->getTextInputTarget()) t->deleteBackward();
}

bool InputRouter::returnKey() {
    Director* director = Director::getInstance();
    if (TextInputTarget* t = director->getTextInputTarget()) {
        t->returnPressed();
        // With a target present Enter counts as taken whatever the target did with it, and the
        // keypad delegates do not see it.
        return true;
    }
    return director->getKeypadDispatcher()->dispatchKey(KeypadKey::Enter);
}

}  // namespace eng
