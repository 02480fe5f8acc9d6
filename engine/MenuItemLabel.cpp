#include "engine/MenuItemLabel.h"

#include "engine/ScaleTo.h"

namespace eng {

namespace {
constexpr float kZoomFactor = 1.2f;
constexpr float kZoomSeconds = 0.1f;
}  // namespace

MenuItemLabel* MenuItemLabel::create(Node* content, Ref* target, MenuHandler handler) {
    MenuItemLabel* item = new MenuItemLabel();
    item->initWithLabel(content, target, handler);
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* content, Ref* target, MenuHandler handler) {
    initWithTarget(target, handler);
    setLabel(content);
    return true;
}

void MenuItemLabel::setLabel(Node* content) {
    if (content == content_) return;
    if (content_) removeChild(content_, true);
    content_ = content;
    if (content_) {
        colourCovered_ = false;
        content_->setAnchorPoint(Vec2(0, 0));
        content_->setPosition(0, 0);
        addChild(content_);
        setContentSize(content_->getContentSize());
    } else {
        setContentSize(Size());
    }
    showContentColour();
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    showContentColour();
}

void MenuItemLabel::setPressedColor(const Color3B& color) {
    pressedColor_ = color;
    hasPressedColor_ = true;
    showContentColour();
}

void MenuItemLabel::showContentColour() {
    if (!content_) return;
    bool overridden = !isEnabled() || (isSelected() && hasPressedColor_);
    // The content's own colour is read when it is first covered, so colours that the game
    // gives the content later in the normal state are kept.
    if (overridden && !colourCovered_) {
        contentColour_ = content_->getColor();
        colourCovered_ = true;
    }
    if (!isEnabled()) {
        content_->setColor(disabledColor_);
    } else if (overridden) {
        content_->setColor(pressedColor_);
    } else if (colourCovered_) {
        content_->setColor(contentColour_);
        colourCovered_ = false;
    }
}

void MenuItemLabel::zoomTo(float scale) {
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(kZoomSeconds, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    MenuItem::selected();
    // The scale at the first press is the one to come back to, even if a zoom is under way.
    if (!zoomed_) originalScale_ = getScale();
    zoomed_ = true;
    scaleToRestore_ = true;
    zoomTo(originalScale_ * kZoomFactor);
    showContentColour();
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) return;
    MenuItem::unselected();
    if (zoomed_) zoomTo(originalScale_);
    zoomed_ = false;
    showContentColour();
}

void MenuItemLabel::activate() {
    if (!isEnabled()) return;
    // The release has started the shrink; the call comes with the item back at its size.
    stopActionByTag(kZoomActionTag);
    if (scaleToRestore_) setScale(originalScale_);
    zoomed_ = false;
    scaleToRestore_ = false;
    MenuItem::activate();
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    if (!enabled && zoomed_) {
        stopActionByTag(kZoomActionTag);
        setScale(originalScale_);
        zoomed_ = false;
        MenuItem::unselected();
    }
    MenuItem::setEnabled(enabled);
    showContentColour();
}

}  // namespace eng
