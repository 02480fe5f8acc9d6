#pragma once
// Text helpers for tests: read what labels and edit boxes show, and type into edit boxes as
// a player would.

#include <string>
#include <vector>

namespace eng {

class EditBox;
class Node;

class TestText {
public:
    // The text of a label; for a menu item, of the label it shows (its content, or the
    // caption child tagged 100 that buttons carry); for any other node, of the first label
    // found under it (depth first, in drawing order). Empty when there is none.
    static std::string labelText(const Node* node);

    // The texts of every label under `root` (root included), depth first in drawing order.
    // With `visibleOnly`, labels that are hidden (themselves or through a parent under root)
    // are left out.
    static std::vector<std::string> allLabelTexts(const Node* root, bool visibleOnly = false);

    // True when some label under root shows exactly `text`.
    static bool hasLabelText(const Node* root, const std::string& text);

    // Types text into the box as if typed on a keyboard: the box's maximum length and input
    // mode apply, and its delegate hears of the change. False when box is null.
    static bool typeInto(EditBox* box, const std::string& utf8);

    // The edit box's text (empty for null).
    static std::string editBoxText(const EditBox* box);
};

}  // namespace eng
