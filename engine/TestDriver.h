#pragma once
// Drives the engine headless for tests: a director with the manual clock on a headless view
// of a given frame size, frames stepped on demand, touches and keys injected, nodes found by
// tag paths, screenshots saved.
//
//   eng::TestDriver driver(854, 480);          // design 854 × 480, frame interval 0.025 s
//   driver.runScene(MyScene::scene());
//   driver.step();                              // the scene enters in this frame
//   driver.tapNode(driver.find({0, 1001}));     // touch began + ended at the node's centre
//   driver.stepSeconds(1.0);
//
// One driver at a time; its destructor ends the running scene, clears the dispatchers and
// drains the autorelease pool.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

namespace eng {

class Node;
class Scene;

class TestDriver {
public:
    // Frame size in pixels. The design size is (frameWidth × 480 / frameHeight) × 480 with
    // the no-border policy unless designWidth/designHeight are given.
    TestDriver(int frameWidth = 854, int frameHeight = 480, float designWidth = 0,
               float designHeight = 0, double frameInterval = 0.025);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // runWithScene the first time, replaceScene afterwards (takes effect at the next step).
    void runScene(Scene* scene);
    Scene* runningScene() const;

    void step(unsigned frames = 1);
    // Steps round(seconds / frame interval) frames.
    void stepSeconds(double seconds);
    unsigned frame() const;
    double gameTime() const;

    // Touch began + ended at a design point (no frame in between). Returns whether a handler
    // claimed the touch.
    bool tap(const Vec2& designPoint);
    // Taps the centre of the node's bounding box, in world space. False when node is null.
    bool tapNode(const Node* node);
    // The parts of a gesture, one call each; step frames in between to let time pass.
    bool touchDown(const Vec2& designPoint);
    void touchMove(const Vec2& designPoint);
    void touchUp(const Vec2& designPoint);

    bool pressBack();
    bool pressMenu();
    // Enter, as the keyboard gives it: to the text-input target when there is one, else to
    // the keypad handlers. Returns whether anything took it.
    bool pressReturn();
    // Types into the director's text-input target (an edit box that has been tapped).
    void typeText(const std::string& utf8);

    // The node at a tag path from the running scene: {100, 3, 7} is the scene's child
    // tagged 100, its child tagged 3, and that one's child tagged 7. Null when any is missing.
    Node* find(std::initializer_list<int> tagPath) const;
    Node* find(const std::vector<int>& tagPath) const;
    // The same from another node.
    static Node* findFrom(const Node* root, const std::vector<int>& tagPath);
    // The world-space centre of a node's bounding box.
    static Vec2 worldCentre(const Node* node);

    // The sound files played so far (effects and music, in order), as handed to the sound
    // player ("Data/right.mp3"), from its recording backend; empty with another backend.
    std::vector<std::string> soundsPlayed() const;

    [[nodiscard]] bool saveScreenshot(const std::string& path);

    // The frame as the view holds it now (ARGB, row by row), read without drawing; empty
    // when it cannot be read.
    static std::vector<uint32_t> framePixels();
    // How many pixels of the frame on screen differ from a full redraw of the running scene,
    // which then takes its place (partial redraw tests); the first one found in *firstAt.
    static size_t differencesFromFullRedraw(Vec2* firstAt = nullptr);
};

}  // namespace eng
