#pragma once
// Actions change a node over time. A node runs an action (Node::runAction); the director's
// action manager then owns it (retains it) and steps it every frame until it is done or
// stopped, then releases it. An action runs on one node at a time.
//
// Timing: an action is first stepped in the first frame after it was run (while its node is
// running and not paused). An interval action of duration d ends in the frame in which the
// time stepped reaches d, counted in double precision with a tolerance of a microsecond: with
// a frame interval of 0.025 s, a 1 s action run before frame 1 ends in frame 40.

#include "engine/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Called by the action manager when the action starts on a node.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; afterwards it has no target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the action at progress t (0 … 1).
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a fixed duration (0 for instant ones); the parts of sequences and spawns.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

}  // namespace eng
