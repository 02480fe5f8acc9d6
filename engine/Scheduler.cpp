/*
 * Keeps two lists of heap-allocated entries, one for per-frame updates sorted by priority and one
 * for keyed timers in order of scheduling. Unscheduling only marks an entry as removed;
 * collectRemoved deletes the marked ones, but not while update() is walking the lists. Paused
 * targets are kept in a list of their own, so the pause also covers entries added later.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/ActionManager.h"

namespace eng {

namespace {
constexpr double kTolerance = 1e-6;
}

Scheduler::~Scheduler() {
    for (Entry* e : updates_) delete e;
    for (Entry* e : timers_) delete e;
}

// Entries marked as removed are passed over, so a key that was just unscheduled counts as free
// even before its entry is deleted.
Scheduler::Entry* Scheduler::find(const Ref* target, const std::string& key, bool update) const {
    const std::vector<Entry*>& list = update ? updates_ : timers_;
    for (Entry* e : list)
        if (!e->removed && e->target == target && e->key == key) return e;
    return nullptr;
}

void Scheduler::scheduleUpdate(Ref* target, std::function<void(float)> update, int priority,
                               bool paused) {
    if (!target || find(target, "", true)) return;
    // Pauses the whole target, including entries it already has. Passing false does not resume a
    // target that is paused.
    if (paused) pauseTarget(target);
    bool targetPaused = isTargetPaused(target);
    Entry* e =
        new Entry{target, "", std::move(update), priority, 0, 0, nextOrder_++, targetPaused, false};
    // Keeps the list sorted by priority, then by order. The new entry has the highest order, so it
    // lands behind those of equal priority.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), e, [](Entry* a, Entry* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    updates_.insert(at, e);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (Entry* e = find(target, "", true)) e->removed = true;
    collectRemoved();
}

void Scheduler::schedule(Ref* target, const std::string& key, std::function<void(float)> callback,
                         float interval, bool paused) {
    if (!target) return;
    if (paused) pauseTarget(target);
    // The existing entry keeps its elapsed time and its place in the list.
    if (Entry* e = find(target, key, false)) {
        e->interval = interval;
        e->callback = std::move(callback);
        return;
    }
    timers_.push_back(new Entry{target, key, std::move(callback), 0, interval, 0, nextOrder_++,
                                isTargetPaused(target), false});
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    if (Entry* e = find(target, key, false)) e->removed = true;
    collectRemoved();
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
    return find(target, key, false) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (Entry* e : updates_)
        if (e->target == target) e->removed = true;
    for (Entry* e : timers_)
        if (e->target == target) e->removed = true;
    collectRemoved();
}

void Scheduler::unscheduleAll() {
    for (Entry* e : updates_) e->removed = true;
    for (Entry* e : timers_) e->removed = true;
    pausedTargets_.clear();
    collectRemoved();
}

void Scheduler::setPaused(Ref* target, bool paused) {
    // Each entry carries its own copy of the flag, so the walk need not search pausedTargets_.
    for (Entry* e : updates_)
        if (e->target == target) e->paused = paused;
    for (Entry* e : timers_)
        if (e->target == target) e->paused = paused;
    auto it = std::find(pausedTargets_.begin(), pausedTargets_.end(), target);
    if (paused && it == pausedTargets_.end()) pausedTargets_.push_back(target);
    if (!paused && it != pausedTargets_.end()) pausedTargets_.erase(it);
}

void Scheduler::pauseTarget(Ref* target) {
    setPaused(target, true);
}
void Scheduler::resumeTarget(Ref* target) {
    setPaused(target, false);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::collectRemoved() {
    // The walk in update() still holds pointers to entries; it calls this again once it is done.
    if (walking_ > 0) return;
    auto drop = [](std::vector<Entry*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](Entry* e) {
                                      if (!e->removed) return false;
                                      delete e;
                                      return true;
                                  }),
                   list.end());
    };
    drop(updates_);
    drop(timers_);
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    ++walking_;
    // Entries scheduled during this walk start with the next frame.
    unsigned firstNew = nextOrder_;
    for (Entry* e : updates_) {
        if (e->removed || e->paused || e->order >= firstNew) continue;
        e->callback(dt);
    }
    for (Entry* e : timers_) {
        if (e->removed || e->paused || e->order >= firstNew) continue;
        // Without an interval there is nothing to accumulate, so the callback gets the frame's dt.
        if (e->interval <= 0) {
            e->callback(dt);
            continue;
        }
        e->elapsed += dt;
        // The tolerance lets a sum of frame times that falls just short through rounding still
        // fire. The remainder can then be slightly negative, hence the clamp to 0 below.
        if (e->elapsed + kTolerance >= e->interval) {
            float passed = float(e->elapsed);
            // At most one call per frame; a long frame does not make a burst.
            e->elapsed = std::max(0.0, e->elapsed - e->interval);
            // With interval 0.5, an elapsed 0.6 keeps 0.1 for the next round. With interval 0.1,
            // an elapsed 0.35 leaves 0.25, more than a whole interval, and is dropped.
            if (e->elapsed > e->interval) e->elapsed = 0;
            e->callback(passed);
        }
    }
    --walking_;
    collectRemoved();
    // Actions get the scaled dt too, so the time scale also changes their speed.
    if (actionManager_) actionManager_->update(dt);
}

}  // namespace eng
