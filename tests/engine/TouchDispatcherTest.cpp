/*
 * Checks how touches and keys reach their handlers. The first tests drive a local dispatcher with
 * one made-up touch and compare a log shared by several probes, so the sequence of entries is the
 * sequence of calls. The later ones run a real scene through the test driver and the Director's
 * own dispatcher, where layers register themselves once their scene is running. In both, a handler
 * that returns true from the began phase claims the touch and receives the rest of the gesture,
 * while one that returns false is asked once and then left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "engine/Touch.h"
#include "engine/TouchDelegate.h"
#include "engine/TouchDispatcher.h"

using namespace eng;

namespace {

// A handler that logs what it sees as "<name>:<phase>".
struct Probe : TouchDelegate {
    // Claims by default. The log is borrowed and usually shared between probes, so it has to
    // outlive them.
    Probe(std::string n, std::vector<std::string>* l, bool c = true)
        : name(std::move(n)), log(l), claims(c) {}
    bool onTouchBegan(Touch*) override {
        log->push_back(name + ":began");
        // The hook runs after the entry is logged and before the claim is returned, so a probe can
        // change the dispatcher's list while the dispatcher is still waiting for its answer.
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + ":moved"); }
    void onTouchEnded(Touch*) override {
        log->push_back(name + ":ended");
        if (onEnded) onEnded();
    }
    std::string name;
    std::vector<std::string>* log;
    bool claims;
    std::function<void()> onBegan, onEnded;
};

// Plays one whole gesture. The same Touch object serves all three phases and lives on the stack,
// so a handler must not keep the pointer after the ended phase. The touch stays at (5, 5), so the
// moved phase is sent without any real movement.
struct Gesture {
    TouchDispatcher& d;
    void tap() {
        Touch touch(1, Vec2(5, 5), Vec2(5, 5), 0);
        d.touchBegan(&touch);
        d.touchMoved(&touch);
        d.touchEnded(&touch);
    }
};

}  // namespace

TEST(TouchDispatch, LowerPriorityFirstAndNewestFirstAtEqualPriority) {
    TouchDispatcher d;
    std::vector<std::string> log;
    // None of the four claims, so the search runs through the whole list and the log shows the
    // complete order, with no moved or ended entries.
    Probe a("a", &log, false), b("b", &log, false), c("c", &log, false), m("menu", &log, false);
    d.addTargetedDelegate(&a, 0, true);
    d.addTargetedDelegate(&m, -128, true);
    d.addTargetedDelegate(&b, 0, true);
    d.addTargetedDelegate(&c, 5, true);
    Gesture{d}.tap();
    // The menu at -128 comes first although it was added second. At priority 0, b precedes a
    // because it was added later, and c at 5 is last although it is the newest of all.
    EXPECT_EQ(log, (std::vector<std::string>{"menu:began", "b:began", "a:began", "c:began"}));
}

TEST(TouchDispatch, SwallowingClaimStopsLowerHandlersAndGetsTheRestOfTheGesture) {
    struct Case {
        bool swallows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, {"top:began", "top:moved", "top:ended"}},
        {false, {"top:began", "low:began", "top:moved", "low:moved", "top:ended", "low:ended"}},
    };
    for (const Case& c : cases) {
        TouchDispatcher d;
        std::vector<std::string> log;
        Probe low("low", &log), top("top", &log), idle("idle", &log, false);
        d.addTargetedDelegate(&low, 10, true);
        d.addTargetedDelegate(&idle, 0, false);  // asked in began only; never claims
        // Added last but sorted first by its priority of -5, ahead of idle at 0 and low at 10.
        d.addTargetedDelegate(&top, -5, c.swallows);
        Gesture{d}.tap();
        std::vector<std::string> expected = c.expected;
        // When top does not swallow, idle is asked between top and low, so its single entry
        // belongs at index 1. When top swallows, the search ends before idle is reached and
        // nothing is inserted.
        if (!c.swallows) expected.insert(expected.begin() + 1, "idle:began");
        EXPECT_EQ(log, expected) << "swallows=" << c.swallows;
    }
}

TEST(TouchDispatch, HandlersRemovedOrAddedDuringDispatchAreSafe) {
    TouchDispatcher d;
    std::vector<std::string> log;
    Probe first("first", &log, false), second("second", &log, false), late("late", &log, false);
    d.addTargetedDelegate(&second, 0, true);
    d.addTargetedDelegate(&first, 0, true);  // asked first (newest)
    // Changes the list in the middle of a round. The removal of second must count at once, since
    // it has not been asked yet, whereas late must wait for the next touch even though its
    // priority of -1 would place it ahead of the handler now running.
    first.onBegan = [&] {
        d.removeDelegate(&first);
        d.removeDelegate(&second);
        d.addTargetedDelegate(&late, -1, true);
    };
    Gesture{d}.tap();
    EXPECT_EQ(log, (std::vector<std::string>{"first:began"}));
    log.clear();
    // Both earlier probes are gone by now, so the second gesture reaches late alone.
    Gesture{d}.tap();
    EXPECT_EQ(log, (std::vector<std::string>{"late:began"}));
}

namespace {
// A layer that claims every touch and removes itself from its parent when the touch ends.
class ClosingLayer : public Layer {
public:
    // The counter is borrowed and must outlive the layer. The layer is autoreleased, so the caller
    // has to add it to a parent to keep it.
    static ClosingLayer* create(int* ends) {
        auto* l = new ClosingLayer();
        l->init();
        l->ends_ = ends;
        l->setTouchEnabled(true);
        l->setTouchPriority(-128);
        l->autorelease();
        return l;
    }
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchEnded(Touch*) override {
        // Counts before removing: once the layer leaves its parent the last reference may be gone,
        // so no member should be touched after that call.
        ++*ends_;
        removeFromParent();
    }
    int* ends_ = nullptr;
};
}  // namespace

// Both layers have priority -128, so the order in which they were added decides which one gets the
// tap. Being a child of a scene is not enough to be registered; the scene has to run first.
TEST(TouchDispatch, LayerRegistersOnEnterAndMayRemoveItselfFromItsOwnHandler) {
    TestDriver driver;
    Scene* scene = Scene::create();
    int ends = 0;
    ClosingLayer* older = ClosingLayer::create(&ends);
    ClosingLayer* newer = ClosingLayer::create(&ends);
    scene->addChild(older);
    scene->addChild(newer);
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    EXPECT_FALSE(d->hasDelegate(older));
    driver.runScene(scene);
    driver.step();
    EXPECT_TRUE(d->hasDelegate(older));
    EXPECT_TRUE(driver.tap(Vec2(10, 10)));  // the newer dialog takes it and closes
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], older);
    EXPECT_TRUE(driver.tap(Vec2(10, 10)));  // touches go back to the older one
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Both layers have removed themselves, so nobody is left to claim the tap.
    EXPECT_FALSE(driver.tap(Vec2(10, 10)));
}

namespace {
class KeyLayer : public Layer {
public:
    static KeyLayer* create(std::vector<std::string>* log) {
        auto* l = new KeyLayer();
        l->init();
        l->log_ = log;
        l->autorelease();
        return l;
    }
    void keyBackClicked() override { log_->push_back("back"); }
    void keyMenuClicked() override { log_->push_back("menu"); }
    std::vector<std::string>* log_ = nullptr;
};
}  // namespace

TEST(KeypadDispatch, OnlyKeypadEnabledLayersInTheRunningSceneGetKeys) {
    TestDriver driver;
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    KeyLayer* layer = KeyLayer::create(&log);
    layer->setKeypadEnabled(true);
    // Never has its keypad enabled, yet writes to the same log, so a key delivered to it by
    // mistake would show up as an extra entry.
    KeyLayer* deaf = KeyLayer::create(&log);
    scene->addChild(layer);
    scene->addChild(deaf);
    EXPECT_FALSE(driver.pressBack());  // not running yet
    driver.runScene(scene);
    driver.step();
    EXPECT_TRUE(driver.pressBack());
    EXPECT_TRUE(driver.pressMenu());
    EXPECT_EQ(log, (std::vector<std::string>{"back", "menu"}));
    // Switching the keypad off takes effect at once, while the layer is still in the running scene
    // and without another step.
    layer->setKeypadEnabled(false);
    EXPECT_FALSE(driver.pressBack());
}
