/*
 * Wraps a plain function as an action whose update() calls it, with or without the node.
 */
#include "engine/CallFunc.h"

#include "engine/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> callback) {
    CallFunc* action = new CallFunc();
    action->callback_ = std::move(callback);
    // The caller gets no reference of its own and must retain or run the action before the pool
    // drains.
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (callback_) callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    CallFuncN* action = new CallFuncN();
    action->callback_ = std::move(callback);
    action->autorelease();
    return action;
}

void CallFuncN::update(float) {
    if (callback_) callback_(target_);
}

}  // namespace eng
