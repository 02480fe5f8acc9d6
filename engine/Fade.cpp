/*
 * Moves a node's opacity in a straight line from its value at the start to a fixed end, which
 * FadeIn and FadeOut set to 255 and 0.
 */
#include "engine/Fade.h"

#include <cmath>

#include "engine/Node.h"

namespace eng {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* action = new FadeTo();
    action->initWithDuration(duration);
    action->to_ = opacity;
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so earlier actions' changes count.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // From 200 to 0 at t = 0.25 this gives 150.
    float value = float(from_) + (float(to_) - float(from_)) * t;
    target_->setOpacity(uint8_t(std::lround(value)));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* action = new FadeIn();
    action->initWithDuration(duration);
    action->to_ = 255;
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    FadeOut* action = new FadeOut();
    action->initWithDuration(duration);
    action->to_ = 0;
    action->autorelease();
    return action;
}

}  // namespace eng
