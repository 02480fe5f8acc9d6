/*
 * Moves a node along a straight line: starting records the node's position, and each update sets
 * it to that start plus the fraction t of the offset.
 */
#include "engine/MoveTo.h"

#include "engine/Node.h"

namespace eng {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    MoveBy* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    MoveTo* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_ from the base call: from (10, 0) to (30, 0) the offset is (20, 0), so t = 0.5
    // gives x = 20.
    delta_ = end_ - start_;
}

}  // namespace eng
