/*
 * Both actions drive one inner action over and over, restarting it with stop and startWithTarget
 * between rounds. RepeatForever passes frame time to the inner action's step and watches its
 * isDone. Repeat is itself an interval, so its update turns overall progress into finished rounds
 * plus a fraction of the current one.
 */
#include "engine/RepeatForever.h"

#include <cmath>

namespace eng {

namespace {
constexpr double kTolerance = 1e-6;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    RepeatForever* repeat = new RepeatForever();
    action->retain();
    repeat->inner_ = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    SafeRelease(inner_);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // The inner step may have stopped this action; with no target left, the inner action must not
    // be restarted.
    if (!target_) return;
    if (inner_->isDone()) {
        // Carry the time past the end into the next round so the rhythm does not drift.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (over > kTolerance && inner_->getDuration() > 0) inner_->step(float(over));
    }
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) return nullptr;
    Repeat* repeat = new Repeat();
    action->retain();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->initWithDuration(action->getDuration() * float(times));
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat() {
    SafeRelease(inner_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round update() has already stopped the inner action, so it is not stopped
    // twice.
    if (done_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    double d = inner_->getDuration();
    // With rounds of 0.5 and times_ 3, t = 0.8 gives now = 1.2: two rounds finish and the third is
    // updated to 0.4.
    double now = t >= 1 ? d * times_ : double(t) * duration_;
    Node* target = target_;
    while (done_ < times_ && (d <= 0 || now + kTolerance >= d * (done_ + 1))) {
        inner_->update(1);
        if (!target_) return;
        inner_->stop();
        ++done_;
        if (done_ < times_) inner_->startWithTarget(target);
        // A zero-length inner action runs one round per update until t reaches 1, which runs the
        // rest.
        if (d <= 0 && t < 1) break;
    }
    if (done_ < times_ && d > 0) inner_->update(float((now - d * done_) / d));
}

}  // namespace eng
