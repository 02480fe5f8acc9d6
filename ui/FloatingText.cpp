/*
 * Builds an outlined label and hands it to the parent with one action sequence that moves, fades
 * and finally removes it, so the caller has nothing to clean up.
 */
#include "ui/FloatingText.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Fade.h"
#include "engine/Label.h"
#include "engine/MoveTo.h"
#include "engine/RenderTexture.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
#include "ui/AlertStyle.h"
#include "ui/Look.h"
#include "ui/Widgets.h"

eng::Label* ShowFloatingText(eng::Node* parent, const std::string& text, const eng::Vec2& position,
                             const eng::Color3B& colour, int z, float points, float rise) {
    if (!parent) return nullptr;
    eng::Label* label = eng::Label::create(text, alert::kFont, points);
    if (!label) return nullptr;
    label->setColor(colour);
    // Readable over any panel or picture it floats across.
    if (eng::RenderTexture* outline = CreateStroke(label, 2, look::kBlack)) {
        const eng::Size size = label->getContentSize();
        // CreateStroke placed the outline in the coordinates of the label's parent; as a child it
        // needs the label's middle.
        outline->setPosition(size.width / 2, size.height / 2);
        label->addChild(outline, -1);
    }
    // Lets the fade, which runs on the label alone, reach the outline too.
    label->setCascadeOpacityEnabled(true);
    label->setPosition(position);
    parent->addChild(label, z);
    // With 1.2 seconds, the text rises throughout, stays opaque for 0.6 and fades over the other
    // 0.6.
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(kFloatingTextSeconds, eng::Vec2(0, rise)),
                           eng::Sequence::create(eng::DelayTime::create(kFloatingTextSeconds / 2),
                                                 eng::FadeOut::create(kFloatingTextSeconds / 2))),
        eng::CallFuncN::create([](eng::Node* node) { node->removeFromParent(); })));
    return label;
}
