#pragma once
// Turns the node by an angle (degrees, clockwise) over the duration (RotateBy), or to an
// angle (RotateTo).

#include "engine/ActionInterval.h"

namespace eng {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float start_ = 0, delta_ = 0;
};

class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;

private:
    float angle_ = 0;
};

}  // namespace eng
