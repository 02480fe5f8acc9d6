/*
 * Builds the pictures for a sprite menu item from file names or sprite frames and passes them to
 * the base class, which does the rest. Both kinds of source go through spriteOrNull, so a missing
 * picture reaches the base as null.
 */
#include "engine/MenuItemImage.h"

#include "engine/Sprite.h"

namespace eng {

namespace {
Node* spriteOrNull(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}
Node* spriteOrNull(SpriteFrame* frame) {
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}
}  // namespace

MenuItemImage* MenuItemImage::create() {
    MenuItemImage* item = new MenuItemImage();
    // Starts with no picture, target or handler; the frame setters below can supply pictures
    // afterwards.
    item->initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Ref* target,
                                     MenuHandler handler) {
    MenuItemImage* item = new MenuItemImage();
    item->initWithNormalSprite(spriteOrNull(normalFile), spriteOrNull(selectedFile),
                               spriteOrNull(disabledFile), target, handler);
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Ref* target, MenuHandler handler) {
    // The explicit empty string picks the five-argument overload and means no disabled picture;
    // without it the call would come back to this overload.
    return create(normalFile, selectedFile, std::string(), target, handler);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A null frame is passed on as a null image, not as an empty sprite.
    setNormalImage(spriteOrNull(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(spriteOrNull(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(spriteOrNull(frame));
}

}  // namespace eng
