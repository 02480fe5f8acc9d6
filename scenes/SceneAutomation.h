#pragma once
// What the scenes' automation surfaces share: which menu items take a press now, the items
// of a handler, the open dialog and its buttons, and the signed-in player's numbers.
//
// A scene's surface names its buttons by the handler they call (and the index a tag or the
// user data carries), so that it follows the scene's layout without knowing where anything
// is drawn.

#include <string>
#include <vector>

#include "engine/AutomationSurface.h"
#include "engine/MenuItem.h"

class AlertLayer;

namespace automation {

using Controls = std::vector<eng::AutomationControl>;

// A tag and the name (or role) a surface gives what carries it.
struct TagName {
    int tag;
    const char* name;
};
using TagNames = std::vector<TagName>;

// The name of `tag` in the table, or `otherwise`.
const char* NameOfTag(const TagNames& table, int tag, const char* otherwise);

// The screen in front on a scene's layer: `scene` + "-" + the open dialog's name (by its tag;
// "dialog" when the table has none), else `scene` + "-" + the first open panel of `panels`
// (children of the layer, by tag, front to back); empty when neither is open.
std::string DialogOrPanel(const eng::Node* layer, const std::string& scene, const TagNames& dialogs,
                          const TagNames& panels);

// True when a press would reach the item's handler now: the node is a menu item that is
// enabled, shown (itself and every parent) and in the running tree, and every menu above it
// takes touches.
bool Pressable(const eng::Node* node);

// Every pressable item under root (depth first, in drawing order) whose handler is `handler`.
std::vector<const eng::MenuItem*> ItemsWith(const eng::Node* root, eng::MenuHandler handler);

// Adds the control when its node is pressable.
void Add(Controls& controls, const std::string& role, const eng::Node* node);
// Adds every pressable item of `handler` under root with that role.
void AddAll(Controls& controls, const std::string& role, const eng::Node* root,
            eng::MenuHandler handler);

// The topmost dialog among the layer's children and the scene's (the layer's parent's), or
// null. A dialog that is closing (no longer running) does not count.
const AlertLayer* TopAlert(const eng::Node* layer);
// The dialog's buttons that take a press: "ok", "cancel", "pointer" (the guide's pointer).
Controls AlertControls(const AlertLayer* alert);

// The signed-in player's numbers: "login", "name", "best", "level", "coins", "lives",
// "stamina", "life-items", "eraser-items", "time-items"; empty when nobody is signed in or
// for any other name.
std::string PlayerReading(const std::string& name);

}  // namespace automation
