#pragma once
// What a scripted player (the desktop host's autoplayer, the screens tour, tests) sees of a
// scene: the name of the screen, panel or dialog in front, the buttons a player can press
// there now, by role, and a few values the screen knows. A scene's own code implements it
// beside the scene and hands it to the scene (Scene::setAutomation), so that a scripted
// player needs neither the scene's headers nor its tags nor screen coordinates.
//
// Screen names are short words joined by '-' ("title", "title-help-2", "lobby-mall",
// "quiz-statistics"); roles likewise ("next", "tab-shop", "package-11", "choice-correct").
// The nodes handed out belong to the scene's tree: they are valid until the next frame.

#include <string>
#include <vector>

namespace eng {

class Node;

// One button a player can press now: its role and the node to touch at its centre.
struct AutomationControl {
    std::string role;
    const Node* node = nullptr;
};

class AutomationSurface {
public:
    virtual ~AutomationSurface() = default;

    // The screen, panel or dialog in front; empty while there is nothing to act on.
    virtual std::string screen() const = 0;
    // The buttons that take a press now, in a stable order (the screen's reading order).
    virtual std::vector<AutomationControl> controls() const = 0;
    // A value the screen shows or the player knows ("score", "coins", "choice"); empty when
    // the screen does not know it.
    virtual std::string reading(const std::string& name) const;

    // The node of the control with that role, or null when none takes a press now.
    const Node* control(const std::string& role) const;
};

}  // namespace eng
