/*
 * Keeps the registered keypad delegates and passes keys to them, newest first. Enter and Back are
 * offered until one delegate takes the key. An untaken Enter ends there, while an untaken Back
 * goes on to the round that Menu starts with, where each delegate still registered is told.
 */
#include "engine/KeypadDispatcher.h"

#include <algorithm>

#include "engine/KeypadDelegate.h"
#include "engine/Ref.h"

namespace eng {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // Adding a delegate again changes nothing, so it keeps its old place in the order.
    if (delegate && !hasDelegate(delegate)) delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

bool KeypadDispatcher::dispatchKey(KeypadKey key) {
    // A snapshot, and each delegate checked again before its call: a delegate may remove
    // itself or others (a back key that ends the scene).
    std::vector<KeypadDelegate*> snapshot(delegates_.rbegin(), delegates_.rend());
    auto offer = [this](KeypadDelegate* d, auto call) {
        if (!hasDelegate(d)) return false;
        Ref* ref = dynamic_cast<Ref*>(d);
        // Holds a reference during the call, so a delegate that drops itself is not destroyed
        // inside its own handler.
        if (ref) ref->retain();
        bool result = call(d);
        if (ref) ref->release();
        return result;
    };
    if (key == KeypadKey::Enter || key == KeypadKey::Back) {
        for (KeypadDelegate* d : snapshot) {
            bool taken = offer(d, [key](KeypadDelegate* k) {
                return key == KeypadKey::Enter ? k->keyEnterTaken() : k->keyBackTaken();
            });
            if (taken) return true;
        }
        if (key == KeypadKey::Enter) return false;
    }
    bool told = false;
    for (KeypadDelegate* d : snapshot) {
        // offer stands to the left of || so that it runs for each delegate; with told first, the
        // round would stop after one.
        told = offer(d,
                     [key](KeypadDelegate* k) {
                         if (key == KeypadKey::Back)
                             k->keyBackClicked();
                         else
                             k->keyMenuClicked();
                         return true;
                     }) ||
               told;
    }
    return told;
}

}  // namespace eng
