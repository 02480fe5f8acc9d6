/*
 * Reads text out of a node tree by testing each node's type at run time and walking the children
 * depth first. Looking up one label stops at the first match, while the full listing gathers every
 * match and also serves the exact-text search. Edit boxes are reached directly, without a tree
 * walk.
 */
#include "engine/TestText.h"

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemLabel.h"

namespace eng {

namespace {

const Label* firstLabel(const Node* node) {
    if (!node) return nullptr;
    if (auto* label = dynamic_cast<const Label*>(node)) return label;
    for (const Node* child : node->getChildren()) {
        if (const Label* found = firstLabel(child)) return found;
    }
    return nullptr;
}

void collect(const Node* node, bool visibleOnly, std::vector<std::string>& texts) {
    // A hidden node ends the walk here, so its whole subtree is skipped. Parents above the
    // starting node are not checked.
    if (!node || (visibleOnly && !node->isVisible())) return;
    if (auto* label = dynamic_cast<const Label*>(node)) texts.push_back(label->getString());
    for (const Node* child : node->getChildren()) collect(child, visibleOnly, texts);
}

}  // namespace

std::string TestText::labelText(const Node* node) {
    if (auto* item = dynamic_cast<const MenuItemLabel*>(node)) {
        if (auto* content = dynamic_cast<const Label*>(item->getLabel())) {
            return content->getString();
        }
        if (auto* caption = dynamic_cast<const Label*>(item->getChildByTag(kMenuItemCaptionTag))) {
            return caption->getString();
        }
    }
    // Menu items with neither kind of label also end up here, in the general search, which ignores
    // visibility.
    const Label* label = firstLabel(node);
    return label ? label->getString() : std::string();
}

std::vector<std::string> TestText::allLabelTexts(const Node* root, bool visibleOnly) {
    std::vector<std::string> texts;
    collect(root, visibleOnly, texts);
    return texts;
}

bool TestText::hasLabelText(const Node* root, const std::string& text) {
    // Hidden labels count as well, since visibleOnly defaults to false.
    for (const std::string& shown : allLabelTexts(root)) {
        if (shown == text) return true;
    }
    return false;
}

bool TestText::typeInto(EditBox* box, const std::string& utf8) {
    if (!box) return false;
    box->insertText(utf8);
    return true;
}

std::string TestText::editBoxText(const EditBox* box) {
    return box ? box->getText() : std::string();
}

}  // namespace eng
