#pragma once
// The title screen's automation surface. Screens: "title" (the large button and its two
// arrows), "title-introduction", "title-help-1" … "title-help-3", "title-about", and
// "title-dialog" while a dialog is open. Roles: "left", "right", "press" on the title;
// "back" on the text pages; "previous" and "next" on the help pages; "ok" and "cancel" in a
// dialog. Readings: "choice" — the large button's choice ("start", "introduction", "help",
// "more-games", "about", "exit") — and the player's numbers (automation::PlayerReading).

#include "engine/AutomationSurface.h"

class MainScene;

class MainSceneAutomation : public eng::AutomationSurface {
public:
    // The title layer is not owned; the surface lives in the layer's scene.
    explicit MainSceneAutomation(const MainScene* title) : title_(title) {}

    std::string screen() const override;
    std::vector<eng::AutomationControl> controls() const override;
    std::string reading(const std::string& name) const override;

private:
    const MainScene* title_;
};
