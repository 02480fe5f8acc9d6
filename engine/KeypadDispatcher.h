#pragma once
// Hands the back and menu keys to every registered keypad delegate, newest first, after
// offering the back key to each to take alone; Enter goes to the newest that takes it (see
// KeypadDelegate). Delegates
// are not owned and must remove themselves before they die (layers do on leaving the scene);
// changes made during a dispatch take effect safely.

#include <vector>

namespace eng {

class KeypadDelegate;

enum class KeypadKey { Back, Menu, Enter };

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;
    // Returns true when at least one delegate was told (for Enter: took it).
    bool dispatchKey(KeypadKey key);
    // Registered delegates, oldest first.
    const std::vector<KeypadDelegate*>& delegates() const { return delegates_; }

private:
    std::vector<KeypadDelegate*> delegates_;
};

}  // namespace eng
