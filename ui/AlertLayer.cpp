/*
 * Supplies the parts the dialog kinds are built from and turns taps and keys into one answer for
 * the delegate. A factory starts with makeDialog, then adds dimmer, box and button row as children
 * under fixed tags, by which later code finds them. A tap reaches alertFunc through the menu;
 * Enter, the back key and the input field's return go through pressButton, which looks the button
 * up by tag and calls the same alertFunc. That path stays shut until addButtonRow has set
 * answersKeys_. alertFunc tells the delegate first and closes the dialog last.
 */
#include "ui/AlertLayer.h"

#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "ui/AlertStyle.h"
#include "ui/Sound.h"
#include "ui/Widgets.h"

using eng::Vec2;

AlertLayer::AlertLayer() = default;

AlertLayer::~AlertLayer() = default;

AlertLayer* AlertLayer::makeDialog() {
    AlertLayer* dialog = new AlertLayer();
    // Runs the base set-up only; the init with five arguments further down builds the text notice,
    // which the other kinds do without.
    dialog->Layer::init();
    dialog->setTouchPriority(eng::Menu::kHandlerPriority);
    dialog->setSwallowsTouches(true);
    dialog->setTouchEnabled(true);
    dialog->setKeypadEnabled(true);
    dialog->autorelease();
    return dialog;
}

void AlertLayer::setDialogTag(int tag) {
    setTag(tag);
    setUserInt(tag);
}

// The layer registers its touch handler before the children enter, so the dialog's own menu
// (same priority, registered later) is asked first and the dialog takes all the rest.
void AlertLayer::onEnter() {
    Layer::onEnter();
    // What the player types goes into the input dialog's field without a tap first.
    if (auto* field = getChildByTagAs<eng::EditBox>(kTagEditBox)) field->beginEditing();
}

// Takes the same route as the Enter key, so a hidden or disabled Send is not pressed. The
// reference alertFunc takes keeps the dialog, and this member of it, alive while the call returns.
void AlertLayer::FieldReturnSends::editBoxReturn(eng::EditBox*) {
    dialog_->pressButton(kButtonOk);
}

void AlertLayer::onExit() {
    Layer::onExit();
}

// Unless the dialog is set to take the key, one listener that is not an AlertLayer is enough to
// refuse it, and nothing is pressed. Otherwise the key counts as taken even when there is no
// Cancel, as in an ALERT_OK notice.
bool AlertLayer::keyBackTaken() {
    if (!backKeyCancels_) {
        // The back key stays with a scene that handles it.
        for (eng::KeypadDelegate* d :
             eng::Director::getInstance()->getKeypadDispatcher()->delegates())
            if (!dynamic_cast<AlertLayer*>(d)) return false;
    }
    pressButton(kButtonCancel);
    return true;
}

bool AlertLayer::keyEnterTaken() {
    pressButton(kButtonOk);
    // Returned even when no button was pressed, for example during the countdown.
    return true;
}

void AlertLayer::pressButton(int tag) {
    // The avatar choice has a menu and buttons under the same tags, so this flag is what stops
    // Enter from picking the girl.
    if (!answersKeys_) return;
    eng::Node* menu = getChildByTag(kTagMenu);
    auto* button = menu ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    if (button && button->isVisible() && button->isEnabled()) alertFunc(button);
}

bool AlertLayer::onTouchBegan(eng::Touch* touch) {
    (void)touch;
    // Claims the touch wherever it lands, without testing its position.
    return true;
}

void AlertLayer::onTouchEnded(eng::Touch* touch) {
    (void)touch;
}

// Shares z order 0 with the box and the menu, so the factories add it before them.
void AlertLayer::addDimmer() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(look::kDim, win.width, win.height), 0, kTagDimmer);
}

eng::Sprite* AlertLayer::addCentredBox(const char* picture) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* box = eng::Sprite::create(picture);
    // addButtonRow takes the box's position as its centre when it works out the lower edge, so
    // this anchor must stay in the middle.
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(win.width / 2, win.height / 2);
    addChild(box, 0, kTagBox);
    return box;
}

eng::MenuItemLabel* AlertLayer::makeButton(const char* picture, int tag) {
    eng::MenuItemLabel* button = CreateButton(picture, nullptr, alert::kFont, alert::kTextColor,
                                              this, MENU_HANDLER(AlertLayer::alertFunc));
    button->setTag(tag);
    return button;
}

// For a box centred at y 320 and 200 high, with buttons 40 high and a margin of 20, the menu lands
// at 320 - 100 + 20 + 20 = 260. The buttons' lower edge is then 240, which is 20 above the box's
// edge at 220.
eng::Menu* AlertLayer::addButtonRow(eng::MenuItem* first, eng::MenuItem* second,
                                    const eng::Node* box, float buttonHeight, float margin) {
    eng::Menu* menu = eng::Menu::create();
    if (first) menu->addChild(first);
    if (second) menu->addChild(second);
    // Comes after both additions, because it arranges the items the menu holds at that moment.
    menu->alignItemsHorizontallyWithPadding(alert::kButtonGap);
    const float boxHeight = box->getContentSize().height;
    menu->setPosition(box->getPositionX(),
                      box->getPositionY() - boxHeight / 2 + buttonHeight / 2 + margin);
    addChild(menu, 0, kTagMenu);
    answersKeys_ = true;
    return menu;
}

// The 60 leaves 30 free on each side once the caller centres the label; placing and adding it is
// left to the caller. A box 300 wide wraps at 240, and a single word 320 wide is scaled by 240 /
// 320 = 0.75.
eng::Label* AlertLayer::makeBoxText(const std::string& text, const eng::Node* box,
                                    eng::TextHAlignment alignment) {
    const int width = static_cast<int>(box->getContentSize().width - 60);
    eng::Label* label = eng::Label::create(text, alert::kFont, alert::kTextSize,
                                           eng::Size(static_cast<float>(width), 0), alignment);
    // Only a word longer than the line can leave the label wider than its wrapping width.
    const float labelWidth = label->getContentSize().width;
    if (labelWidth > width) label->setScale(width / labelWidth);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setColor(alert::kTextColor);
    return label;
}

AlertLayer* AlertLayer::create(const std::string& text, int tag, AlertDelegate* delegate,
                               AlertType type, eng::TextHAlignment alignment) {
    AlertLayer* dialog = makeDialog();
    // The dialog is already autoreleased, so returning null here leaks nothing.
    if (!dialog->init(text, tag, delegate, type, alignment)) return nullptr;
    return dialog;
}

AlertLayer* AlertLayer::create(const std::string& text, int tag, AlertDelegate* delegate,
                               AlertType type, int alignment) {
    // Any number other than 1 or 2 stays left aligned.
    eng::TextHAlignment align = eng::TextHAlignment::LEFT;
    if (alignment == 1) align = eng::TextHAlignment::CENTER;
    if (alignment == 2) align = eng::TextHAlignment::RIGHT;
    return create(text, tag, delegate, type, align);
}

bool AlertLayer::init(const std::string& text, int tag, AlertDelegate* delegate, AlertType type,
                      eng::TextHAlignment alignment) {
    delegate_ = delegate;
    type_ = type;
    text_ = text;
    setTag(tag);

    addDimmer();
    eng::Sprite* box = addCentredBox("Notice_Box.png");
    eng::Label* label = makeBoxText(text_, box, alignment);
    const eng::Size boxSize = box->getContentSize();
    label->setPosition(boxSize.width / 2, boxSize.height / 2 + 20);
    box->addChild(label);

    // Both buttons are made whatever the type, since the OK button's height is needed below even
    // when it is not shown. One that the type does not use is never put in the menu.
    eng::MenuItemLabel* ok = makeButton("Button_OK.png", kButtonOk);
    eng::MenuItemLabel* cancel = makeButton("Button_Cancel.png", kButtonCancel);
    eng::MenuItem* first = nullptr;
    eng::MenuItem* second = nullptr;
    // The first slot is the left one. A single button may use either slot, as addButtonRow skips
    // the null one. With ALERT_NONE the row is empty, so pressButton finds nothing to press.
    switch (type) {
        case ALERT_OK_CANCEL:
            first = cancel;
            second = ok;
            break;
        case ALERT_OK:
            second = ok;
            break;
        case ALERT_CANCEL:
            second = cancel;
            break;
        case ALERT_NONE:
            break;
    }
    // The OK picture's height places the row whatever the kind, so an empty menu of
    // ALERT_NONE sits where the buttons would.
    addButtonRow(first, second, box, ok->getContentSize().height, 20);
    setUserInt(tag);
    return true;
}

void AlertLayer::alertFunc(eng::Ref* sender) {
    // The delegate or the pointed item may drop the last other reference to this dialog.
    retain();
    autorelease();
    eng::Node* button = dynamic_cast<eng::Node*>(sender);
    // A sender that is no node gets -1, which matches no case: the delegate is not called, but the
    // dialog still closes.
    const int tag = button ? button->getTag() : -1;
    if (delegate_) {
        switch (tag) {
            case kButtonOk:
                delegate_->onAlertOk(this);
                break;
            case kButtonCancel:
                delegate_->onAlertCancel(this);
                break;
            case kButtonFocus:
                delegate_->onAlertOk(this);
                break;
            default:
                break;
        }
    }
    // The tag can only match when the cast above succeeded, so button is not null here. The
    // delegate has been told by now, so it can prepare before the item's own handler runs.
    if (tag == kButtonFocus) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(button->getUserObject())) item->activate();
    }
    PlayEffect("click3.mp3");
    close();
}

// Gives up the parent's reference, which may be the last one. Callers therefore take their own
// reference before they call the delegate and end with this call.
void AlertLayer::close() {
    removeFromParent(true);
}
