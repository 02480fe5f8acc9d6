/*
 * Runs all its parts side by side, feeding each one its own progress from the shared elapsed time.
 * startWithTarget() starts every part and sizes finished_, which update() and stop() index, so it
 * must run first.
 */
#include "engine/Spawn.h"

#include <algorithm>

namespace eng {

namespace {
constexpr double kTolerance = 1e-6;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    Spawn* spawn = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        spawn->actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    if (spawn->actions_.empty()) {
        delete spawn;
        return nullptr;
    }
    spawn->initWithDuration(longest);
    spawn->autorelease();
    return spawn;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Parts that ended earlier were already stopped by update().
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    double now = t >= 1 ? duration_ : double(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        double d = actions_[i]->getDuration();
        bool ends = now + kTolerance >= d;
        // With parts of 1 s and 4 s, t = 0.5 gives now = 2: the first part gets 1 and is stopped
        // below, the second gets 2 / 4 = 0.5.
        actions_[i]->update(ends || d <= 0 ? 1.0f : float(now / d));
        if (!target_) return;  // stopped from a call-back
        if (ends) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

}  // namespace eng
