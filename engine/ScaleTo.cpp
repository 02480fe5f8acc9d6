/*
 * Moves a node's scale along a straight line from its value at the start. The start and delta are
 * taken in startWithTarget, and update only interpolates between them, so ScaleBy needs nothing
 * but a different delta.
 */
#include "engine/ScaleTo.h"

#include "engine/Node.h"

namespace eng {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    ScaleBy* action = new ScaleBy();
    action->initWithDuration(duration);
    // For ScaleBy the end fields hold factors, not final scales.
    action->endX_ = factorX;
    action->endY_ = factorY;
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factors scale the starting scale rather than replace it.
    deltaX_ = startX_ * endX_ - startX_;
    // Replaces the delta the base call computed: a start of 2 with factor 1.5 gives 1, ending at
    // 3.
    deltaY_ = startY_ * endY_ - startY_;
}

}  // namespace eng
