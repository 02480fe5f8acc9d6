#pragma once
// Opacity over time: FadeTo goes from the opacity at the start to a given one; FadeIn to 255;
// FadeOut to 0.

#include <cstdint>

#include "engine/ActionInterval.h"

namespace eng {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t from_ = 0, to_ = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

}  // namespace eng
