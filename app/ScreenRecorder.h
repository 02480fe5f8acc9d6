#pragma once
// Saves a PNG of every new screen: after each frame in which the running scene changed, or a
// node was added to or removed from the scene or its top layers (panels and dialogs are added
// there), the frame is written as DIR/NNN_<name>.png, NNN counting from 001 and the name
// taken from the new scene's or node's class and tag.

#include <set>
#include <string>
#include <tuple>

namespace eng {
class Node;
class Scene;
}  // namespace eng

class ScreenRecorder {
public:
    // Creates the directory when missing.
    explicit ScreenRecorder(std::string directory);
    // Listens to the director's frames (the recorder must outlive the director).
    void attach();
    // Looks at the running scene after a frame; saves when something is new.
    void afterFrame();
    unsigned saved() const { return saved_; }

private:
    static std::string nameOf(const eng::Node* node);
    // A node with its tag and kind: a panel freed and another made at the same address in
    // one frame still counts as new.
    using Seen = std::tuple<const eng::Node*, int, std::string>;
    std::set<Seen> watched(const eng::Scene* scene) const;

    std::string directory_;
    const eng::Scene* lastScene_ = nullptr;
    std::set<Seen> lastNodes_;
    unsigned saved_ = 0;
};
