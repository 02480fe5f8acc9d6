#include "engine/KeypadDispatcher.h"

#include <algorithm>

#include "engine/KeypadDelegate.h"
#include "engine/Ref.h"

namespace eng {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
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
    bool told = false;
    for (KeypadDelegate* d : snapshot) {
        if (!hasDelegate(d)) continue;
        Ref* ref = dynamic_cast<Ref*>(d);
        if (ref) ref->retain();
        if (key == KeypadKey::Back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
        if (ref) ref->release();
        told = true;
    }
    return told;
}

}  // namespace eng
