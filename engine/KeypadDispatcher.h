#pragma once
// Hands the back and menu keys to every registered keypad delegate, newest first. Delegates
// are not owned and must remove themselves before they die (layers do on leaving the scene);
// changes made during a dispatch take effect safely.

#include <vector>

namespace eng {

class KeypadDelegate;

enum class KeypadKey { Back, Menu };

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;
    // Returns true when at least one delegate was told.
    bool dispatchKey(KeypadKey key);

private:
    std::vector<KeypadDelegate*> delegates_;
};

}  // namespace eng
