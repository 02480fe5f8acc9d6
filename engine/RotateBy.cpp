/*
 * Turns a node linearly from the rotation it has when the action starts. RotateTo reuses this by
 * working out its delta at that moment.
 */
#include "engine/RotateBy.h"

#include "engine/Node.h"

namespace eng {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    RotateBy* action = new RotateBy();
    action->initWithDuration(duration);
    action->delta_ = deltaAngle;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float angle) {
    RotateTo* action = new RotateTo();
    action->initWithDuration(duration);
    action->angle_ = angle;
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Needs start_ from the base call. From 350 to 10 the delta is -340, as the shorter way is not
    // sought.
    delta_ = angle_ - start_;
}

}  // namespace eng
