/*
 * Turns one touch at a time into a press on a child item. onTouchBegan claims the touch and
 * selects an item, onTouchMoved shifts the selection as the finger moves, and onTouchEnded
 * activates the item if the finger is still on it. tracking_ says that a touch is claimed, while
 * selectedItem_ may be null in the meantime because the finger has slid off the items. Disabling
 * the menu, leaving the scene, removing the selected item or a cancelled touch drops both through
 * releaseSelection.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setIgnoreAnchorPointForPosition(true);
    Size window = Director::getInstance()->getWinSize();
    setPosition(window.width / 2, window.height / 2);
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

void Menu::registerWithTouchDispatcher() {
    // Passes the constants instead of the layer's own settings, so setTouchPriority and
    // setSwallowsTouches do not alter how a menu is registered.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kHandlerPriority,
                                                                       true);
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) releaseSelection();
}

void Menu::releaseSelection() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    // With tracking off, the remaining moves and the end of the current touch are ignored.
    tracking_ = false;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 point = convertTouchToNodeSpace(touch);
    const std::vector<Node*>& children = getChildren();
    // Children are in drawing order; the last drawn is on top and is asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        MenuItem* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(point)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is still being tracked.
    if (tracking_ || !enabled_) return false;
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        // Items scrolled out of a table's view are clipped away, and so are their touches.
        auto* view = dynamic_cast<const ScrollView*>(node);
        if (view && !view->containsWorldPoint(touch->getLocation())) return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = enabled_ ? itemForTouch(touch) : nullptr;
    // Staying on the same item, or off all of them, must not repeat the selected and unselected
    // calls.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = enabled_ ? itemForTouch(touch) : nullptr;
    MenuItem* pressed = selectedItem_;
    // The state is cleared before the handler runs, so whatever the handler does to this menu
    // finds no press in progress.
    selectedItem_ = nullptr;
    tracking_ = false;
    if (!pressed) return;
    // The handler may remove the item, this menu or the whole dialog around it.
    retain();
    pressed->retain();
    pressed->unselected();
    // Released over another item than the one last selected, the touch activates nothing.
    if (item == pressed) pressed->activate();
    pressed->release();
    release();
}

void Menu::onTouchCancelled(Touch* touch) {
    (void)touch;
    releaseSelection();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The menu holds selectedItem_ as a plain pointer, so it is let go before the child can be
    // freed.
    if (child == selectedItem_) releaseSelection();
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    releaseSelection();
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding cancels the one added after the last item. Two items 40 high
    // with padding 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5, the
    // first child on top.
    float height = -padding;
    for (Node* child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // Runs from left to right: widths 100 and 50 with padding 10 total 160, so x starts at -80 and
    // the centres land at -30 and 55.
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace eng
