#include "scenes/GameMainScene.h"

#include <algorithm>
#include <memory>

#include "data/MsgData.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/StoreRecord.h"
#include "engine/CallFunc.h"
#include "engine/Clock.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/ScaleTo.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "net/AccountCalls.h"
#include "net/FriendCalls.h"
#include "scenes/GameMainSceneAutomation.h"
#include "scenes/GameMainSceneFriendSource.h"
#include "scenes/GameMainSceneLook.h"
#include "scenes/SceneFactory.h"
#include "ui/AlertLayer.h"
#include "ui/Sound.h"
#include "ui/SoundSettings.h"
#include "ui/TextFit.h"
#include "ui/Widgets.h"
#include "ui/WordSpeaker.h"

namespace {

GameMainScene* gCurrentLobby = nullptr;

const eng::Color3B& kNameColour = look::kBrown;
constexpr float kMusicOffVolume = 0.1f;
constexpr float kMusicOnVolume = 0.8f;

const char* const kTabOff[5] = {"OFF_Button_01.png", "OFF_Button_02.png", "OFF_Button_03.png",
                                "OFF_Button_04.png", "OFF_Button_05.png"};
const char* const kTabOn[5] = {"ON_Button_01.png", "ON_Button_02.png", "ON_Button_03.png",
                               "ON_Button_04.png", "ON_Button_05.png"};
const int kPanelTags[] = {GameMainScene::kTagShop,         GameMainScene::kTagMall,
                          GameMainScene::kTagMap,          GameMainScene::kTagFriendPanel,
                          GameMainScene::kTagTeamPanel,    GameMainScene::kTagBookPanel,
                          GameMainScene::kTagMistakesPanel};

// A long name would run under the head picture at the bar's left end: it is shrunk to fit
// between the head and the bar's right end, about its centre.
void FitNameOnBar(eng::Label* name, float barWidth) {
    // Everything is measured in the bar's own coordinates, hence the subtraction of kBarLeft. With
    // a head 100 wide, headRight is 86 + 42.5 - 40 = 88.5. On a bar 300 wide the name's centre is
    // 170, so half is min(81.5, 130) - 4 = 77.5, and a name 200 wide is scaled to 155 / 200 =
    // 0.775.
    constexpr float kBarLeft = 40, kHeadX = 86, kHeadScale = 0.85f, kMargin = 4;
    eng::Sprite* head = eng::Sprite::create("Head_Girl_Big.png");
    float headRight = kHeadX + kHeadScale * head->getContentSize().width / 2 - kBarLeft;
    float centre = name->getPosition().x;
    float half = std::min(centre - headRight, barWidth - centre) - kMargin;
    float width = name->getContentSize().width;
    // Without the half > 0 test, a bar too narrow for the head would give a zero or negative
    // scale.
    if (half > 0 && width > 2 * half) name->setScale(2 * half / width);
}

// Off means at or below a threshold, not exactly zero: a stored volume of 0.05 shows the off
// picture, and the next press of the switch turns the sound on.
bool MusicOff() {
    return GetMusVol() <= kMusicOffVolume;
}

// One beat of the pulse, which starts the next beat when it ends; the node's removal (with
// cleanup) stops it.
void Pulse(eng::Node* node) {
    if (!node) return;
    // Calling this on a node that already pulses restarts the beat instead of running two scalings
    // against each other.
    node->stopAllActions();
    node->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.2f), eng::ScaleTo::create(0.3f, 1.1f),
                              eng::DelayTime::create(0.2f), eng::ScaleTo::create(0.3f, 1.0f),
                              eng::CallFuncN::create([](eng::Node* pulsing) { Pulse(pulsing); })));
}

}  // namespace

eng::Scene* CreateLobbyScene() {
    return GameMainScene::scene();
}

// The sources receive the layer while it is still being constructed, which works because their
// constructor only stores the pointer.
GameMainScene::GameMainScene()
    : friendSource(std::make_unique<FriendListViewSource>(this)),
      teamSource(std::make_unique<FriendListViewSource>(this)) {}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and destroying them needs the complete types included above.
GameMainScene::~GameMainScene() = default;

eng::Scene* GameMainScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    GameMainScene* layer = GameMainScene::create();
    if (scene && layer) {
        scene->addChild(layer);
        scene->setAutomation(std::make_unique<GameMainSceneAutomation>(layer));
    }
    // Set only after create() has returned, so code reached from init() must not rely on
    // currentLobby() being this layer. If creation failed, the pointer becomes null and the
    // returned scene has no lobby in it.
    gCurrentLobby = layer;
    return scene;
}

GameMainScene* GameMainScene::create() {
    GameMainScene* layer = new GameMainScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameMainScene* GameMainScene::currentLobby() {
    return gCurrentLobby;
}

time_t GameMainScene::Now() {
    return static_cast<time_t>(eng::GameClock().wallSeconds());
}

std::tm GameMainScene::Today() {
    return eng::GameClock().localDate();
}

bool GameMainScene::init() {
    if (!eng::Layer::init()) return false;
    // Player() dereferences both pointers unchecked, and LoadMainMenu() already reads the name,
    // stamina and coins through it.
    if (!PlayerInfo::share() || !PlayerInfo::share()->saveData) return false;
    isBuying = false;
    buyIndex = -1;
    curMsg.reset();
    LoadMainMenu();
    GetFriendsList();
    scheduleUpdate();
    PlayMusic("MainMenu.mp3", true);
    // No friend has index -1, so no heart pulses until a cheering friend is chosen in this visit.
    PlayerInfo::share()->cheerFriend = -1;
    setKeypadEnabled(true);
    // The first look for messages happens now; later ones wait for the frame counter in update().
    CheckFdMsg();
    CatchUpStamina();
    return true;
}

SaveData& GameMainScene::Player() const {
    return *PlayerInfo::share()->saveData;
}

void GameMainScene::StoreRecord() {
    (void)StorePlayerRecord();
}

eng::Menu* GameMainScene::mainMenu() const {
    return getChildByTagAs<eng::Menu>(kTagMainMenu);
}

// The tag goes both to the alert, where the answer handlers switch on it, and to addChild(), so
// the dialog can be found among the layer's children.
void GameMainScene::AddNotice(const std::string& text, int tag, int type, int z) {
    AlertLayer* notice = AlertLayer::create(text, tag, this, static_cast<AlertType>(type), 0);
    if (notice) addChild(notice, z, tag);
}

void GameMainScene::LoadMainMenu() {
    eng::Size win = lobby::WinSize();
    eng::Sprite* background = eng::Sprite::create("Big_BG.png");
    lobby::FillWindow(background);
    addChild(background);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(eng::Vec2(0, 0));
    addChild(menu, 0, kTagMainMenu);

    menu->addChild(lobby::ZoomButton("Button_Exit.png", this,
                                     MENU_HANDLER(GameMainScene::menuCallbackExit),
                                     eng::Vec2(win.width - 60, win.height - 60)));

    eng::MenuItemLabel* music = lobby::ZoomButton(
        "Button_snd_on.png", this, MENU_HANDLER(GameMainScene::menuCallbackMusicOnOff),
        eng::Vec2(win.width - 140, win.height - 55));
    eng::Sprite* musicOff = eng::Sprite::create("Button_snd_off.png");
    musicOff->setVisible(MusicOff());
    lobby::AddCentred(music, musicOff, 0, kTagSwitchPicture);
    menu->addChild(music);

    eng::MenuItemLabel* speech = lobby::ZoomButton(
        "Button_speech_on.png", this, MENU_HANDLER(GameMainScene::menuCallbackSpeechOnOff),
        eng::Vec2(win.width - 220, win.height - 55));
    eng::Sprite* speechOff = eng::Sprite::create("Button_speech_off.png");
    speechOff->setVisible(!WordSpeaker::share().IsEnabled());
    lobby::AddCentred(speech, speechOff, 0, kTagSwitchPicture);
    menu->addChild(speech, 0, kTagSpeechSwitch);

    float x = static_cast<int>(win.width / 6);
    for (int i = 0; i < 5; ++i) {
        eng::MenuItemLabel* tab = lobby::ZoomButton(
            kTabOff[i], this, MENU_HANDLER(GameMainScene::menuCallbackBtnPress), eng::Vec2(x, 50));
        lobby::AddCentred(tab, eng::Sprite::create(kTabOn[i]), 0, kTagSwitchPicture);
        menu->addChild(tab, 0, kTagFirstTab + i);
        x = static_cast<int>(x + win.width / 6);
    }
    SetButtonOn(kTagFirstTab);

    eng::MenuItemImage* bar = eng::MenuItemImage::create(
        "PC_Info_Bar.png", "", this, MENU_HANDLER(GameMainScene::menuCallbackBtnPress));
    float barWidth = bar->getContentSize().width;
    bar->setPosition(eng::Vec2(barWidth / 2 + 40, win.height - 40));
    eng::Label* name = eng::Label::create(Player().name, lobby::kFont, 30);
    name->setPosition(eng::Vec2(barWidth / 2 + 20, 30));
    name->setColor(kNameColour);  // white would vanish on the pale bar
    FitNameOnBar(name, barWidth);
    bar->addChild(name);
    eng::Sprite* staminaIcon = eng::Sprite::create("ActionCount.png");
    staminaIcon->setPosition(eng::Vec2(barWidth + 30, 30));
    bar->addChild(staminaIcon);
    eng::Label* stamina = eng::Label::create("", lobby::kFont, 20);
    stamina->setAnchorPoint(eng::Vec2(0, 0.5f));
    stamina->setPosition(eng::Vec2(barWidth + kStaminaSlotLeft, 30));
    bar->addChild(stamina, 0, kTagStaminaLabel);
    eng::Sprite* coinIcon = eng::Sprite::create("Coins.png");
    coinIcon->setScale(0.4f);
    coinIcon->setPosition(eng::Vec2(barWidth + 130, 30));
    bar->addChild(coinIcon);
    eng::Label* coins = eng::Label::create("", lobby::kFont, 20);
    coins->setAnchorPoint(eng::Vec2(0, 0.5f));
    coins->setPosition(eng::Vec2(barWidth + kCoinSlotLeft, 30));
    bar->addChild(coins, 0, kTagCoinsLabel);
    menu->addChild(bar, 0, kTagInfoBar);
    ShowCounts();

    menu->addChild(CreateHeadButton(), 0, kTagHead);
    AddBookButton(menu);
    CheckApproveFd();
}

// Any non-zero avatar gives the boy's picture. The caller must add the button under kTagHead,
// because both the press handler and UpdateInfo() depend on that tag.
eng::Node* GameMainScene::CreateHeadButton() {
    eng::MenuItemLabel* head =
        lobby::ZoomButton(Player().avatar ? "Head_Boy_Big.png" : "Head_Girl_Big.png", this,
                          MENU_HANDLER(GameMainScene::menuCallbackBtnPress),
                          eng::Vec2(86, lobby::WinSize().height - 44));
    head->setScale(0.85f);
    return head;
}

void GameMainScene::HighlightTab(int button) {
    eng::Menu* menu = mainMenu();
    if (!menu) return;
    for (int tag = kTagFirstTab; tag <= kTagLastTab; ++tag) {
        auto* tab = menu->getChildByTagAs<eng::MenuItem>(tag);
        if (!tab) continue;
        eng::Node* on = tab->getChildByTag(kTagSwitchPicture);
        bool selected = tag == button;
        if (on) on->setVisible(selected);
        tab->setEnabled(!selected);
    }
}

void GameMainScene::SetButtonOn(int button) {
    if (!mainMenu()) return;
    HighlightTab(button);
    if (button == kTagInfoBar || button == kTagHead) {
        LoadInfoMenu();
        return;
    }
    // The avatar choice leaves the panel open: its tab lights again once the choice is made.
    openTab = button;
    if (button < kTagFirstTab || button > kTagLastTab) return;
    RemovePanels();
    switch (button) {
        case 11:
            LoadMapMenu();
            break;
        case 12:
            LoadFriendMenu();
            break;
        case 13:
            LoadTeamMenu();
            break;
        case 14:
            LoadMallMenu();
            break;
        case 15:
            LoadShopMenu();
            break;
    }
}

void GameMainScene::RemovePanels() {
    for (int panel : kPanelTags) removeChildByTag(panel, true);
}

void GameMainScene::menuCallbackBtnPress(eng::Ref* sender) {
    SetButtonOn(static_cast<eng::Node*>(sender)->getTag());
}

void GameMainScene::UpdateInfo() {
    eng::Menu* menu = mainMenu();
    if (!menu) return;
    ShowCounts();
    menu->removeChildByTag(kTagHead, true);
    menu->addChild(CreateHeadButton(), 0, kTagHead);
}

void GameMainScene::ShowCounts() {
    eng::Menu* menu = mainMenu();
    eng::Node* bar = menu ? menu->getChildByTag(kTagInfoBar) : nullptr;
    if (!bar) return;
    const struct {
        int tag;
        int count;
        float width;
    } counts[] = {{kTagStaminaLabel, Player().stamina, kStaminaSlotWidth},
                  {kTagCoinsLabel, Player().coins, kCoinSlotWidth}};
    for (const auto& count : counts) {
        if (auto* label = bar->getChildByTagAs<eng::Label>(count.tag)) {
            label->setString(lobby::Format("x%d", count.count));
            ShrinkToFit(label, count.width);
            // White on the sky reads with a dark edge, as the 词书 caption beside it.
            SetOutline(label, 2, look::kBrown);
        }
    }
}

// The choice comes back through the dialog handlers: OK calls ChooseAvatar(0), cancel calls
// ChooseAvatar(1).
void GameMainScene::LoadInfoMenu() {
    AlertLayer* choice = AlertLayer::CreateSelSex(eng::Vec2(86, lobby::WinSize().height - 77),
                                                  kTagAvatarChoice, this);
    if (choice) addChild(choice, 2, kTagAvatarChoice);
}

void GameMainScene::ChooseAvatar(int avatar) {
    Player().avatar = avatar;
    StoreRecord();
    UpdateInfo();
    HighlightTab(openTab);
    SetAvator(avatar);
}

void GameMainScene::menuCallbackMusicOnOff(eng::Ref* sender) {
    // Decided from the music volume alone, then applied to music and effects together, so one
    // press leaves both at the same level.
    float volume = MusicOff() ? kMusicOnVolume : 0;
    SetMusVol(volume);
    SetSfxVol(volume);
    StoreSoundVolumes();
    eng::Node* off = static_cast<eng::Node*>(sender)->getChildByTag(kTagSwitchPicture);
    if (off) off->setVisible(MusicOff());
}

void GameMainScene::menuCallbackSpeechOnOff(eng::Ref* sender) {
    WordSpeaker& speaker = WordSpeaker::share();
    speaker.SetEnabled(!speaker.IsEnabled());
    eng::Node* off = static_cast<eng::Node*>(sender)->getChildByTag(kTagSwitchPicture);
    if (off) off->setVisible(!speaker.IsEnabled());
}

// This only returns to the title scene. Ending the app goes through the back key and the exit flag
// that update() watches.
void GameMainScene::menuCallbackExit(eng::Ref*) {
    eng::Director::getInstance()->replaceScene(CreateTitleScene());
}

// Gives the friend table's source access to the file-local Pulse(), which ignores a null node.
void GameMainScene::ActionLoop(eng::Node* node) {
    Pulse(node);
}
