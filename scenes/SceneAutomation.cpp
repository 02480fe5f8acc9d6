/*
 * Answers the scenes' questions about what is open and what can be pressed by walking the node
 * tree. Pressable() is the common gate: ItemsWith() applies it while searching by handler, and
 * AddAll() and AlertControls() build their lists on that search. TopAlert() lets a surface put an
 * open dialog before the scene behind it. The results hold plain pointers into the tree, so they
 * are good only while those nodes live.
 */
#include "scenes/SceneAutomation.h"

#include <functional>

#include "data/PlayerInfo.h"
#include "data/SaveData.h"
#include "engine/Menu.h"
#include "ui/AlertLayer.h"

namespace automation {

// With duplicate tags the first entry wins.
const char* NameOfTag(const TagNames& table, int tag, const char* otherwise) {
    for (const TagName& entry : table)
        if (entry.tag == tag) return entry.name;
    return otherwise;
}

std::string DialogOrPanel(const eng::Node* layer, const std::string& scene, const TagNames& dialogs,
                          const TagNames& panels) {
    // The dialog is checked before the panels, so it names the screen even when a panel is open
    // too. With no dialog, scene "lobby" and an open panel named "shop" give "lobby-shop".
    if (const AlertLayer* alert = TopAlert(layer))
        return scene + "-" + NameOfTag(dialogs, alert->getTag(), "dialog");
    for (const TagName& panel : panels)
        if (layer->getChildByTag(panel.tag)) return scene + "-" + panel.name;
    return {};
}

bool Pressable(const eng::Node* node) {
    auto* item = dynamic_cast<const eng::MenuItem*>(node);
    // The cast also turns down a null node, so callers need no check of their own.
    if (!item || !item->isEnabled() || !item->isRunning()) return false;
    // The walk starts at the item itself and climbs to the root: a visible button inside a hidden
    // panel is refused, as is one under a disabled menu.
    for (const eng::Node* up = item; up; up = up->getParent()) {
        if (!up->isVisible()) return false;
        auto* menu = dynamic_cast<const eng::Menu*>(up);
        if (menu && !menu->isEnabled()) return false;
    }
    return true;
}

std::vector<const eng::MenuItem*> ItemsWith(const eng::Node* root, eng::MenuHandler handler) {
    std::vector<const eng::MenuItem*> items;
    // A std::function is needed because the lambda calls itself. Children are visited whether or
    // not their parent matched, so nested items are found too.
    std::function<void(const eng::Node*)> walk = [&](const eng::Node* node) {
        auto* item = dynamic_cast<const eng::MenuItem*>(node);
        if (item && item->getHandler() == handler && Pressable(item)) items.push_back(item);
        for (const eng::Node* child : node->getChildren()) walk(child);
    };
    if (root) walk(root);
    return items;
}

void Add(Controls& controls, const std::string& role, const eng::Node* node) {
    if (Pressable(node)) controls.push_back({role, node});
}

void AddAll(Controls& controls, const std::string& role, const eng::Node* root,
            eng::MenuHandler handler) {
    for (const eng::MenuItem* item : ItemsWith(root, handler)) controls.push_back({role, item});
}

const AlertLayer* TopAlert(const eng::Node* layer) {
    const eng::Node* scene = layer ? layer->getParent() : nullptr;
    // The layer's children are searched before the scene's, so a dialog on the layer wins over one
    // on the scene. A null layer leaves both entries null and the result is null.
    for (const eng::Node* parent : {layer, scene}) {
        if (!parent) continue;
        const auto& children = parent->getChildren();
        // Backwards, because later children are drawn in front.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto* alert = dynamic_cast<const AlertLayer*>(*it);
            if (alert && alert->isRunning()) return alert;
        }
    }
    return nullptr;
}

Controls AlertControls(const AlertLayer* alert) {
    Controls controls;
    if (!alert) return controls;
    static const struct {
        int tag;
        const char* role;
    } kButtons[] = {{AlertLayer::kButtonFocus, "pointer"},
                    {AlertLayer::kButtonOk, "ok"},
                    {AlertLayer::kButtonCancel, "cancel"}};
    // The dialog's buttons share one handler, so the tag tells them apart. The outer loop below
    // fixes the order as pointer, ok, cancel, whatever the order in the tree.
    const auto buttons = ItemsWith(alert, MENU_HANDLER(AlertLayer::alertFunc));
    for (const auto& kind : kButtons)
        for (const eng::MenuItem* button : buttons)
            if (button->getTag() == kind.tag) controls.push_back({kind.role, button});
    return controls;
}

std::string PlayerReading(const std::string& name) {
    const PlayerInfo* profile = PlayerInfo::share();
    // A missing profile and a profile without a record are treated alike: every name reads as
    // empty.
    const SaveData* record = profile ? profile->saveData : nullptr;
    if (!record) return {};
    if (name == "login") return record->login;
    if (name == "name") return record->name;
    // Built on each call, unlike a static table, so the values are current.
    const struct {
        const char* name;
        int32_t value;
    } numbers[] = {{"best", record->highScore},
                   {"level", record->level},
                   {"coins", record->coins},
                   {"lives", record->lives},
                   {"stamina", record->stamina},
                   {"life-items", record->lifeItems},
                   {"eraser-items", record->eraserItems},
                   {"time-items", record->timeItems}};
    for (const auto& number : numbers)
        if (name == number.name) return std::to_string(number.value);
    return {};
}

}  // namespace automation
