/*
 * Places pictures and child nodes at the middle of the window or of a parent, for the lobby's
 * screens to build on.
 */
#include "scenes/GameMainSceneLook.h"

#include "engine/Director.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"

namespace lobby {

eng::MenuItemImage* CentredPicture(const char* picture) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(picture);
    item->setEnabled(false);
    eng::Size win = WinSize();
    item->setPosition(eng::Vec2(win.width * 0.5f, win.height * 0.5f));
    return item;
}

// The child's position is in the parent's own coordinates: a 200 by 80 parent puts it at (100,
// 40). A negative tag adds it untagged.
void AddCentred(eng::Node* parent, eng::Node* child, int z, int tag) {
    const eng::Size& size = parent->getContentSize();
    child->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    if (tag < 0) {
        parent->addChild(child, z);
    } else {
        parent->addChild(child, z, tag);
    }
}

}  // namespace lobby
