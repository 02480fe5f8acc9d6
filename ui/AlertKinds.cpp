// The dialog kinds other than the text notice and the countdown.
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Fade.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/RenderTexture.h"
#include "engine/RepeatForever.h"
#include "engine/RotateBy.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
#include "engine/Sprite.h"
#include "ui/AlertLayer.h"
#include "ui/AlertStyle.h"
#include "ui/ClearSpot.h"
#include "ui/Look.h"
#include "ui/Widgets.h"

using eng::Vec2;

namespace {
// A tutorial pointer's hint: its size and the width of its outline.
constexpr float kFocusHintSize = 40;
constexpr float kFocusHintOutline = 3;

eng::Size WinSize() {
    return eng::Director::getInstance()->getWinSize();
}
}  // namespace

// No button row is added, so keys press nothing here and only the timed action ends the dialog.
// The zoom takes 0.3 s and the pause 1 s, so CallbackMsg runs at 1.3 s. The fade runs beside them
// and is complete at 0.5 s, 0.2 s into the pause.
AlertLayer* AlertLayer::CreateMsg(const std::string& picture, int tag, AlertDelegate* delegate) {
    AlertLayer* dialog = makeDialog();
    dialog->delegate_ = delegate;
    dialog->setDialogTag(tag);

    const eng::Size win = WinSize();
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setPosition(win.width / 2, win.height / 2 + 30);
    sprite->setScale(4);
    sprite->setOpacity(0);
    sprite->runAction(eng::Spawn::create(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 1), eng::DelayTime::create(1),
                              eng::CallFuncN::create(dialog, &AlertLayer::CallbackMsg)),
        eng::FadeIn::create(0.5f)));
    // The picture has to be a direct child, because CallbackMsg reaches the dialog through the
    // picture's parent.
    dialog->addChild(sprite);
    return dialog;
}

// Works from the sender alone. If the sender is no node, or its parent is no AlertLayer, nothing
// is called or closed.
void AlertLayer::CallbackMsg(eng::Ref* sender) {
    auto* sprite = dynamic_cast<eng::Node*>(sender);
    auto* dialog = sprite ? dynamic_cast<AlertLayer*>(sprite->getParent()) : nullptr;
    if (!dialog) return;
    // The delegate may remove the dialog from its scene. This extra reference, given back when the
    // autorelease pool drains, keeps the object valid for the close() below.
    dialog->retain();
    dialog->autorelease();
    if (dialog->delegate_) dialog->delegate_->onAlertOk(dialog);
    dialog->close();
}

AlertLayer* AlertLayer::CreateMsgBox(const std::string& title, const std::string& text, int tag,
                                     AlertDelegate* delegate) {
    AlertLayer* dialog = makeDialog();
    dialog->delegate_ = delegate;
    dialog->setDialogTag(tag);

    dialog->addDimmer();
    eng::Sprite* box = dialog->addCentredBox("Message_Box_01.png");
    const eng::Size boxSize = box->getContentSize();

    eng::Label* titleLabel = eng::Label::create(title, alert::kFont, alert::kTextSize);
    // Title and body are children of the box and use its own coordinates, while the button row is
    // a child of the dialog and uses the dialog's.
    titleLabel->setPosition(boxSize.width / 2, boxSize.height - 20);
    box->addChild(titleLabel);

    eng::Label* body = makeBoxText(text, box, eng::TextHAlignment::LEFT);
    body->setPosition(boxSize.width / 2, boxSize.height / 2 + 10);
    box->addChild(body);

    eng::MenuItemLabel* reply = dialog->makeButton("Button_Repley.png", kButtonOk);
    eng::MenuItemLabel* cancel = dialog->makeButton("Button_Cancel.png", kButtonCancel);
    // The margin is 10 here, where the text notice and the input dialog use 20.
    dialog->addButtonRow(cancel, reply, box, reply->getContentSize().height, 10);
    return dialog;
}

// The two pictures reuse the OK and Cancel tags, so alertFunc needs no case of its own for this
// dialog. The menu is added directly and not through addButtonRow, which leaves answersKeys_
// false, so neither Enter nor the back key makes the choice.
AlertLayer* AlertLayer::CreateSelSex(const Vec2& position, int tag, AlertDelegate* delegate) {
    AlertLayer* dialog = makeDialog();
    dialog->delegate_ = delegate;
    dialog->setDialogTag(tag);

    dialog->addDimmer();
    eng::Sprite* panel = eng::Sprite::create("Select_Head.png");
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(position);
    dialog->addChild(panel, 0, kTagBox);

    eng::MenuItemLabel* girl = dialog->makeButton("Head_Girl_Big.png", kButtonOk);
    // Offsets from the panel's centre, since the menu below is placed at the same position as the
    // panel.
    girl->setPosition(0, 38);
    girl->setScale(0.85f);
    eng::MenuItemLabel* boy = dialog->makeButton("Head_Boy_Big.png", kButtonCancel);
    boy->setPosition(0, -33);
    boy->setScale(0.85f);
    eng::Menu* menu = eng::Menu::create({girl, boy});
    menu->setPosition(position);
    dialog->addChild(menu, 0, kTagMenu);
    return dialog;
}

// Adds no dimmer, so the screen stays bright, yet touches away from the cursor are still swallowed
// by the layer. Keys press nothing, as there is no button row.
AlertLayer* AlertLayer::CreateFocusCursor(eng::MenuItem* target, const std::string& hint, int tag,
                                          AlertDelegate* delegate,
                                          const std::vector<eng::Rect>& keepClear) {
    AlertLayer* dialog = makeDialog();
    dialog->delegate_ = delegate;
    dialog->setDialogTag(tag);

    const eng::Size win = WinSize();
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    dialog->addChild(menu, 0);

    // The item's position is used unconverted, which holds only while its menu and the one above
    // both sit at the origin. Without a target the cursor goes to the middle of the screen. With
    // an item at y 500 in a window 640 high, the hint prefers y 160, a quarter of the height.
    const Vec2 spot = target ? target->getPosition() : Vec2(win.width / 2, win.height / 2);
    eng::Label* label = eng::Label::create(hint, alert::kFont, kFocusHintSize);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setColor(alert::kTextColor);
    // Measured before the outline is attached; the same size centres the outline and gives the
    // space to look for.
    const eng::Size size = label->getContentSize();
    // A dark outline keeps the hint readable over the sky, the clouds and the panels.
    if (eng::RenderTexture* outline = CreateStroke(label, kFocusHintOutline, look::kBlack)) {
        outline->setPosition(size.width / 2, size.height / 2);
        label->addChild(outline, -1);
    }
    std::vector<eng::Rect> clear = keepClear;
    // The item is kept clear along with the caller's rectangles, so the hint does not hide what it
    // points at.
    if (target) clear.push_back(target->boundingBox());
    // The middle of the half of the screen away from the pointed item is where it goes when
    // nothing there needs to stay in view.
    const Vec2 preferred(win.width / 2,
                         spot.y > win.height / 2 ? win.height * 0.25f : win.height * 0.75f);
    // The outline adds its width on both sides: a text of 200 by 40 needs a spot of 206 by 46.
    const eng::Size box(size.width + 2 * kFocusHintOutline, size.height + 2 * kFocusHintOutline);
    label->setPosition(
        FindClearSpot(box, eng::Rect(0, 0, win.width, win.height), clear, preferred));
    dialog->addChild(label, 0, kTagFocusHint);

    // The tag differs from OK so that alertFunc activates the pointed item as well as calling
    // onAlertOk.
    eng::MenuItemLabel* cursor = dialog->makeButton("Cursor.png", kButtonFocus);
    cursor->setPosition(spot);
    // alertFunc reads the item back from here. With a null target it finds none and just closes
    // the dialog.
    cursor->setUserObject(target);
    menu->addChild(cursor);

    // Eight times its size, the glow spreads far around the item, behind the cursor.
    eng::Sprite* glow = eng::Sprite::create("focus_point.png");
    glow->setScale(8);
    glow->setAnchorPoint(Vec2(0.5f, 0.5f));
    const eng::Size cursorSize = cursor->getContentSize();
    glow->setPosition(cursorSize.width / 2, cursorSize.height / 2);
    cursor->addChild(glow, -1);
    return dialog;
}

// Sets no delegate and adds no button, so nothing in the dialog ends it.
AlertLayer* AlertLayer::CreateWaitting(int tag, const std::string& text) {
    (void)text;
    AlertLayer* dialog = makeDialog();
    dialog->setTag(tag);

    const eng::Size win = WinSize();
    eng::LayerColor* shade = eng::LayerColor::create(look::kClear, win.width, win.height);
    // 160 of 255 is an opacity of about 63 percent, reached in a tenth of a second.
    shade->runAction(eng::FadeTo::create(0.1f, 160));
    dialog->addChild(shade, 0, kTagDimmer);

    eng::Sprite* spinner = eng::Sprite::create("connecting.png");
    spinner->setAnchorPoint(Vec2(0.5f, 0.5f));
    spinner->setPosition(win.width / 2, win.height / 2);
    // 20 degrees each 0.1 s make 200 degrees a second, a full turn in 1.8 s.
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 20)));
    dialog->addChild(spinner, 0, kTagBox);
    return dialog;
}
