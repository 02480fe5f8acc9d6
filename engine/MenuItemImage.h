#pragma once
// A sprite menu item made from picture files (looked up in the resource directory) or from
// sprite frames. create() with no arguments gives an empty item whose normal image is set
// later, e.g. setNormalSpriteFrame(). An empty file name means "no such image".

#include <string>

#include "engine/MenuItemSprite.h"

namespace eng {

class SpriteFrame;

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalFile,
                                 const std::string& selectedFile = std::string(),
                                 const std::string& disabledFile = std::string(),
                                 Ref* target = nullptr, MenuHandler handler = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Ref* target, MenuHandler handler);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    const char* getDescription() const override { return "MenuItemImage"; }

private:
    MenuItemImage() = default;
};

}  // namespace eng
