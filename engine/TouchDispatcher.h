#pragma once
// Hands single touches to targeted handlers. Handlers are asked in order of priority (lower
// value first); at equal priority the handler registered last is asked first. A handler that
// claims a touch in onTouchBegan gets its moves and end; a claiming handler that swallows
// stops the touch from reaching the handlers after it.
//
// Handlers are not owned: a handler must remove itself before it dies (layers do so when they
// leave the scene). During a dispatch, a handler that is a Ref is retained for the length of
// its call, and handlers added or removed meanwhile take effect safely: a removed handler is
// not called again; an added one joins from the next touch on.

#include <vector>

namespace eng {

class Touch;
class TouchDelegate;

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    // Registers a handler (again: its priority and swallow flag are updated, it stays where
    // it was in the order of registration).
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool hasDelegate(const TouchDelegate* delegate) const;

    // When off, touches are dropped.
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Returns true when some handler claimed the touch.
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned order;
        bool removed;
        std::vector<int> claimedTouches;
    };
    enum class Phase { Moved, Ended, Cancelled };
    void dispatchClaimed(Touch* touch, Phase phase);
    std::vector<Handler*> orderedHandlers() const;
    void collectRemoved();

    std::vector<Handler*> handlers_;
    unsigned nextOrder_ = 0;
    int dispatching_ = 0;
    bool dispatchEvents_ = true;
};

}  // namespace eng
