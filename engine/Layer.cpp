/*
 * Keeps a node's touch and key registrations in step with whether it is running. The setters store
 * the wanted state and go to the dispatchers only while the layer runs; onEnter registers what is
 * enabled by then and onExit takes it back. Touch goes through the two virtual register methods,
 * so an override serves the setters as well as entering and leaving.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/TouchDispatcher.h"

namespace eng {

Layer* Layer::create() {
    Layer* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

Layer::~Layer() {
    // A layer freed while still registered (never through onExit) must not stay reachable.
    Director* director = Director::getInstance();
    // The flags tell which dispatchers this class's own code still has the layer listed with; a
    // normal onExit has cleared them by now.
    if (touchRegistered_) director->getTouchDispatcher()->removeDelegate(this);
    if (keypadRegistered_) director->getKeypadDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    // With the anchor ignored, the position places the lower-left corner, so a layer at (0, 0)
    // with the window's size covers the window.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                       swallowsTouches_);
    touchRegistered_ = true;
}

void Layer::unregisterWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Outside the running scene only the wish is stored, and onEnter acts on it later.
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // The dispatcher is given the priority when the delegate is added, so a running layer is taken
    // out and added again to pass the new one.
    if (touchEnabled_ && isRunning()) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_ && isRunning()) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    // An unchanged value returns here, so a running layer is not added a second time.
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    KeypadDispatcher* keys = Director::getInstance()->getKeypadDispatcher();
    if (enabled)
        keys->addDelegate(this);
    else
        keys->removeDelegate(this);
    keypadRegistered_ = enabled;
}

void Layer::onEnter() {
    // Registered before the children enter, so children registering at the same priority
    // (menus) come later and are asked first.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) {
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterWithTouchDispatcher();
    if (keypadRegistered_) {
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

}  // namespace eng
