/*
 * Runs the title screen from two indexes: menuIndex picks the caption and the action of the large
 * button, and helpPage picks the help text. Pages are separate menus laid over the main one, which
 * is disabled while a page is open and enabled again when it closes. Handlers find nodes through
 * the sender's parent and through tags instead of stored pointers, so the node tree built by the
 * Load methods must match what the handlers look up. Leaving takes two steps: onExitGame is called
 * first, and update ends the program once isExitGame is set.
 */
#include "scenes/MainScene.h"

#include <memory>
#include <string>

#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/RenderTexture.h"
#include "engine/ResourceSettings.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "net/AccountCalls.h"
#include "net/FriendCalls.h"
#include "scenes/MainSceneAutomation.h"
#include "scenes/SceneFactory.h"
#include "settings/SettingsDefaults.h"
#include "ui/Look.h"
#include "ui/Sound.h"
#include "ui/Widgets.h"

namespace {

using look::FillWindow;
using look::kFont;
using look::WinSize;
const eng::Color3B& kCaptionColour = look::kBlue;
const eng::Color3B& kOutlineColour = look::kBlack;
constexpr float kPageTextSize = 38;

// The order must match enum Choice, because menuIndex indexes this table and also selects the case
// in menuCallbackBtnPress.
const char* const kCaptions[MainScene::kChoiceCount] = {
    "开始游戏", "教育说明", "帮  助", "更多游戏", "关  于", "退  出",
};

const char* const kIntroduction =
    "游戏通过生动有趣的故事以及可玩性强的游戏方法将传统的英文练习转变为充满乐趣与挑战的英文"
    "翻译游戏，还不赶快开始你神奇的学习之旅！";

const char* const kHelpTitles[MainScene::kHelpPageCount] = {"游戏介绍", "基本操作", "奖励规则"};
// Entry i belongs to title i. Neighbouring literals without a comma between them join into one
// text, so a comma added inside an entry would split it and shift the pages after it.
const char* const kHelpBodies[MainScene::kHelpPageCount] = {
    "本游戏具有道具功能，具体道具使用方法和价格请在游戏商城中查看。游戏请按照给出的英文题目，"
    "并且在给出的四个选择中选出正确的答案。玩家有四个生命，答对一题获得5分，答错一题丢失一条生命。",
    "根据给出的英文单词选择正确的中文，点击返回按钮可以回到游戏主菜单，点击帮助菜单可以查看帮助信息"
    "。",
    "每答对一题增加5个积分，购买双倍积分后答对一题可以获得10点积分。",
};

// A new choice needs a value here, a caption at the same position, a larger kChoiceCount and a
// case in menuCallbackBtnPress.
enum Choice { kStart = 0, kIntroductionPage, kHelp, kMoreGames, kAbout, kExit };

std::string AboutText() {
    // The settings are read anew each time the text is built, and each field is requested with its
    // own default.
    const settings::SettingsFile file = eng::ReadResourceSettings();
    return file.text("about", "product", settings::kDefaultAboutProduct) + " V1.0正式版\n" +
           file.text("about", "company", settings::kDefaultAboutCompany) + "\n客服邮件：\n" +
           file.text("about", "email", settings::kDefaultAboutEmail) + "\n客服电话：\n" +
           file.text("about", "telephone", settings::kDefaultAboutTelephone);
}

}  // namespace

eng::Scene* MainScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    MainScene* layer = MainScene::create();
    if (scene && layer) {
        // The scene's reference keeps the autoreleased layer alive. The automation surface made
        // next gets only a plain pointer, so it relies on the layer staying in this scene.
        scene->addChild(layer);
        scene->setAutomation(std::make_unique<MainSceneAutomation>(layer));
    }
    return scene;
}

MainScene* MainScene::create() {
    MainScene* layer = new MainScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Accepts any index: -1 or 6 gives an empty string instead of reading outside the table.
const char* MainScene::Caption(int index) {
    return index >= 0 && index < kChoiceCount ? kCaptions[index] : "";
}

bool MainScene::init() {
    if (!eng::Layer::init()) return false;
    // Must be set before LoadMainMenu, which takes the button's first caption from it.
    menuIndex = 0;
    LoadMainMenu();
    GetFriendsList();
    // Without this update would not be called, and a confirmed exit would never be carried out.
    scheduleUpdate();
    PlayMusic("MainMenu.mp3", true);
    setKeypadEnabled(true);
    return true;
}

void MainScene::LoadMainMenu() {
    eng::Size win = WinSize();

    eng::Sprite* background = eng::Sprite::create("BG.png");
    FillWindow(background);
    addChild(background);

    eng::Sprite* logo = eng::Sprite::create("Logo.png");
    logo->setPosition(eng::Vec2(win.width * 0.5f, win.height * 0.75f));
    addChild(logo);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(eng::Vec2(0, 0));
    addChild(menu, 0, kTagMainMenu);

    float rowY = win.height * 0.25f;
    // The caption label is a child of the button under kButtonCaptionTag; ShowCaption relies on
    // that to change the text later.
    eng::MenuItemLabel* button =
        CreateButton("Button_01.png", kCaptions[menuIndex], kFont, kCaptionColour, this,
                     MENU_HANDLER(MainScene::menuCallbackBtnPress));
    button->setPosition(eng::Vec2(win.width * 0.5f, rowY));
    // The blue caption on the pale button reads with a dark edge.
    SetOutline(dynamic_cast<eng::Label*>(button->getChildByTag(kButtonCaptionTag)), 2,
               kOutlineColour);
    menu->addChild(button, 0, kTagBigButton);

    // Both arrows must share a parent with the large button, since ShowCaption reaches the button
    // through the pressed arrow's parent.
    menu->addChild(look::ZoomButton("Arrow_Left.png", this,
                                    MENU_HANDLER(MainScene::menuCallbackLeft),
                                    eng::Vec2(win.width * 0.5f - 200, rowY)));
    menu->addChild(look::ZoomButton("Arrow_Right.png", this,
                                    MENU_HANDLER(MainScene::menuCallbackRight),
                                    eng::Vec2(win.width * 0.5f + 200, rowY)));
}

void MainScene::menuCallbackLeft(eng::Ref* sender) {
    // Wraps at the start: from 0 the left arrow goes to 5, the last choice.
    menuIndex = menuIndex - 1 < 0 ? kChoiceCount - 1 : menuIndex - 1;
    ShowCaption(sender);
}

void MainScene::menuCallbackRight(eng::Ref* sender) {
    // Wraps at the end: from 5 the right arrow goes back to 0.
    menuIndex = menuIndex + 1 >= kChoiceCount ? 0 : menuIndex + 1;
    ShowCaption(sender);
}

// The cast is unchecked, so the argument must be a node. If a step of the lookup fails, the
// caption stays as it was although menuIndex has already moved.
void MainScene::ShowCaption(eng::Ref* arrow) {
    // Pressed arrow → the main menu → the large button → its caption.
    eng::Node* menu = static_cast<eng::Node*>(arrow)->getParent();
    eng::Node* button = menu ? menu->getChildByTag(kTagBigButton) : nullptr;
    auto* caption =
        button ? dynamic_cast<eng::Label*>(button->getChildByTag(kButtonCaptionTag)) : nullptr;
    if (caption) {
        caption->setString(kCaptions[menuIndex]);
        // The outline is made again because the earlier one was drawn for the old caption.
        SetOutline(caption, 2, kOutlineColour);
    }
}

// Cases that open a page break out of the switch, so that the main menu is disabled below. The
// others return, leaving it enabled, because they put no page over it.
void MainScene::menuCallbackBtnPress(eng::Ref*) {
    switch (menuIndex) {
        case kStart:
            eng::Director::getInstance()->replaceScene(CreateLobbyScene());
            return;
        case kIntroductionPage:
            LoadDescMenu(kIntroduction);
            break;
        case kHelp:
            LoadHelpMenu();
            break;
        case kMoreGames:
            ObjCalls::CB_ShowMoreGame();
            return;
        case kAbout:
            LoadDescMenu(AboutText());
            break;
        case kExit:
            // Does not end the program here; update does that after isExitGame becomes true.
            ObjCalls::onExitGame();
            return;
    }
    // A page covers the title screen: its items must not react underneath.
    SetMainMenuEnabled(false);
}

void MainScene::SetMainMenuEnabled(bool enabled) {
    auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kTagMainMenu));
    if (menu) menu->setEnabled(enabled);
}

eng::Node* MainScene::CreatePageBackground() {
    // A menu item rather than a sprite, as the page it is added to is a menu. Disabling it keeps
    // it from acting as a button.
    eng::MenuItemImage* background = eng::MenuItemImage::create("BG3.png");
    background->setEnabled(false);
    FillWindow(background);
    return background;
}

// Returns the text without an outline; the callers add that once the label exists. The width is
// fixed and the height left at 0, so lines wrap and the label grows with them: a window 800 wide
// gives lines of up to 650.
eng::Label* MainScene::CreatePageLabel(const std::string& text, bool centred) {
    eng::Size win = WinSize();
    return eng::Label::create(text, kFont, kPageTextSize, eng::Size(win.width - 150, 0),
                              centred ? eng::TextHAlignment::CENTER : eng::TextHAlignment::LEFT);
}

// Call this after each setString, because the stroke is drawn from the label's current text. The
// old outline is removed first, or both would show.
void MainScene::ReplaceOutline(eng::Label* label, int z, int tag) {
    label->removeChildByTag(tag, true);
    eng::RenderTexture* outline = CreateStroke(label, 2, kOutlineColour);
    const eng::Size& size = label->getContentSize();
    // The position is in the label's own coordinates, so half its size is its centre: a label of
    // 650 by 200 gets the outline at (325, 100).
    outline->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    label->addChild(outline, z, tag);
}

// The text on this page never changes, so its nodes need no tags; closing finds the page through
// the back button's parent.
void MainScene::LoadDescMenu(const std::string& text) {
    eng::Size win = WinSize();
    eng::Menu* page = eng::Menu::create();
    page->setPosition(eng::Vec2(0, 0));
    addChild(page);

    eng::Node* background = CreatePageBackground();
    eng::Label* label = CreatePageLabel(text, false);
    eng::RenderTexture* outline = CreateStroke(label, 2, kOutlineColour);
    const eng::Size& size = label->getContentSize();
    outline->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    label->addChild(outline, -1);
    label->setPosition(eng::Vec2(win.width * 0.5f, win.height * 0.5f));
    background->addChild(label);
    page->addChild(background);

    page->addChild(look::ZoomButton("Button_Back.png", this,
                                    MENU_HANDLER(MainScene::menuCallbackCloseSubMenu),
                                    eng::Vec2(80, 40)));
}

void MainScene::LoadHelpMenu() {
    eng::Size win = WinSize();
    eng::Menu* page = eng::Menu::create();
    page->setPosition(eng::Vec2(0, 0));
    addChild(page);
    // Reset before the texts are chosen, because closing the help leaves the index at -1 or 3,
    // outside the tables.
    helpPage = 0;

    eng::Node* background = CreatePageBackground();

    eng::Label* title = CreatePageLabel(kHelpTitles[helpPage], true);
    ReplaceOutline(title, -1, kTagOutline);
    title->setPosition(eng::Vec2(win.width * 0.5f, win.height - 50));
    background->addChild(title, 0, kTagHelpTitle);

    eng::Label* body = CreatePageLabel(kHelpBodies[helpPage], false);
    ReplaceOutline(body, -1, kTagOutline);
    // Anchored at the top edge, so a longer text grows downwards and its first line stays in place
    // below the title.
    body->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    body->setPosition(eng::Vec2(win.width * 0.5f, win.height - 100));
    background->addChild(body, 0, kTagHelpBody);

    // The page background, help title and outline all use tag 10001. They do not clash because
    // each is looked up under a different parent: the page, the background and the label.
    page->addChild(background, 0, kTagPageBackground);

    // This back button steps through the help and closes it only from the first page, unlike the
    // one on the description page.
    page->addChild(look::ZoomButton(
        "Button_Back.png", this, MENU_HANDLER(MainScene::menuCallbackPrevHelp), eng::Vec2(80, 40)));
    page->addChild(look::ZoomButton("Button_next.png", this,
                                    MENU_HANDLER(MainScene::menuCallbackNextHelp),
                                    eng::Vec2(win.width - 80, 40)));
}

// The sender must be a direct child of the page. Removing the page may destroy the sender too, so
// it is not used after that.
void MainScene::menuCallbackCloseSubMenu(eng::Ref* sender) {
    eng::Node* page = static_cast<eng::Node*>(sender)->getParent();
    if (page) page->removeFromParent(true);
    SetMainMenuEnabled(true);
}

void MainScene::menuCallbackNextHelp(eng::Ref* sender) {
    ++helpPage;
    // Pages run 0, 1, 2; the next press makes the index 3 and closes the help instead of showing a
    // page.
    if (helpPage > kHelpPageCount - 1) {
        menuCallbackCloseSubMenu(sender);
    } else {
        SetHelpPage(sender);
    }
}

void MainScene::menuCallbackPrevHelp(eng::Ref* sender) {
    --helpPage;
    if (helpPage < 0) {
        menuCallbackCloseSubMenu(sender);
    } else {
        SetHelpPage(sender);
    }
}

// Reads the tables at helpPage without a check, so callers must have made sure it is 0 to 2. Both
// help callbacks test the range before calling.
void MainScene::SetHelpPage(eng::Ref* sender) {
    eng::Node* page = static_cast<eng::Node*>(sender)->getParent();
    eng::Node* background = page ? page->getChildByTag(kTagPageBackground) : nullptr;
    if (!background) return;
    auto* title = dynamic_cast<eng::Label*>(background->getChildByTag(kTagHelpTitle));
    auto* body = dynamic_cast<eng::Label*>(background->getChildByTag(kTagHelpBody));
    if (title) {
        title->setString(kHelpTitles[helpPage]);
        ReplaceOutline(title, -1, kTagOutline);
    }
    if (body) {
        body->setString(kHelpBodies[helpPage]);
        ReplaceOutline(body, -1, kTagOutline);
    }
}

// Polls the exit flag on each scheduled update. The logout call is made before the director is
// told to end.
void MainScene::update(float) {
    if (!isExitGame) return;
    phpLogout();
    eng::Director::getInstance()->end();
}

// The back key takes the same route as the exit choice, even while a page is open; it does not
// close the page.
void MainScene::keyBackClicked() {
    ObjCalls::onExitGame();
}

void MainScene::keyMenuClicked() {}
