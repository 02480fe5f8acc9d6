#pragma once
// The root of a screen. The director runs one scene at a time; a scene is as big as the
// design resolution and places its lower-left corner at its position.

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getDescription() const override { return "Scene"; }
};

}  // namespace eng
