#pragma once
// Instant actions that call back. CallFunc calls a function or a member of a target without
// arguments; CallFuncN passes the node that runs the action. The target is not retained: it
// must outlive the action (targets are the layer that owns the node, or the node itself).
//
//   CallFuncN::create(this, &AlertLayer::CallbackMsg)   // member taking Node* or Ref*
//   CallFunc::create([this] { ... })

#include <functional>

#include "engine/ActionInterval.h"

namespace eng {

class Node;

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    template <class T>
    static CallFunc* create(T* target, void (T::*member)()) {
        return create([target, member] { (target->*member)(); });
    }
    void update(float t) override;

private:
    std::function<void()> callback_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    // A member taking the node as Node* or as any base of it (Ref*).
    template <class T, class Arg>
    static CallFuncN* create(T* target, void (T::*member)(Arg*)) {
        return create([target, member](Node* node) { (target->*member)(node); });
    }
    void update(float t) override;

private:
    std::function<void(Node*)> callback_;
};

}  // namespace eng
