/*
 * Checks the node tree: order of children, parent links, coordinate conversion, lifetime and the
 * running state. Each test first creates a TestDriver, and those that need a running scene pass
 * one to it and step a frame. Created nodes are autoreleased, so a node lives past a step only if
 * a parent or an explicit retain holds it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"

using namespace eng;

namespace {

// The children are read in their stored order, so the returned tags spell out how the parent
// sorted them.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

// Counts its own destruction, so tests can see when the pool or a parent frees it.
class CountedNode : public Node {
public:
    // The counter belongs to the test and must outlive the node, because the destructor writes
    // through this pointer.
    explicit CountedNode(int* deaths) : deaths_(deaths) {}
    ~CountedNode() override { ++*deaths_; }
    static CountedNode* create(int* deaths) {
        auto* n = new CountedNode(deaths);
        n->autorelease();
        return n;
    }

private:
    int* deaths_;
};

}  // namespace

TEST(NodeTree, ChildrenAreSortedByZThenByArrival) {
    TestDriver driver;
    Node* parent = Node::create();
    parent->addChild(Node::create(), 2, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 2, 3);
    parent->addChild(Node::create(), 0, 4);
    parent->addChild(Node::create(), -1, 5);
    // The arguments of addChild are z, then tag. Here z -1 holds tags 2 and 5, z 0 holds 4 and z 2
    // holds 1 and 3; equal z keeps the order of arrival.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 1, 3}));

    // A re-ordered child counts as the newest arrival at its new z.
    parent->reorderChild(parent->getChildByTag(1), 2);
    // Child 1 already had z 2, yet asking for the same z again still moves it behind 3.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 3, 1}));
    parent->getChildByTag(2)->setZOrder(5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 4, 3, 1, 2}));
}

TEST(NodeTree, TagLookupRemovalAndRefusedSecondParent) {
    TestDriver driver;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child, 0, 7);
    EXPECT_EQ(a->getChildByTag(7), child);
    EXPECT_EQ(a->getChildByTag(8), nullptr);
    b->addChild(child);  // already has a parent: refused
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->removeChildByTag(7);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    a->removeChildByTag(7);  // nothing there: no effect
}

TEST(NodeTree, BoundingBoxAndSpaceConversionsFollowNestedTransforms) {
    TestDriver driver;
    Node* outer = Node::create();
    outer->setContentSize(Size(100, 50));
    outer->setAnchorPoint(Vec2(0.5f, 0.5f));
    outer->setPosition(200, 100);
    outer->setScale(2);
    // The anchor puts the node's centre at (200, 100). Scaled by 2, 100 × 50 becomes 200 × 100, so
    // the box runs from (100, 50) to (300, 150).
    Rect box = outer->boundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 100);
    EXPECT_FLOAT_EQ(box.getMinY(), 50);
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.size.height, 100);

    Node* inner = Node::create();
    inner->setPosition(10, 5);
    outer->addChild(inner);
    // inner's origin: outer's lower left (100, 50) + 2 × (10, 5).
    Vec2 world = inner->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(world.x, 120);
    EXPECT_FLOAT_EQ(world.y, 60);
    // The way back undoes each step: (140 - 100) / 2 - 10 = 10 and (70 - 50) / 2 - 5 = 5.
    Vec2 back = inner->convertToNodeSpace(Vec2(140, 70));
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);

    // A quarter turn clockwise maps the node's +x axis onto the parent's −y axis.
    Node* turned = Node::create();
    turned->setRotation(90);
    Vec2 p = turned->convertToWorldSpace(Vec2(10, 0));
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST(NodeTree, UnattachedNodeIsFreedWhenThePoolDrainsAndAChildIsKept) {
    TestDriver driver;
    int deaths = 0;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    CountedNode::create(&deaths);  // never added
    CountedNode* kept = CountedNode::create(&deaths);
    scene->addChild(kept);
    driver.step();
    // The step drained the pool. The first node lost its only reference with it, while the other
    // is still held by the scene.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    scene->removeChild(kept);
    // Removal drops the last reference and frees the node at once, without waiting for a drain, so
    // the pointer must not be used after this.
    EXPECT_EQ(deaths, 2);
}

TEST(NodeTree, EnterAndExitReachTheWholeSubtree) {
    TestDriver driver;
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_FALSE(child->isRunning());
    driver.runScene(scene);
    driver.step();
    EXPECT_TRUE(child->isRunning());
    Node* late = Node::create();
    // The parent is already running, so the new child must enter during this call and not a frame
    // later.
    child->addChild(late);
    EXPECT_TRUE(late->isRunning());
    // The scene holds the only reference by now. Without this one, the removal would free the
    // subtree and the checks after it would read freed nodes.
    parent->retain();
    scene->removeChild(parent);
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(late->isRunning());
    parent->release();
}
