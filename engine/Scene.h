#pragma once
// The root of a screen. The director runs one scene at a time; a scene is as big as the
// design resolution and places its lower-left corner at its position. A scene may carry the
// automation surface of the screens it shows (owned by the scene, gone with it).

#include <memory>

#include "engine/AutomationSurface.h"
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getDescription() const override { return "Scene"; }

    void setAutomation(std::unique_ptr<AutomationSurface> surface) {
        automation_ = std::move(surface);
    }
    // Null when the scene offers none.
    const AutomationSurface* automation() const { return automation_.get(); }

private:
    // Destroyed before the children it looks at (members go before the Node base).
    std::unique_ptr<AutomationSurface> automation_;
};

}  // namespace eng
