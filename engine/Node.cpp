/*
 * Implements the scene tree: a parent holds a reference on each child, keeps its children sorted
 * by z, and passes enter, exit, cleanup and drawing down to them. The transform setters store a
 * value and mark the cached matrix dirty; nodeToParentTransform() rebuilds it on demand, and the
 * world conversions combine these matrices up the parent chain. Actions and schedules live in the
 * director's managers under the node's address, and are paused while the node is not running. An
 * override of onEnter() or onExit() has to call the base version, which sets running_ and reaches
 * the children.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace eng {

namespace {

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

// Uses the raw bytes of the member pointer as a key, so the same selector gives the same key when
// it is unscheduled. The length is passed explicitly because the bytes may contain zeros, and the
// prefix sets these keys apart from ordinary names given to schedule().
std::string selectorKey(Node::Selector selector) {
    char bytes[sizeof(selector)];
    std::memcpy(bytes, &selector, sizeof(selector));
    return std::string("#member:") + std::string(bytes, sizeof(bytes));
}

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // A child that someone else retains outlives this node, so its parent_ is cleared before the
    // release. No exit callbacks run here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    SafeRelease(userObject_);
    // The action manager retains nodes with actions, so none are left here; schedules are
    // not retained and must go.
    Scheduler* s = scheduler();
    s->unscheduleAllForTarget(this);
    s->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

void Node::setUserObject(Ref* object) {
    // Retaining before releasing keeps the object alive when the one already held is passed again.
    if (object) object->retain();
    SafeRelease(userObject_);
    userObject_ = object;
}

void Node::setZOrder(int z) {
    SceneRevision::bump();
    // With a parent, the change must go through its list, which has to stay sorted by z.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

void Node::markTransformDirty() {
    transformDirty_ = true;
    SceneRevision::bump();
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// Scales, rotates, then shifts so that the anchor point lands on the position. With position
// (100,50), size 40x20, anchor (0.5,0.5), scale 2 and no rotation, the anchor is (20,10), so tx =
// 100 - 40 = 60 and ty = 50 - 20 = 30.
AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    float radians = -rotation_ * float(M_PI) / 180.0f;  // clockwise in a y-up space
    float cs = std::cos(radians), sn = std::sin(radians);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Adding the anchor puts the unscaled, unrotated lower-left corner at the position; scaling
    // and rotation still turn about the anchor. In the example above, tx becomes 80 and ty 40.
    if (ignoreAnchorForPosition_) pos = pos + anchor;
    t.tx = pos.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pos.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- tree

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int z) {
    if (child) addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    // A child must leave its old parent first. A node added to itself would make the walks up the
    // parent chain endless.
    if (child->parent_ || child == this) {
        LogWarning("addChild: the node already has a parent; not added");
        return;
    }
    child->retain();
    child->tag_ = tag;
    insertChild(child, z);
    child->parent_ = this;
    // The child is already linked here, so its callbacks can reach the parent. Under a parent that
    // is not running, they wait for the parent's own enter calls.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    SceneRevision::bump();
    child->zOrder_ = z;
    // Finds the place after all siblings of equal z, so equals are drawn in the order added: a new
    // z of 1 among 0, 1, 1, 2 goes to index 3.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int value, const Node* n) { return value < n->zOrder_; });
    children_.insert(at, child);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// The exit callbacks and cleanup run while the child is still linked, so they can use its parent.
// Without cleanup, its actions and schedules stay paused and resume when the child enters again.
void Node::detachChild(Node* child, bool cleanup) {
    SceneRevision::bump();
    child->retain();  // keeps it alive through its own exit callbacks
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit callbacks may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a callback has already removed the child, that nested call dropped the parent's
    // reference; dropping it again would be one release too many.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();  // the parent's reference
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Rereads the list on each turn, since exit callbacks may change it, and takes from the back so
// that erasing shifts nothing. Going through removeChild() lets overrides such as Menu's see each
// removal.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) removeChild(children_.back(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Reinserting moves a child to the end of its equals even when z is unchanged. No reference
// changes and no enter or exit callback runs.
void Node::reorderChild(Node* child, int z) {
    SceneRevision::bump();
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, z);
}

// Drops actions and schedules for the whole subtree for good, whereas onExit() only pauses them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->cleanup();
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument adds the action paused while the node is not running; onEnter() resumes
    // it.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}
void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}
unsigned Node::numberOfRunningActions() const {
    return actionManager()->numberOfRunningActionsInTarget(this);
}

// ---- schedules

void Node::scheduleUpdate() {
    scheduler()->scheduleUpdate(
        this, [this](float dt) { update(dt); }, 0, !running_);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::scheduleSelector(Selector selector, float interval) {
    scheduler()->schedule(
        this, selectorKey(selector), [this, selector](float dt) { (this->*selector)(dt); },
        interval, !running_);
}

void Node::unscheduleSelector(Selector selector) {
    scheduler()->unschedule(this, selectorKey(selector));
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler()->schedule(this, key, std::move(callback), interval, !running_);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// ---- life

void Node::onEnter() {
    running_ = true;
    resumeSchedulerAndActions();
    // Callbacks may add or remove siblings, so the loop walks a retained copy. A child removed
    // meanwhile fails the parent_ test, one added meanwhile was entered by addChild(), and the
    // running_ test avoids entering a re-added one twice.
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children are told, so a child added by one of their callbacks is not
    // entered under a node that is leaving.
    running_ = false;
    std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

// ---- drawing

void Node::visit(Renderer& renderer) {
    // Hides the whole subtree, since the children are only visited from here.
    if (!visible_) return;
    displayedColor_ = color_;
    displayedOpacity_ = opacity_;
    // The parent's displayed values were set earlier in this same pass, so cascading builds up
    // level by level. An opacity of 128 under a displayed 128 gives 128 * 128 / 255 = 64.
    if (parent_) {
        if (parent_->cascadeOpacity_)
            displayedOpacity_ = uint8_t(unsigned(opacity_) * parent_->displayedOpacity_ / 255);
        if (parent_->cascadeColor_) {
            const Color3B& pc = parent_->displayedColor_;
            displayedColor_ = Color3B(uint8_t(unsigned(color_.r) * pc.r / 255),
                                      uint8_t(unsigned(color_.g) * pc.g / 255),
                                      uint8_t(unsigned(color_.b) * pc.b / 255));
        }
    }
    renderer.pushTransform(nodeToParentTransform());
    size_t i = 0;
    // Children with negative z are drawn behind the node's own content and the rest over it. One
    // index serves both loops because the list is sorted by z.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer);
    draw(renderer);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer);
    renderer.popTransform();
}

}  // namespace eng
