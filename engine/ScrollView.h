#pragma once
// A window of viewSize onto a larger container node. Only the part of the container inside
// the view is drawn (the renderer clips to the view). The view's origin is its lower-left
// corner, like every layer. The content offset is the container's position in the view:
// (0, 0) shows the container's lower-left corner; the lowest offset, minContainerOffset(),
// shows its upper-right part.
//
// Touch: a targeted handler at priority 0 that swallows the touches it claims. A visible,
// touch-enabled view claims a touch that begins inside it. Dragging moves the content along
// the view's direction (past the ends by half the drag when bounceable); releasing lets it
// glide on, slowing by 5% a frame, and then springs back inside the ends over 0.15 s.
// The four touch operations are virtual so that subclasses can refine them.
//
// The container is a child of the view and owned by it; the delegate is not owned.

#include <vector>

#include "engine/Layer.h"

namespace eng {

class ScrollViewDelegate;

enum class ScrollViewDirection { HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

class ScrollView : public Layer {
public:
    // A view of the given size; with a null container the view makes an empty one.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;

    bool initWithViewSize(const Size& viewSize, Node* container);

    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    Node* getContainer() const { return container_; }
    // The container's size; setting it keeps the offset inside the new ends. (The view's
    // own content size is its view size.)
    const Size& getContainerSize() const;
    void setContainerSize(const Size& size);

    ScrollViewDirection getDirection() const { return direction_; }
    virtual void setDirection(ScrollViewDirection direction) { direction_ = direction; }
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }

    Vec2 getContentOffset() const;
    // Moves the content; with `animated` it slides there over 0.15 s.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    // True while a finger drags the content, and once a touch has moved beyond the small
    // distance that still counts as a tap.
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    // True while the content glides or springs back.
    bool isScrolling() const { return gliding_ || sliding_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void visit(Renderer& renderer) override;
    void onExit() override;
    const char* getDescription() const override { return "ScrollView"; }

    // Is the world point inside the view's rectangle (the part of the content on screen)?
    bool containsWorldPoint(const Vec2& worldPoint) const;

    // How far a touch may move (design units) and still count as a tap.
    static constexpr float kMoveThreshold = 5.0f;

protected:
    ScrollView() = default;
    // Number of touches this view has claimed and not yet seen end.
    size_t touchCount() const { return touches_.size(); }
    // Called whenever the offset changed; the base tells the delegate.
    virtual void didScroll();

private:
    void step(float dt);
    void stopScrolling();
    Vec2 clampedOffset(const Vec2& offset) const;
    void startSpringBack();
    void moveContainer(const Vec2& offset);

    Size viewSize_;
    Node* container_ = nullptr;
    ScrollViewDirection direction_ = ScrollViewDirection::BOTH;
    bool bounceable_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    std::vector<Touch*> touches_;
    Vec2 touchPoint_;
    Vec2 touchStart_;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 scrollDistance_;

    bool gliding_ = false;
    bool sliding_ = false;
    Vec2 slideFrom_, slideTo_;
    float slideTime_ = 0;
};

}  // namespace eng
