/*
 * Checks what runs in a frame, in which order and how often. Callbacks write to a log or a counter
 * while the driver steps a fixed number of frames of 0.025 seconds each, so 40 steps make one
 * second. Nothing depends on the real clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CallFunc.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"

using namespace eng;

namespace {
// Notes each callback as a word in the test's log. The log is borrowed, so it must stay alive for
// as long as frames are stepped.
class Ticker : public Node {
public:
    static Ticker* create(std::vector<std::string>* log) {
        auto* t = new Ticker();
        t->log_ = log;
        t->autorelease();
        return t;
    }
    void update(float dt) override {
        EXPECT_FLOAT_EQ(dt, 0.025f);
        log_->push_back("update");
    }
    void everySecond(float) { log_->push_back("second"); }
    std::vector<std::string>* log_ = nullptr;
};
}  // namespace

TEST(Scheduler, UpdatesThenTimersThenActionsEachFrame) {
    TestDriver driver;
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Ticker* t = Ticker::create(&log);
    scene->addChild(t);
    // Interval 0 fires on every frame. Timer, action and update are registered in that order, so
    // the expected result cannot come from registration order.
    t->schedule([&](float) { log.push_back("timer"); }, 0, "timer");
    t->runAction(CallFunc::create([&] { log.push_back("action"); }));
    t->scheduleUpdate();
    driver.runScene(scene);
    driver.step();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "action"}));
}

TEST(Scheduler, IntervalCallbackFiresOncePerIntervalAndUnschedulesByMember) {
    TestDriver driver;
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Ticker* t = Ticker::create(&log);
    scene->addChild(t);
    t->schedule(&Ticker::everySecond, 1.0f);
    driver.runScene(scene);
    // 39 × 0.025 = 0.975 seconds, still short of the interval. The next step completes it.
    driver.step(39);
    EXPECT_TRUE(log.empty());
    driver.step(1);
    EXPECT_EQ(log.size(), 1u);
    // Another 80 steps are two seconds and add two calls to the first.
    driver.step(80);
    EXPECT_EQ(log.size(), 3u);
    t->unschedule(&Ticker::everySecond);
    driver.step(80);
    EXPECT_EQ(log.size(), 3u);
}

TEST(Scheduler, CallbackMayUnscheduleItselfAndRemoveItsNode) {
    TestDriver driver;
    Scene* scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule(
        [&](float) {
            ++calls;
            // Both calls happen while the scheduler is still running this callback, so the lambda
            // and its node must survive until it returns.
            n->unschedule("once");
            n->removeFromParent();
        },
        0, "once");
    driver.runScene(scene);
    driver.step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST(Scheduler, DirectorPauseStopsSchedulesButKeepsDrawing) {
    TestDriver driver;
    Scene* scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0, "count");
    driver.runScene(scene);
    driver.step(3);
    Director::getInstance()->pause();
    driver.step(10);
    EXPECT_EQ(calls, 3);
    // Frames go on being counted during the pause: 3 + 10 = 13.
    EXPECT_EQ(driver.frame(), 13u);
    Director::getInstance()->resume();
    driver.step();
    // One call is added for the one frame after the resume; the ten paused frames are not made up
    // for.
    EXPECT_EQ(calls, 4);
}
