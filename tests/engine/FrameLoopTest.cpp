/*
 * Checks how SDL events turn into touches, keys and application calls, and when the frame loop
 * stops. The helpers put made-up events into SDL's queue; FrameLoop::pumpEvents then empties it
 * and passes them to the running scene, the Application or the Director. The queue is shared by
 * the whole process, so each test flushes it before pushing its own events. InputLayer and
 * CountingApp keep what arrived for the checks.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FrameLoop.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "engine/Touch.h"

using namespace eng;

namespace {

// Records the touches and keys that reach it, in design units.
class InputLayer : public Layer {
public:
    // The layer is autoreleased, so the caller must add it to a scene to keep it.
    static InputLayer* create() {
        auto* l = new InputLayer();
        l->init();
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        l->autorelease();
        return l;
    }
    // Returning true claims the touch; the move and the end that follow are delivered because of
    // it.
    bool onTouchBegan(Touch* t) override {
        points.push_back(t->getLocation());
        return true;
    }
    void onTouchMoved(Touch* t) override { points.push_back(t->getLocation()); }
    void onTouchEnded(Touch* t) override {
        points.push_back(t->getLocation());
        ++ended;
    }
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }
    std::vector<Vec2> points;
    int ended = 0, backs = 0, menus = 0;
};

class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

// SDL_PushEvent wants a non-const pointer and copies the event into the queue, so a local copy is
// enough.
void push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the type decides which member may be filled: motion for moves,
    // button for press and release.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // Marks the left button as held, which makes the move a drag.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
    }
    push(e);
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    push(e);
}

void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    push(e);
}

}  // namespace

TEST(FrameLoop, MouseIsOneFingerInDesignUnitsAndKeysAreBackAndMenu) {
    TestDriver driver(1280, 720);  // design 853.3 × 480, 1.5 pixels per unit
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Scene* scene = Scene::create();
    InputLayer* layer = InputLayer::create();
    scene->addChild(layer);
    driver.runScene(scene);
    // The layer gets input once its scene runs, and that starts with this step.
    driver.step();

    // Pixels become design units as x / 1.5 and (720 - y) / 1.5: (640, 360) gives (426.67, 240), y
    // 0 gives 480 and y 720 gives 0.
    pushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    pushMouse(SDL_MOUSEMOTION, 0, 0);
    pushMouse(SDL_MOUSEBUTTONUP, 0, 720);
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_F1);
    // Touches and keys go to the scene, so no Application is needed here. One call handles the
    // five queued events.
    ASSERT_TRUE(FrameLoop::pumpEvents(nullptr));
    ASSERT_EQ(layer->points.size(), 3u);
    EXPECT_NEAR(layer->points[0].x, 426.67f, 0.01f);
    EXPECT_NEAR(layer->points[0].y, 240, 0.01f);
    EXPECT_NEAR(layer->points[1].y, 480, 0.01f);  // the window's top edge
    EXPECT_NEAR(layer->points[2].y, 0, 0.01f);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(layer->menus, 1);
}

TEST(FrameLoop, MinimiseAndRestoreAreBackgroundAndForegroundAndCloseEnds) {
    TestDriver driver;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CountingApp app;
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);  // already in the background: once only
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    // True means carry on: going to the background does not end the loop.
    ASSERT_TRUE(FrameLoop::pumpEvents(&app));
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // A quit event both returns false and marks the Director as ending.
    EXPECT_FALSE(FrameLoop::pumpEvents(&app));
    EXPECT_TRUE(Director::getInstance()->isEnding());
}

TEST(FrameLoop, RunStopsAtTheFrameLimitOrWhenTheDirectorEnds) {
    TestDriver driver;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CountingApp app;
    driver.runScene(Scene::create());
    // The result is the number of frames run by this call.
    EXPECT_EQ(FrameLoop::run(&app, 7), 7u);
    Scene* scene = Scene::create();
    Node* ender = Node::create();
    scene->addChild(ender);
    // With an interval of 0 the callback runs each frame, so it sees every value of the frame
    // count and cannot skip past 11.
    ender->schedule(
        [](float) {
            if (Director::getInstance()->getTotalFrames() == 11) Director::getInstance()->end();
        },
        0, "end");
    driver.runScene(scene);
    // The end is asked during frame 12 (11 done), which is the last one run.
    EXPECT_EQ(FrameLoop::run(&app, 0), 5u);
}
