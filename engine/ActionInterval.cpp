/*
 * Keeps time for lasting actions and completion for instant ones. Each step first updates the
 * timing state, then passes the progress to update(), and isDone() reads that state afterwards.
 * Starting an action resets it, so it can run again.
 */
#include "engine/ActionInterval.h"

#include <algorithm>

namespace eng {

namespace {
// Sums of frame intervals are not exact in binary; a microsecond short still counts as done.
constexpr double kTolerance = 1e-6;
}  // namespace

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    float t = 1;
    // With a duration of 2, an elapsed 0.5 gives 0.25; within the tolerance of 2, t stays exactly
    // 1.
    if (duration_ > 0 && elapsed_ + kTolerance < duration_)
        t = float(std::max(0.0, elapsed_ / duration_));
    update(t);
}

bool ActionInterval::isDone() const {
    // Without firstTick_, a zero duration would count as done before its first step.
    return !firstTick_ && elapsed_ + kTolerance >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace eng
