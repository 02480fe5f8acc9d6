/*
 * Reports the title screen's state to automation by inspecting the live node tree on every call,
 * with nothing cached. An open dialog takes precedence in both screen() and controls(). Text and
 * help pages are recognised by their pressable buttons, and the layer's own indices then say which
 * page it is.
 */
#include "scenes/MainSceneAutomation.h"

#include "scenes/MainScene.h"
#include "scenes/SceneAutomation.h"

namespace {

const char* const kChoiceNames[MainScene::kChoiceCount] = {
    "start", "introduction", "help", "more-games", "about", "exit",
};

// Looks for a pressable "next" item, so a hidden or disabled one does not count as open help.
bool HelpOpen(const MainScene* title) {
    return !automation::ItemsWith(title, MENU_HANDLER(MainScene::menuCallbackNextHelp)).empty();
}

bool PageOpen(const MainScene* title) {
    return !automation::ItemsWith(title, MENU_HANDLER(MainScene::menuCallbackCloseSubMenu)).empty();
}

}  // namespace

std::string MainSceneAutomation::screen() const {
    if (automation::TopAlert(title_)) return "title-dialog";
    // getHelpPage() counts from 0, so page 0 reads "title-help-1".
    if (HelpOpen(title_)) return "title-help-" + std::to_string(title_->getHelpPage() + 1);
    if (PageOpen(title_)) return std::string("title-") + kChoiceNames[title_->getMenuIndex()];
    return "title";
}

std::vector<eng::AutomationControl> MainSceneAutomation::controls() const {
    if (const AlertLayer* alert = automation::TopAlert(title_))
        return automation::AlertControls(alert);
    automation::Controls controls;
    const struct {
        const char* role;
        eng::MenuHandler handler;
    } kButtons[] = {
        {"left", MENU_HANDLER(MainScene::menuCallbackLeft)},
        {"right", MENU_HANDLER(MainScene::menuCallbackRight)},
        {"press", MENU_HANDLER(MainScene::menuCallbackBtnPress)},
        {"back", MENU_HANDLER(MainScene::menuCallbackCloseSubMenu)},
        {"previous", MENU_HANDLER(MainScene::menuCallbackPrevHelp)},
        {"next", MENU_HANDLER(MainScene::menuCallbackNextHelp)},
    };
    // Controls come out grouped in table order; a button that takes no press now is left out.
    for (const auto& button : kButtons)
        automation::AddAll(controls, button.role, title_, button.handler);
    return controls;
}

std::string MainSceneAutomation::reading(const std::string& name) const {
    if (name == "choice") return kChoiceNames[title_->getMenuIndex()];
    return automation::PlayerReading(name);
}
