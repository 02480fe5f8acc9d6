#include "ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Label.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/RenderTexture.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace {

constexpr float kCaptionFontSize = 36;

bool HasText(const char* s) {
    return s != nullptr && *s != '\0';
}

// The picture part of a button. It has no target of its own: only the outer item reacts.
eng::MenuItemImage* ButtonPicture(const char* image) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->spriteFrameByName(image);
    if (frame) {
        eng::MenuItemImage* item = eng::MenuItemImage::create();
        item->setNormalSpriteFrame(frame);
        return item;
    }
    return eng::MenuItemImage::create(image);
}

// Fits a caption inside the button picture. Bounding boxes carry the current scale, so the
// width check sees the scale just chosen.
void FitCaption(eng::Label* caption, const eng::Size& button) {
    const float captionHeight = caption->boundingBox().size.height;
    if (button.height >= 128) {
        caption->setScale(1.3f);
    } else if (captionHeight > button.height) {
        caption->setScale(button.height / 1.8f / captionHeight);
    } else {
        caption->setScale(0.8f);
    }
    caption->setPosition(button.width * 0.5f, button.height * 0.5f);
    const float captionWidth = caption->boundingBox().size.width;
    if (captionWidth >= 0.7 * button.width) {
        // Replaces the X scale chosen above instead of multiplying it.
        caption->setScaleX(static_cast<float>(0.7 * button.width / captionWidth));
    }
}

}  // namespace

eng::MenuItemLabel* CreateButton(const char* image, const char* text, const char* font,
                                 const eng::Color3B& color, eng::Ref* target,
                                 eng::MenuHandler callback) {
    eng::MenuItemLabel* button = nullptr;
    if (HasText(image)) button = eng::MenuItemLabel::create(ButtonPicture(image), target, callback);
    if (!HasText(text)) return button;

    eng::Label* caption = eng::Label::create(text, font ? font : "", kCaptionFontSize);
    caption->setColor(color);
    caption->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    if (!button) {
        caption->setTag(kButtonCaptionTag);
        return eng::MenuItemLabel::create(caption, target, callback);
    }
    FitCaption(caption, button->boundingBox().size);
    button->addChild(caption, 0, kButtonCaptionTag);
    return button;
}

eng::RenderTexture* CreateStroke(eng::Label* label, float width, const eng::Color3B& color) {
    if (!label) return nullptr;
    const eng::Size text = label->getTextureSize();
    const float w = text.width, h = text.height;
    eng::RenderTexture* target = eng::RenderTexture::create(static_cast<int>(w + 2 * width),
                                                            static_cast<int>(h + 2 * width));
    if (!target) return nullptr;

    const eng::Vec2 position = label->getPosition();
    const eng::Color3B oldColor = label->getColor();
    const bool visible = label->isVisible();
    const eng::BlendFunc blend = label->getBlendFunc();
    // The copies are drawn at the label's own size: the stroke, its child, takes its scale.
    const float scaleX = label->getScaleX(), scaleY = label->getScaleY();

    label->setScaleX(1);
    label->setScaleY(1);
    label->setColor(color);
    label->setVisible(true);
    label->setBlendFunc(eng::BlendFunc{eng::GL_SRC_ALPHA, eng::GL_ONE});

    const eng::Vec2 anchor = label->getAnchorPoint();
    const eng::Vec2 centre(w * anchor.x + width, h * anchor.y + width);
    const eng::Vec2 offset(w * anchor.x - w * 0.5f, h * anchor.y - h * 0.5f);

    if (eng::Texture2D* texture = target->getTexture()) {
        texture->setFilter(eng::TextureFilter::Linear);
    }
    target->begin();
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const float radians = static_cast<float>(degrees) * 0.017453292f;
        // The first copy lies straight above the centre, the others follow clockwise.
        label->setPosition(
            static_cast<float>(centre.x + width * std::sin(static_cast<double>(radians))),
            static_cast<float>(centre.y + width * std::cos(static_cast<double>(radians))));
        label->visit(target->renderer());
    }
    target->end();

    label->setPosition(position);
    label->setScaleX(scaleX);
    label->setScaleY(scaleY);
    label->setColor(oldColor);
    label->setBlendFunc(blend);
    label->setVisible(visible);

    target->setPosition(position - offset);
    return target;
}

eng::MenuItemSprite* Create9Box(const char* image, int width, int height, bool fromFrame) {
    const std::string name = image ? image : "";
    eng::Scale9Sprite* box = fromFrame ? eng::Scale9Sprite::createWithSpriteFrameName(name)
                                       : eng::Scale9Sprite::create(name);
    box->setPreferredSize(eng::Size(static_cast<float>(width), static_cast<float>(height)));
    box->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // A node has one parent, so the box cannot be both images; an item without a pressed
    // image shows its normal one while pressed, which looks the same.
    return eng::MenuItemSprite::create(box);
}

void SetOutline(eng::Label* label, float width, const eng::Color3B& color) {
    if (!label) return;
    label->removeChildByTag(kOutlineTag, true);
    if (label->getString().empty()) return;
    // The stroke is drawn in the label's own units: a shrunk label gets a wider one.
    const float scale = std::min(label->getScaleX(), label->getScaleY());
    if (eng::RenderTexture* outline =
            CreateStroke(label, scale > 0 ? width / scale : width, color)) {
        const eng::Size size = label->getContentSize();
        outline->setPosition(size.width / 2, size.height / 2);
        label->addChild(outline, -1, kOutlineTag);
    }
}
