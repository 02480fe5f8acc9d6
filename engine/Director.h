#pragma once
// The director runs the game: it holds the running scene, advances the clock, steps the
// scheduler (and through it the actions), hands input to the dispatchers and draws a frame
// through the view. One per process (getInstance).
//
// Frame (mainLoop): 1. a scene given to runWithScene/replaceScene becomes the running scene
// (the old one exits first); 2. unless paused, the scheduler advances by the frame's dt;
// 3. the tasks other threads posted to the MainThreadQueue run (also while paused); 4. the
// running scene is drawn (also while paused); 5. the autorelease pool is drained.
//
// Drawing: with DrawMode::EveryFrame (the default, headless and tests) step 4 draws and
// presents every frame in full. With DrawMode::OnChange (a window) nothing is done when no
// change to the scene was counted since the last walk (see SceneRevision); otherwise the scene
// is first walked without drawing to list what it would show (see FrameDamage); when that
// equals the last frame drawn and no redraw is due (setNeedsRedraw: the window was exposed or
// resized), the frame is neither drawn nor presented and the window keeps showing the last
// picture. When only a small part changed and the backend kept the last picture, only the
// boxes of the calls that changed are cleared and drawn again (clipped to them), so a frame
// costs in proportion to what moves; otherwise the frame is drawn in full. Either way the
// picture is the same as a full redraw of the scene.
//
// Clock: with the manual clock (headless, tests) every frame advances the game time by
// exactly the animation interval; otherwise dt is the real time since the last frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/FrameDamage.h"
#include "engine/Types.h"

namespace eng {

class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TextInputTarget;
class TouchDispatcher;
class View;

enum class Projection { TwoD, ThreeD };
enum class DrawMode { EveryFrame, OnChange };

class Director {
public:
    static Director* getInstance();
    // Ends the running scene, drains the pool and forgets the director (tests, shutdown).
    static void destroyInstance();

    void setView(View* view) { view_ = view; }
    View* getView() const { return view_; }
    void setProjection(Projection projection) { projection_ = projection; }
    Projection getProjection() const { return projection_; }

    // The first scene. The scene is retained; it enters at the next frame.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the next frame (no stack: the old one exits and is
    // released). Replacing twice in one frame keeps the last.
    void replaceScene(Scene* scene);
    // The scene on screen (null before the first frame); the next one while a replace is due
    // is getNextScene().
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // Pause: actions and schedules stop, drawing goes on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // Asks the loop to finish after the current frame; the running scene exits then.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // Design size (window size in design units) and the part on screen.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSizeInPixels() const;

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }

    // Edit boxes set themselves here while they take typing; not owned.
    void setTextInputTarget(TextInputTarget* target) { textInputTarget_ = target; }
    TextInputTarget* getTextInputTarget() const { return textInputTarget_; }

    void setManualClock(bool manual) { manualClock_ = manual; }
    bool isManualClock() const { return manualClock_; }
    // Game time in seconds (the sum of all dts) and frames done.
    double getGameTime() const { return gameTime_; }
    unsigned getTotalFrames() const { return totalFrames_; }
    // dt of the current (or last) frame.
    float getDeltaTime() const { return deltaTime_; }

    void setDrawMode(DrawMode mode) { drawMode_ = mode; }
    DrawMode getDrawMode() const { return drawMode_; }
    // The next frame is drawn whatever its fingerprint.
    void setNeedsRedraw() { needsRedraw_ = true; }
    // Frames actually drawn and presented by mainLoop, and those of them drawn in part.
    unsigned getDrawnFrames() const { return drawnFrames_; }
    unsigned getPartialFrames() const { return partialFrames_; }

    // Runs one frame (see above).
    void mainLoop();
    // Draws the running scene in full into the view without advancing anything (not
    // presented).
    void drawScene();
    // Draws the running scene and writes it as PNG. False when there is no view or it fails.
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    // Functions called after every frame with the frame number (screenshots of new screens,
    // scripted play), in the order added. Returns an id for removeFrameListener. A listener
    // may add or remove listeners; changes apply from the next frame.
    int addFrameListener(std::function<void(unsigned frame)> listener);
    void removeFrameListener(int id);

    // Exits the running scene and clears every schedule, action and handler.
    void purge();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void setNextScene();
    void drawIfChanged();
    // Lists the frame's draw calls and compares them with the last frame's.
    FrameDamage::Result compareWithLastFrame();
    // Whether nothing that can change the picture happened since the last walk.
    bool untouchedSinceWalk() const;
    void drawFull();
    void drawRects(const std::vector<PixelRect>& rects);

    View* view_ = nullptr;
    Projection projection_ = Projection::TwoD;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    double animationInterval_ = 1.0 / 60;
    bool paused_ = false;
    bool ending_ = false;
    bool manualClock_ = false;
    double gameTime_ = 0;
    float deltaTime_ = 0;
    unsigned totalFrames_ = 0;
    DrawMode drawMode_ = DrawMode::EveryFrame;
    bool needsRedraw_ = true;
    FrameDamage damage_;
    std::vector<DrawRecord> records_;  // the walk's list of this frame, then a spare
    // A walk is due after this many frames even when nothing was counted as touched, so a
    // change the count missed would cost a few frames, not a stale picture.
    static constexpr unsigned kWalkAtLeastEvery = 10;
    uint64_t walkedRevision_ = 0;  // SceneRevision at the last walk
    const Scene* walkedScene_ = nullptr;
    AffineTransform walkedBase_;
    unsigned framesSinceWalk_ = 0;
    unsigned drawnFrames_ = 0;
    unsigned partialFrames_ = 0;
    double lastRealTime_ = -1;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    TouchDispatcher* touchDispatcher_;
    KeypadDispatcher* keypadDispatcher_;
    TextInputTarget* textInputTarget_ = nullptr;
    using FrameListener = std::function<void(unsigned)>;
    std::vector<std::pair<int, std::shared_ptr<FrameListener>>> frameListeners_;
    std::vector<std::shared_ptr<FrameListener>> listenersCalled_;  // a spare between frames
    int nextListenerId_ = 0;
};

}  // namespace eng
