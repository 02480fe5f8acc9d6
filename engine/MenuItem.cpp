#include "engine/MenuItem.h"

namespace eng {

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

MenuItem* MenuItem::create() {
    return create(nullptr, nullptr);
}

MenuItem* MenuItem::create(Ref* target, MenuHandler handler) {
    MenuItem* item = new MenuItem();
    item->initWithTarget(target, handler);
    item->autorelease();
    return item;
}

MenuItem* MenuItem::create(std::function<void(Ref* sender)> callback) {
    MenuItem* item = create();
    item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::initWithTarget(Ref* target, MenuHandler handler) {
    setTarget(target, handler);
    return init();
}

void MenuItem::setTarget(Ref* target, MenuHandler handler) {
    target_ = target && handler ? target : nullptr;
    handler_ = target && handler ? handler : nullptr;
    callback_ = nullptr;
}

void MenuItem::setCallback(std::function<void(Ref* sender)> callback) {
    target_ = nullptr;
    handler_ = nullptr;
    callback_ = std::move(callback);
}

void MenuItem::activate() {
    if (!enabled_) return;
    // Handlers often close the dialog or panel that holds this item.
    retain();
    if (target_ && handler_) {
        (target_->*handler_)(this);
    } else if (callback_) {
        // A copy, so a callback that replaces itself stays valid while it runs.
        std::function<void(Ref*)> callback = callback_;
        callback(this);
    }
    release();
}

}  // namespace eng
