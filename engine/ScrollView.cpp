/*
 * Moves a container node inside a fixed window, by touch or by program. Offset changes after
 * set-up go through moveContainer(), which is what makes didScroll() run. A claimed touch drags
 * the container directly; on release, step() takes over once a frame, first gliding and then
 * sliding back inside the ends. Gliding and sliding share one scheduled callback under kStepKey,
 * with gliding_ and sliding_ choosing what it does, so stopScrolling() ends both before a new
 * touch or movement starts.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Touch.h"

namespace eng {

namespace {
constexpr float kGlideFactor = 0.95f;    // speed kept per frame while gliding
constexpr float kGlideStopDistance = 1;  // a glide slower than this per frame stops
constexpr float kSpringSeconds = 0.15f;  // time to spring back inside the ends
constexpr float kOverDragFactor = 0.5f;  // share of a drag applied beyond an end
const char* const kStepKey = "ScrollView.step";
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    ScrollView* view = new ScrollView();
    // The view is not yet autoreleased when set-up fails, so it is deleted directly here.
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() = default;

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0, 0));
    container_ = container ? container : Node::create();
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setPosition(0, 0);
    addChild(container_);
    setViewSize(viewSize);
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    SceneRevision::bump();
    Layer::setContentSize(size);
}

const Size& ScrollView::getContainerSize() const {
    return container_->getContentSize();
}

void ScrollView::setContainerSize(const Size& size) {
    container_->setContentSize(size);
    // Clamps even when the view is bounceable. With a view 300 high at offset y -700, shrinking
    // the content from 1000 to 500 moves it to -200.
    moveContainer(clampedOffset(getContentOffset()));
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

Vec2 ScrollView::minContainerOffset() const {
    const Size& content = container_->getContentSize();
    // The offset at which the content's upper-right corner meets the view's. It uses the scaled
    // size: a view 300 high over content 500 high at scale 2 gives 300 - 1000 = -700. The result
    // is positive when the content is smaller than the view.
    return Vec2(viewSize_.width - content.width * container_->getScaleX(),
                viewSize_.height - content.height * container_->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, 0);
}

Vec2 ScrollView::clampedOffset(const Vec2& offset) const {
    Vec2 low = minContainerOffset();
    Vec2 high = maxContainerOffset();
    // Content smaller than the view keeps its left edge at the left and its top at the top.
    float x = low.x >= high.x ? high.x : std::max(low.x, std::min(high.x, offset.x));
    // Small content takes low.y here but high.x above, because y grows upwards. A view 100 high
    // with content 60 high has low.y = 40, and offset 40 puts the content's top at 100.
    float y = low.y >= high.y ? low.y : std::max(low.y, std::min(high.y, offset.y));
    return Vec2(x, y);
}

void ScrollView::moveContainer(const Vec2& offset) {
    // An unchanged offset returns early, so didScroll() is not called for frames in which nothing
    // moves.
    if (offset == container_->getPosition()) return;
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    stopScrolling();
    // A bounceable view accepts an offset beyond its ends as given; otherwise the target is
    // clamped first.
    Vec2 target = bounceable_ ? offset : clampedOffset(offset);
    if (!animated) {
        moveContainer(target);
        return;
    }
    slideFrom_ = getContentOffset();
    slideTo_ = target;
    slideTime_ = 0;
    sliding_ = true;
    // Interval 0 calls step() every frame until stopScrolling() removes the key.
    schedule([this](float dt) { step(dt); }, 0, kStepKey);
}

void ScrollView::stopScrolling() {
    gliding_ = false;
    sliding_ = false;
    if (isScheduled(kStepKey)) unschedule(kStepKey);
}

void ScrollView::startSpringBack() {
    Vec2 inside = clampedOffset(getContentOffset());
    // Already inside the ends, so there is nothing to slide; stopping here also removes the
    // callback left over from a glide.
    if (inside == getContentOffset()) {
        stopScrolling();
        return;
    }
    setContentOffset(inside, true);
}

void ScrollView::step(float dt) {
    if (gliding_) {
        // Moves by the current distance before slowing it, so the first frame repeats the last
        // drag step. A drag step of 10 gives 10, 9.5, 9.03 and so on, and drops below the stop
        // distance after 45 frames. The slowing counts frames and ignores dt.
        Vec2 offset = getContentOffset() + scrollDistance_;
        scrollDistance_ = scrollDistance_ * kGlideFactor;
        Vec2 inside = clampedOffset(offset);
        // Compared before the offset is clamped below, so a view that does not bounce also ends
        // its glide on reaching an end.
        bool pastEnd = inside != offset;
        if (!bounceable_) offset = inside;
        moveContainer(offset);
        bool slow = std::fabs(scrollDistance_.x) < kGlideStopDistance &&
                    std::fabs(scrollDistance_.y) < kGlideStopDistance;
        if (slow || pastEnd) {
            // Cleared before the spring back, which either stops the callback or sets sliding_ and
            // schedules it again.
            gliding_ = false;
            startSpringBack();
        }
        return;
    }
    if (sliding_) {
        slideTime_ += dt;
        // Capped at 1 so that a long frame lands exactly on slideTo_. Halfway through the time, t
        // = 0.5 gives eased = 1 - 0.25 = 0.75 of the way.
        float t = std::min(1.0f, slideTime_ / kSpringSeconds);
        // Ease out: fast at first, settling gently.
        float eased = 1 - (1 - t) * (1 - t);
        moveContainer(slideFrom_ + (slideTo_ - slideFrom_) * eased);
        if (t >= 1) stopScrolling();
    }
}

bool ScrollView::containsWorldPoint(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused until the first has ended or been cancelled.
    if (!isVisible() || !touches_.empty()) return false;
    // A node's own visible flag says nothing about its ancestors, so a view under a hidden parent
    // has to be ruled out here.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    if (!containsWorldPoint(touch->getLocation())) return false;
    touches_.push_back(touch);
    // A finger coming down catches content that is still moving. If it lifts without dragging,
    // onTouchEnded() springs back from wherever the content was caught.
    stopScrolling();
    touchStart_ = touchPoint_ = touch->getLocation();
    dragging_ = true;
    touchMoved_ = false;
    scrollDistance_ = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) return;
    if (!dragging_ || touches_.size() != 1) return;
    Vec2 now = touch->getLocation();
    Vec2 fromStart = now - touchStart_;
    // Each axis is tested separately: a move of (5, 5) still counts as a tap, (6, 0) does not.
    // Once passed, the threshold no longer applies to this touch. touchPoint_ stays at the start
    // until then, so the first drag step includes the whole distance moved so far.
    if (!touchMoved_ && std::fabs(fromStart.x) <= kMoveThreshold &&
        std::fabs(fromStart.y) <= kMoveThreshold) {
        return;
    }
    touchMoved_ = true;
    Vec2 delta = now - touchPoint_;
    touchPoint_ = now;
    if (direction_ == ScrollViewDirection::VERTICAL) delta.x = 0;
    if (direction_ == ScrollViewDirection::HORIZONTAL) delta.y = 0;
    Vec2 offset = getContentOffset() + delta;
    Vec2 inside = clampedOffset(offset);
    if (inside != offset) {
        // When either axis would pass an end, the halved step applies to both: a drag of (4, 10)
        // moves the content by (2, 5).
        offset = bounceable_ ? getContentOffset() + delta * kOverDragFactor : inside;
    }
    // Keeps the full step, not the halved one, as the starting speed of a glide.
    scrollDistance_ = delta;
    moveContainer(offset);
}

void ScrollView::onTouchEnded(Touch* touch) {
    auto found = std::find(touches_.begin(), touches_.end(), touch);
    if (found == touches_.end()) return;
    touches_.erase(found);
    if (touches_.empty()) {
        // Read before the flags are cleared, since it decides between a glide and a plain spring
        // back.
        bool glide = dragging_ && touchMoved_;
        dragging_ = false;
        touchMoved_ = false;
        if (glide) {
            gliding_ = true;
            schedule([this](float dt) { step(dt); }, 0, kStepKey);
        } else {
            startSpringBack();
        }
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    auto found = std::find(touches_.begin(), touches_.end(), touch);
    if (found == touches_.end()) return;
    touches_.erase(found);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
        startSpringBack();
    }
}

void ScrollView::onExit() {
    stopScrolling();
    // onTouchBegan() refuses touches while this list is not empty, so a leftover entry would block
    // the view after it enters a scene again.
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer) {
    if (!isVisible()) return;
    // The clip is given in the view's own space, so the view's transform is needed for it.
    renderer.pushTransform(nodeToParentTransform());
    renderer.pushClipRect(Rect(0, 0, viewSize_.width, viewSize_.height));
    // The transform is needed only while the clip is set; Layer::visit() starts from the caller's
    // transform again, with the clip still in force.
    renderer.popTransform();
    Layer::visit(renderer);
    renderer.popClipRect();
}

}  // namespace eng
