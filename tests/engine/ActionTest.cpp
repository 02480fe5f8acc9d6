/*
 * Drives actions on a node frame by frame and checks when they fire, what they change and when
 * they end. Each test builds a Stage, starts actions on its node, then steps the TestDriver, whose
 * frames last 1/40 s, so a duration times 40 gives the frame count to expect. The scene enters
 * with the first step, and actions started before that wait for it. Callbacks record into locals
 * of the test, which must live until the last step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Fade.h"
#include "engine/Node.h"
#include "engine/RepeatForever.h"
#include "engine/RotateBy.h"
#include "engine/ScaleTo.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
#include "engine/TestDriver.h"

using namespace eng;

namespace {
// The driver is the first member, so it is built before the scene and node and destroyed after the
// other members.
struct Stage {
    TestDriver driver;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    Stage() {
        scene->addChild(node);
        driver.runScene(scene);
    }
    // Inside a callback this still gives the number of finished frames, hence the + 1 in the
    // tests: 39 finished means frame 40 is running.
    unsigned frame() const { return driver.frame(); }
};
}  // namespace

TEST(Actions, DelayThenCallbackFiresInTheFrameItIsDue) {
    Stage s;
    std::vector<unsigned> fired;
    // Run before the first frame: the first step is frame 1, so 1 s is reached in frame 40.
    s.node->runAction(Sequence::create(
        DelayTime::create(1.0f), CallFunc::create([&] { fired.push_back(s.frame() + 1); }),
        DelayTime::create(2.0f), CallFunc::create([&] { fired.push_back(s.frame() + 1); })));
    s.driver.step(200);
    EXPECT_EQ(fired, (std::vector<unsigned>{40, 120}));
    EXPECT_EQ(s.node->numberOfRunningActions(), 0u);
}

TEST(Actions, ChainedOneSecondTicksStayFortyFramesApart) {
    // The quiz countdown re-runs "wait 1 s, then tick" from inside each tick.
    Stage s;
    std::vector<unsigned> ticks;
    // The lambda captures the std::function by reference to be able to call itself, so schedule
    // must stay in scope while ticks are pending.
    std::function<void()> schedule = [&] {
        s.node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] {
                                               ticks.push_back(s.frame() + 1);
                                               if (ticks.size() < 3) schedule();
                                           })));
    };
    schedule();
    s.driver.step(200);
    // A frame lost at each handover from one sequence to the next would give 40, 81, 122.
    EXPECT_EQ(ticks, (std::vector<unsigned>{40, 80, 120}));
}

TEST(Actions, IntervalActionsInterpolateAndSpawnRunsBoth) {
    Stage s;
    s.node->setScale(4);
    s.node->setOpacity(0);
    s.node->runAction(Spawn::create(ScaleTo::create(0.3f, 1), FadeIn::create(0.5f)));
    s.driver.step(6);  // 0.15 s
    // Halfway through 0.3 s, 4 has gone half the way to 1: 4 - 1.5 = 2.5.
    EXPECT_NEAR(s.node->getScale(), 2.5f, 1e-4);
    // 0.15 of 0.5 s is 30 %, and 0.3 × 255 = 76.5; the tolerance leaves the rounding open.
    EXPECT_NEAR(s.node->getOpacity(), 77, 1);
    s.driver.step(6);  // 0.3 s: the scale is done
    EXPECT_FLOAT_EQ(s.node->getScale(), 1);
    s.driver.step(8);  // 0.5 s: all done
    EXPECT_EQ(s.node->getOpacity(), 255);
    EXPECT_EQ(s.node->numberOfRunningActions(), 0u);
}

TEST(Actions, RepeatForeverKeepsTurningWithoutDrift) {
    Stage s;
    s.node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    s.driver.step(50);  // 1.25 s = 2.5 rounds
    // Two full rounds give 180 and half of the third gives 45. The angle is not wrapped or reset
    // between rounds.
    EXPECT_NEAR(s.node->getRotation(), 225, 1e-3);
    EXPECT_EQ(s.node->numberOfRunningActions(), 1u);
}

TEST(Actions, PausedNodeHoldsItsActionsUntilResumed) {
    Stage s;
    int calls = 0;
    s.node->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
    s.driver.step(10);
    s.node->pauseSchedulerAndActions();
    // Ten frames used 0.25 s of the 0.5 s delay. The hundred paused frames must not count, so ten
    // more are due after the resume, and the ninth is still too early.
    s.driver.step(100);
    EXPECT_EQ(calls, 0);
    s.node->resumeSchedulerAndActions();
    s.driver.step(9);
    EXPECT_EQ(calls, 0);
    s.driver.step(1);
    EXPECT_EQ(calls, 1);
}

// A pause used to be kept only by a node that had an action running: pausing an idle node, or
// one whose last action had just ended, was lost, and what ran on it next counted down.
TEST(Actions, PauseHoldsActionsAndTimersAddedLaterUntilResumed) {
    for (bool hadAction : {false, true}) {
        SCOPED_TRACE(hadAction ? "last action ended before the pause" : "idle node");
        Stage s;
        // Without this step the scene would not have entered, and the node would be idle for that
        // reason instead of the pause.
        s.driver.step(1);  // the scene has entered
        if (hadAction) {
            s.node->runAction(DelayTime::create(0.05f));
            // 0.05 s is two frames, so the action is over well before the pause.
            s.driver.step(5);
            ASSERT_EQ(s.node->numberOfRunningActions(), 0u);
        }
        s.node->pauseSchedulerAndActions();
        int actionCalls = 0, timerCalls = 0;
        s.node->runAction(
            Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++actionCalls; })));
        s.node->schedule([&](float) { ++timerCalls; }, 0.25f, "later");
        s.driver.step(100);
        EXPECT_EQ(actionCalls, 0);
        EXPECT_EQ(timerCalls, 0);
        s.node->resumeSchedulerAndActions();
        // 0.25 s is ten frames, and one is spare. The repeating timer would not be due again until
        // about frame 20, so a count of 1 also rules out a double call.
        s.driver.step(11);
        EXPECT_EQ(actionCalls, 1);
        EXPECT_EQ(timerCalls, 1);
    }
}

TEST(Actions, TagsFindAndStopActions) {
    Stage s;
    Action* a = s.node->runAction(DelayTime::create(5));
    a->setTag(3);
    s.node->runAction(DelayTime::create(5));
    EXPECT_EQ(s.node->getActionByTag(3), a);
    EXPECT_EQ(s.node->getActionByTag(4), nullptr);
    EXPECT_EQ(s.node->numberOfRunningActions(), 2u);
    // Stops the tagged action and leaves the untagged one running.
    s.node->stopActionByTag(3);
    EXPECT_EQ(s.node->numberOfRunningActions(), 1u);
    s.node->stopAllActions();
    EXPECT_EQ(s.node->numberOfRunningActions(), 0u);
}

TEST(Actions, NodeMayRemoveItselfFromItsOwnCallback) {
    Stage s;
    // Tells who ran: 1 is the other node's callback alone, 101 would mean the removed node's
    // sequence went on.
    int after = 0;
    Node* other = Node::create();
    s.scene->addChild(other);
    other->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++after; })));
    s.node->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->removeFromParent(); }),
        CallFunc::create([&] { after += 100; })));  // never runs: cleanup stopped the sequence
    s.driver.step(10);
    // The other node is the child left. s.node must not be used from here on, since its parent has
    // let go of it.
    EXPECT_EQ(s.scene->getChildrenCount(), 1u);
    EXPECT_EQ(after, 1);
}

TEST(Actions, ActionsOfANodeStartWhenItEntersTheRunningScene) {
    Stage s;
    s.driver.step();
    Node* later = Node::create();
    // The node has no parent for five frames, so the test holds its own reference until the
    // release at the end.
    later->retain();
    int calls = 0;
    later->runAction(CallFunc::create([&] { ++calls; }));
    s.driver.step(5);
    EXPECT_EQ(calls, 0);
    s.scene->addChild(later);
    s.driver.step();
    EXPECT_EQ(calls, 1);
    later->release();
}
