/*
 * Routes touches to handler records in priority order. touchBegan offers a touch and notes its ID
 * in each record whose handler claims it; the later phases go through dispatchClaimed, which calls
 * only handlers holding that ID. Callbacks may add or remove handlers while a loop runs, so the
 * loops walk a sorted copy, removal first only marks a record, and marked records are deleted once
 * no dispatch is in progress.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/TouchDelegate.h"

namespace eng {

namespace {

// Keeps a handler that is also a Ref alive for the length of its call, so it may remove and
// release itself from inside the call.
class CallGuard {
public:
    // The cast gives null for a handler that is not a Ref. The guard then does nothing, and the
    // handler must stay alive through its own call.
    explicit CallGuard(TouchDelegate* d) : ref_(dynamic_cast<Ref*>(d)) {
        if (ref_) ref_->retain();
    }
    ~CallGuard() {
        if (ref_) ref_->release();
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    Ref* ref_;
};

}  // namespace

TouchDispatcher::~TouchDispatcher() {
    for (Handler* h : handlers_) delete h;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    for (Handler* h : handlers_) {
        // A record marked as removed is not revived: a handler that removes and adds itself within
        // one dispatch gets a new record, with no claims and the newest place in the order.
        if (h->delegate == delegate && !h->removed) {
            h->priority = priority;
            h->swallows = swallowsTouches;
            return;
        }
    }
    handlers_.push_back(new Handler{delegate, priority, swallowsTouches, nextOrder_++, false, {}});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (Handler* h : handlers_) {
        if (h->delegate == delegate) {
            h->removed = true;
            // Dropping the claims means the handler hears nothing more of touches it had claimed,
            // not even their end or a cancel.
            h->claimedTouches.clear();
        }
    }
    collectRemoved();
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* h : handlers_) {
        h->removed = true;
        h->claimedTouches.clear();
    }
    collectRemoved();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (Handler* h : handlers_)
        if (h->delegate == delegate && !h->removed) h->priority = priority;
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    for (const Handler* h : handlers_)
        if (h->delegate == delegate && !h->removed) return true;
    return false;
}

// Builds a separate list, so handlers added or priorities changed by a callback do not disturb the
// loop in progress; they count from the next event on.
std::vector<TouchDispatcher::Handler*> TouchDispatcher::orderedHandlers() const {
    std::vector<Handler*> list;
    for (Handler* h : handlers_)
        if (!h->removed) list.push_back(h);
    std::sort(list.begin(), list.end(), [](const Handler* a, const Handler* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order > b->order;  // newest first at equal priority
    });
    return list;
}

void TouchDispatcher::collectRemoved() {
    // Dispatches can nest, and each loop holds raw record pointers. Only when the outermost one
    // has brought the counter back to 0 may records be deleted.
    if (dispatching_ > 0) return;
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [](Handler* h) {
                                       if (!h->removed) return false;
                                       delete h;
                                       return true;
                                   }),
                    handlers_.end());
}

bool TouchDispatcher::touchBegan(Touch* touch) {
    if (!touch || !dispatchEvents_) return false;
    ++dispatching_;
    bool anyClaimed = false;
    for (Handler* h : orderedHandlers()) {
        // The list was made before the first call, so an earlier handler may have removed this one
        // since.
        if (h->removed) continue;
        bool claimed;
        {
            CallGuard guard(h->delegate);
            claimed = h->delegate->onTouchBegan(touch);
        }
        if (!claimed) continue;
        anyClaimed = true;
        // A handler that removes itself while claiming still counts as a claimer and can still
        // swallow the touch, but no ID is stored, so it gets no later events.
        if (!h->removed) h->claimedTouches.push_back(touch->getID());
        if (h->swallows) break;
    }
    --dispatching_;
    collectRemoved();
    return anyClaimed;
}

void TouchDispatcher::dispatchClaimed(Touch* touch, Phase phase) {
    if (!touch) return;
    ++dispatching_;
    for (Handler* h : orderedHandlers()) {
        if (h->removed) continue;
        auto it = std::find(h->claimedTouches.begin(), h->claimedTouches.end(), touch->getID());
        if (it == h->claimedTouches.end()) continue;
        // The claim goes before the callback runs, because the callback may remove the handler,
        // which clears this list and would leave the iterator invalid.
        if (phase != Phase::Moved) h->claimedTouches.erase(it);
        // Read before the call, so a flag changed inside the callback does not affect this event.
        bool swallows = h->swallows;
        {
            CallGuard guard(h->delegate);
            switch (phase) {
                case Phase::Moved:
                    h->delegate->onTouchMoved(touch);
                    break;
                case Phase::Ended:
                    h->delegate->onTouchEnded(touch);
                    break;
                case Phase::Cancelled:
                    h->delegate->onTouchCancelled(touch);
                    break;
            }
        }
        if (swallows) break;
    }
    --dispatching_;
    collectRemoved();
}

void TouchDispatcher::touchMoved(Touch* touch) {
    // Moves are dropped while dispatch is off, but the claims stay in place, so the end or cancel
    // can still find its handlers.
    if (dispatchEvents_) dispatchClaimed(touch, Phase::Moved);
}

void TouchDispatcher::touchEnded(Touch* touch) {
    // Ends reach their claimers even when dispatch was switched off meanwhile, so no handler
    // is left waiting for a touch that is over.
    dispatchClaimed(touch, Phase::Ended);
}

void TouchDispatcher::touchCancelled(Touch* touch) {
    dispatchClaimed(touch, Phase::Cancelled);
}

}  // namespace eng
