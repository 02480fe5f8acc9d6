#pragma once
// Calls scheduled callbacks as the game clock advances. Each frame, update(dt) calls, in this
// order: the per-frame updates (lower priority value first, then in order of scheduling), the
// interval callbacks (in order of scheduling), then the action manager. A callback of a
// paused target is skipped. Unscheduling from inside a callback (also a target's own) is
// safe: the entry is skipped and dropped after the walk.
//
// Targets are not retained: a node unschedules itself on cleanup and on destruction.

#include <functional>
#include <string>
#include <vector>

namespace eng {

class ActionManager;
class Ref;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // A per-frame update; scheduling it again for the same target changes nothing.
    void scheduleUpdate(Ref* target, std::function<void(float)> update, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    // An interval callback under a key (interval 0: every frame). Scheduling the key again
    // for the same target changes its interval and function.
    void schedule(Ref* target, const std::string& key, std::function<void(float)> callback,
                  float interval, bool paused);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(const Ref* target, const std::string& key) const;
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // The action manager stepped last in update(); not owned.
    void setActionManager(ActionManager* manager) { actionManager_ = manager; }

    // Multiplies every dt (1 by default).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct Entry {
        Ref* target;
        std::string key;  // empty for a per-frame update
        std::function<void(float)> callback;
        int priority;
        float interval;
        double elapsed;
        unsigned order;
        bool paused;
        bool removed;
    };
    Entry* find(const Ref* target, const std::string& key, bool update) const;
    void setPaused(Ref* target, bool paused);
    void collectRemoved();

    std::vector<Entry*> updates_;
    std::vector<Entry*> timers_;
    std::vector<const Ref*> pausedTargets_;
    ActionManager* actionManager_ = nullptr;
    float timeScale_ = 1;
    unsigned nextOrder_ = 0;
    int walking_ = 0;
};

}  // namespace eng
