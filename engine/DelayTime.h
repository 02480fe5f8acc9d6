#pragma once
// Waits; does nothing to the node.

#include "engine/ActionInterval.h"

namespace eng {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
};

}  // namespace eng
