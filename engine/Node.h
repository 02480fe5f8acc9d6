#pragma once
// Node: the element of the scene tree. Every node has a tag, a z-order, a position, an anchor
// point, a content size, scale, rotation, colour, opacity, visibility, a blend function and
// user data, and can run actions and scheduled callbacks.
//
// Ownership: a parent retains its children and releases them when they are removed or when
// the parent dies. Pointers returned by getChildByTag/getChildren/getParent are borrowed and
// stay valid while the child stays attached. Factories (create) return autoreleased objects.
//
// Geometry: positions are in the parent's space (design units, origin lower left). The anchor
// point is a fraction of the content size; position places the anchor. Rotation is in
// degrees, clockwise. Children are drawn in the node's own space, whose origin is the lower
// left of its content box.
//
// Life: onEnter is called when the node becomes part of the running scene and onExit when it
// leaves; the base versions then pass the call on to the children, so work a subclass does
// before calling the base happens before its children enter. Actions and scheduled callbacks run
// only while the node is running and not paused. Removing a node (even from inside its own callback
// during a dispatch, an update or an action) is safe: walks in progress skip it and it is freed
// after the walk.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneRevision.h"
#include "engine/Types.h"

namespace eng {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- identity
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    // Re-sorts the node among its siblings (it then counts as the newest arrival).
    void setZOrder(int z);

    // User data: an integer, a raw pointer (not owned) and an object (retained).
    int getUserInt() const { return userInt_; }
    void setUserInt(int value) { userInt_ = value; }
    Ref* getUserObject() const { return userObject_; }
    void setUserObject(Ref* object);

    // ---- geometry
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the lower-left corner instead of the anchor (scenes and
    // layers); scale and rotation still turn about the anchor.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // getScale returns the X scale (the two are equal unless set apart).
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    virtual void setScale(float s);
    void setScale(float sx, float sy);

    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);

    // Bounding box of the content in the parent's space, scale and rotation included.
    Rect boundingBox() const;

    // Transforms: node space → parent space, node space → world (scene) space, and back.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The touch's location (world space) in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // ---- look
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) {
        color_ = color;
        SceneRevision::bump();
    }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) {
        opacity_ = opacity;
        SceneRevision::bump();
    }
    // When enabled on a node, its children's colour / opacity are multiplied by its own.
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool on) {
        cascadeColor_ = on;
        SceneRevision::bump();
    }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) {
        cascadeOpacity_ = on;
        SceneRevision::bump();
    }

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) {
        visible_ = visible;
        SceneRevision::bump();
    }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    virtual void setBlendFunc(const BlendFunc& blend) {
        blendFunc_ = blend;
        SceneRevision::bump();
    }

    // ---- tree
    // Adds a retained child; z defaults to the child's own z-order, tag to its own tag.
    // A child that already has a parent is refused (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    // First child with the tag (children in drawing order), or null.
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByTagAs(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    // Children sorted by z-order, then by order of arrival.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // With cleanup, the removed node's (and its subtree's) actions and schedules stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int z);

    // Stops every action and schedule of this node and of its subtree.
    virtual void cleanup();

    // ---- actions (owned by the director's action manager while they run)
    // Runs the action on this node and returns it (borrowed: valid while it runs).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // ---- schedules
    // Per-frame update: calls update(dt) every frame, before the interval callbacks.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // Interval callback: a member of this node (or of a subclass) taking the elapsed
    // seconds; interval 0 means every frame. Scheduling the same member again changes its
    // interval. The member pointer is the key for unschedule.
    using Selector = void (Node::*)(float);
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0) {
        scheduleSelector(static_cast<Selector>(selector), interval);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        unscheduleSelector(static_cast<Selector>(selector));
    }
    // Same with a function and a name as the key.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();

    // Pauses / resumes this node's actions and schedules (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- life
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // ---- drawing
    // Draws the node and its subtree (children with z < 0 first, then itself, then the rest)
    // into the renderer's current target, under the renderer's current transform.
    virtual void visit(Renderer& renderer);
    // Draws the node itself in its own space; the base draws nothing.
    virtual void draw(Renderer& renderer) { (void)renderer; }

    // Colour and opacity after the parents' cascades, as the last visit computed them.
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }

    // A short name for screenshots and logs ("Sprite", "Layer", ...).
    virtual const char* getDescription() const { return "Node"; }

protected:
    void scheduleSelector(Selector selector, float interval);
    void unscheduleSelector(Selector selector);
    void markTransformDirty();

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    int tag_ = -1;
    int zOrder_ = 0;
    int userInt_ = 0;
    Ref* userObject_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    Color3B color_;
    uint8_t opacity_ = 255;
    Color3B displayedColor_;
    uint8_t displayedOpacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    bool visible_ = true;
    BlendFunc blendFunc_;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
};

}  // namespace eng
