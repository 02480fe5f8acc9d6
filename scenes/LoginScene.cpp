/*
 * Signs the player in behind a start picture, then either replaces the scene or shows a notice
 * that ends the program. The scheduled checks run as actions on the busy indicator and read the
 * shared atomic flag loginSuccess. The check that goes ahead removes the indicator and calls
 * SignIn, which loads the profile, finds or inserts its record and asks the service. A refusal
 * leads to one registration and one second pass.
 */
#include "scenes/LoginScene.h"

#include "data/BookShelf.h"
#include "data/GameData.h"
#include "data/WordStudy.h"
#include "engine/Clock.h"

#include <memory>

#include "bridge/GlobalFlags.h"
#include "data/FriendList.h"
#include "data/GiftDataBase.h"
#include "data/MsgList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "net/AccountCalls.h"
#include "scenes/LoginSceneAutomation.h"
#include "scenes/MainScene.h"
#include "ui/AlertLayer.h"
#include "ui/Sound.h"
#include "ui/SoundSettings.h"

namespace {

// Shown when the loaded profile has no login. The next text covers a sign-in that fails for
// another reason, including a refusal after registering.
const char* const kNoLoginText = "没有登入和帐号，无法进入游戏。";
const char* const kNetworkFailText = "网络出现故障，无法进入游戏。";

// Checks before the fifth one that wait for the host; the fifth signs in regardless.
constexpr int kChecksBeforeGivingUp = 4;

}  // namespace

eng::Scene* LoginScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    LoginScene* layer = LoginScene::create();
    if (scene && layer) {
        scene->addChild(layer);
        scene->setAutomation(std::make_unique<LoginSceneAutomation>(layer));
    }
    return scene;
}

LoginScene* LoginScene::create() {
    LoginScene* layer = new LoginScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The caller gets no reference of its own: the layer must be added to a parent, or retained,
    // before the autorelease pool is drained.
    layer->autorelease();
    return layer;
}

LoginScene::~LoginScene() = default;

bool LoginScene::init() {
    if (!eng::Layer::init()) return false;

    CreateGameData();

    // With music disabled, both music and effects stay at 0, because the stored volumes are then
    // not restored.
    float volume = isMusicEnabled ? 0.8f : 0.0f;
    SetMusVol(volume);
    SetSfxVol(volume);
    // Where the host allows music, the player's own choice from an earlier start wins.
    if (isMusicEnabled) RestoreSoundVolumes();

    // Added at z 1, so it stays above the background and logo that LoadLoginMenu adds later at z
    // 0.
    AlertLayer* busy = AlertLayer::CreateWaitting(6, "");
    addChild(busy, 1, kTagBusy);
    tryTime = 0;

    // Checks 2, 4, 8, 16 and 26 s after the start; removing the indicator cancels the rest.
    auto check = [this] { return eng::CallFuncN::create(this, &LoginScene::ActionGameStart); };
    busy->runAction(eng::Sequence::create(
        eng::DelayTime::create(2), check(), eng::DelayTime::create(2), check(),
        eng::DelayTime::create(4), check(), eng::DelayTime::create(8), check(),
        eng::DelayTime::create(10), check()));

    LoadLoginMenu();
    return true;
}

void LoginScene::LoadLoginMenu() {
    eng::Size win = eng::Director::getInstance()->getWinSize();

    eng::Sprite* background = eng::Sprite::create("BG.png");
    const eng::Size& bgSize = background->getContentSize();
    // A picture with no size would make the scale a division by zero. The axes are scaled
    // separately, so the picture fills the window without keeping its proportions.
    if (bgSize.width > 0 && bgSize.height > 0) {
        background->setScaleX(win.width / bgSize.width);
        background->setScaleY(win.height / bgSize.height);
    }
    background->setPosition(eng::Vec2(win.width * 0.5f, win.height * 0.5f));
    addChild(background, 0);

    eng::Sprite* logo = eng::Sprite::create("Logo.png");
    logo->setScale(0.7f);
    logo->setPosition(eng::Vec2(win.width * 0.5f, win.height * 0.75f + 20));
    addChild(logo, 0);
}

void LoginScene::ActionGameStart(eng::Node*) {
    // The acquire load pairs with a release store, so data written before the flag was set is
    // visible here. Without a report, checks one to four raise tryTime to 1 to 4 and return; the
    // fifth makes it 5 and goes on.
    if (!loginSuccess.load(std::memory_order_acquire)) {
        ++tryTime;
        if (tryTime <= kChecksBeforeGivingUp) return;
        // From here on the flag is true even if the host never reported, so it no longer tells the
        // two cases apart.
        loginSuccess.store(true, std::memory_order_release);
    }
    // The indicator carries the pending checks; this one is running from it, so keep it
    // alive until the check returns.
    eng::Node* busy = getChildByTag(kTagBusy);
    if (busy) {
        busy->retain();
        removeChildByTag(kTagBusy, true);
    }
    SignIn(false);
    if (busy) busy->release();
}

void LoginScene::SignIn(bool retried) {
    PlayerInfo::Create();
    PlayerInfo* profile = PlayerInfo::share();
    (void)profile->Load(false);
    // Stops before the store is touched, so no record is inserted under an empty login.
    if (profile->login.empty()) {
        ShowNotice(kNoLoginText);
        return;
    }

    PlayerDBase* store = PlayerDBase::share();
    profile->saveData = store->GetPlayerData(profile->login);
    if (!profile->saveData) {
        // A new record is saved before the service is asked, so it is kept even if the sign-in
        // then fails.
        profile->saveData = store->InsertPlayer(profile->login, "");
        (void)store->Save();
    }

    int result = phpLogin(profile->saveData->login);
    if (result == kSignInOk) {
        (void)profile->Load(true);
        WordStudy::share()->SignIn(profile->saveData->login, eng::GameClock().wallSeconds());
        eng::Director::getInstance()->replaceScene(MainScene::scene());
        return;
    }
    // The retried flag limits the recursion to one level: a first refusal registers and calls
    // again with true, and a second refusal falls through to the notice.
    if (result == kSignInRefused && !retried) {
        Register(profile->saveData->login);
        (void)profile->Save(true);
        SignIn(true);
        return;
    }
    ShowNotice(kNetworkFailText);
}

void LoginScene::ShowNotice(const char* text) {
    AlertLayer* notice = AlertLayer::create(text, kTagNotice, this, ALERT_OK, 0);
    if (notice) addChild(notice);
}

void LoginScene::onAlertOk(AlertLayer* alert) {
    // The tag check keeps an alert other than the failure notice from ending the program.
    if (alert && alert->getTag() == kTagNotice) eng::Director::getInstance()->end();
}

void LoginScene::onAlertCancel(AlertLayer*) {}
