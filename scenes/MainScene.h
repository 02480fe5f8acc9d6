#pragma once
// The title screen: one large button whose caption cycles through six choices with a left
// and a right arrow (start, introduction, help, more games, about, exit), the text pages and
// help pages it opens, and the exit driven by the host's confirmation.

#include "engine/Layer.h"

namespace eng {
class Label;
class Menu;
class Scene;
}  // namespace eng

class MainScene : public eng::Layer {
public:
    static constexpr int kTagMainMenu = 0;
    static constexpr int kTagBigButton = 1001;
    static constexpr int kTagPageBackground = 10001;
    static constexpr int kTagHelpTitle = 10001;
    static constexpr int kTagHelpBody = 10002;
    static constexpr int kTagOutline = 10001;
    static constexpr int kChoiceCount = 6;
    static constexpr int kHelpPageCount = 3;

    static eng::Scene* scene();
    static MainScene* create();
    bool init() override;

    // The caption of choice `index` (0 … 5).
    static const char* Caption(int index);

    void menuCallbackLeft(eng::Ref* sender);
    void menuCallbackRight(eng::Ref* sender);
    void menuCallbackBtnPress(eng::Ref* sender);
    void menuCallbackCloseSubMenu(eng::Ref* sender);
    void menuCallbackNextHelp(eng::Ref* sender);
    void menuCallbackPrevHelp(eng::Ref* sender);

    void LoadMainMenu();
    void LoadDescMenu(const std::string& text);
    void LoadHelpMenu();
    void SetHelpPage(eng::Ref* sender);

    void update(float dt) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    int getMenuIndex() const { return menuIndex; }
    int getHelpPage() const { return helpPage; }
    const char* getDescription() const override { return "MainScene"; }

private:
    MainScene() = default;
    void ShowCaption(eng::Ref* arrow);
    void SetMainMenuEnabled(bool enabled);
    // A full-window "BG3.png" page background that takes no presses.
    eng::Node* CreatePageBackground();
    // A wrapping, outlined text of the pages (size 38, width window − 150).
    eng::Label* CreatePageLabel(const std::string& text, bool centred);
    static void ReplaceOutline(eng::Label* label, int z, int tag);

    int menuIndex = 0;
    int helpPage = 0;
};
