// The level banner and its ready-and-go countdown.
#include <cstdio>

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Fade.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
#include "engine/Sprite.h"
#include "ui/AlertLayer.h"
#include "ui/AlertStyle.h"
#include "ui/Look.h"
#include "ui/Sound.h"
#include "ui/Widgets.h"

namespace {
// The banner label's tag counts the steps left: 2 banner, 1 "Ready", 0 "GO".
constexpr int kCountdownSteps = 2;
// Indexed by the steps left after the current one: 1 shows "Ready", 0 shows "GO".
const char* const kStepPictures[kCountdownSteps] = {"GO.png", "Ready.png"};
}  // namespace

AlertLayer* AlertLayer::CreateCountdown(int level, int tag, AlertDelegate* delegate) {
    AlertLayer* dialog = makeDialog();
    dialog->delegate_ = delegate;
    dialog->setDialogTag(tag);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    dialog->addChild(eng::LayerColor::create(look::kDim, win.width, win.height));

    char banner[32];
    if (level < 0) {
        std::snprintf(banner, sizeof banner, "新手引导");
    } else {
        std::snprintf(banner, sizeof banner, "第%d关", level + 1);
    }
    eng::Label* label = eng::Label::create(banner, alert::kFont, 60);
    label->setColor(alert::kTextColor);
    label->setPosition(win.width / 2, win.height / 2 + 30);
    label->setScale(2);
    // Blue on the dimmed quiz reads with a dark edge.
    SetOutline(label, 3, look::kBlack);
    label->setOpacity(0);
    // The step pictures are children of the label and fade in with it.
    label->setCascadeOpacityEnabled(true);
    label->setTag(kCountdownSteps);
    label->runAction(eng::Spawn::create(
        eng::Sequence::create(eng::DelayTime::create(1),
                              eng::CallFuncN::create(dialog, &AlertLayer::CallbackCountdown)),
        eng::FadeIn::create(0.5f)));
    dialog->addChild(label);
    PlayEffect("countdown.mp3");
    return dialog;
}

void AlertLayer::CallbackCountdown(eng::Ref* sender) {
    auto* label = dynamic_cast<eng::Label*>(sender);
    auto* dialog = label ? dynamic_cast<AlertLayer*>(label->getParent()) : nullptr;
    if (!dialog) return;
    const int stepsLeft = label->getTag();
    if (stepsLeft <= 0) {
        dialog->retain();
        dialog->autorelease();
        if (dialog->delegate_) dialog->delegate_->onAlertOk(dialog);
        dialog->close();
        return;
    }
    const int step = stepsLeft - 1;
    label->setString("");
    // The banner's outline goes with its text: the steps are pictures.
    label->removeChildByTag(kOutlineTag, true);
    label->removeChildByTag(kTagCountdownPicture, true);
    eng::Sprite* picture = eng::Sprite::create(kStepPictures[step]);
    picture->setPosition(0, 0);
    label->addChild(picture, 0, kTagCountdownPicture);
    label->setScale(2);
    label->setOpacity(0);
    label->setTag(step);
    eng::FiniteTimeAction* grow = eng::ScaleTo::create(1, 1);
    eng::FiniteTimeAction* next = eng::CallFuncN::create(dialog, &AlertLayer::CallbackCountdown);
    // "GO" stays a further second before the dialog closes.
    eng::Sequence* steps = step == 0 ? eng::Sequence::create(grow, eng::DelayTime::create(1), next)
                                     : eng::Sequence::create(grow, next);
    label->runAction(eng::Spawn::create(steps, eng::FadeIn::create(0.5f)));
}
