#pragma once
// Base of the actions that last a while: step() accumulates the elapsed time and calls
// update() with the progress elapsed / duration, clamped to 0 … 1.

#include "engine/Action.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);

    double elapsed_ = 0;
    bool firstTick_ = true;
};

// An action that happens at once: its first step applies it and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

}  // namespace eng
