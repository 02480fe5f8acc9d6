/*
 * Builds an autoreleased interval action that carries nothing but its duration.
 */
#include "engine/DelayTime.h"

namespace eng {

DelayTime* DelayTime::create(float seconds) {
    DelayTime* delay = new DelayTime();
    delay->initWithDuration(seconds);
    delay->autorelease();
    return delay;
}

}  // namespace eng
