#include "scenes/GameScene.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "data/FriendList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/StoreRecord.h"
#include "data/WordStudy.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "net/FriendCalls.h"
#include "scenes/GameSceneAutomation.h"
#include "scenes/GameSceneLook.h"
#include "scenes/RankViewSource.h"
#include "scenes/SceneFactory.h"
#include "ui/AlertLayer.h"
#include "ui/Sound.h"

using eng::Vec2;
using namespace quiz;

namespace {

const char* const kLeaveText = "你确定要退出游戏吗？";

}  // namespace

// Lets the lobby open the quiz through SceneFactory.h without knowing GameScene.
eng::Scene* CreateQuizScene() {
    return GameScene::scene();
}

// If the layer can't be created, the caller still gets a scene, but an empty one without
// automation.
eng::Scene* GameScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    GameScene* layer = GameScene::create();
    if (scene && layer) {
        scene->addChild(layer);
        scene->setAutomation(std::make_unique<GameSceneAutomation>(layer));
    }
    return scene;
}

// The layer joins the autorelease pool after init has succeeded. Until then it is owned here, so a
// failure deletes it directly; doing both would free it twice.
GameScene* GameScene::create() {
    GameScene* layer = new GameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::~GameScene() {
    StoreLostLife();
}

std::tm GameScene::Today() {
    return eng::GameClock().localDate();
}

// Dereferences without a check; init refuses to create the layer when the profile or its record is
// missing.
SaveData& GameScene::Player() const {
    return *PlayerInfo::share()->saveData;
}

void GameScene::StoreRecord() {
    (void)StorePlayerRecord();
}

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    PlayerInfo* profile = PlayerInfo::share();
    if (!profile || !profile->saveData) return false;

    if (profile->newbieGuide) {
        levelIndex = -1;
        guideStep = 0;
    } else {
        levelIndex = profile->selectedLevel;
    }
    // The guide always plays the classic bank.
    WordStudy* study = WordStudy::share();
    const BookShelf::Book* book = study && !InGuide() ? study->ActiveBook() : nullptr;
    bookGame = book != nullptr;
    mistakeGame = bookGame && study->mistakeRound;
    if (study) study->mistakeRound = false;
    bookId = book ? book->id : "";
    questionIndex = rightCount = score = wrongCount = 0;
    if (Player().lives <= 0) Player().lives = 1;
    doublePoints = cheering = false;
    wrongChoiceTags[0] = wrongChoiceTags[1] = -1;

    LoadGameMenu();
    addChild(AlertLayer::CreateCountdown(levelIndex, kAlertCountdown, this), 0, kAlertCountdown);
    PlayMusic("title.mp3", true);
    AskFriendToCheer();
    setKeypadEnabled(true);
    return true;
}

void GameScene::AskFriendToCheer() {
    FriendList* friends = FriendList::share();
    const int index = PlayerInfo::share()->cheerFriend;
    // The index was chosen in the lobby, so it is checked against the list as it is now. With no
    // valid friend, cheering stays false as init set it.
    if (!friends || index < 0 || index >= friends->GetCount()) return;
    const FriendData* chosen = friends->GetFriendAt(index);
    const std::tm today = Today();
    char date[64];
    std::snprintf(date, sizeof date, "%d-%d-%d 00:00:00", today.tm_year, today.tm_mon,
                  today.tm_mday);
    if (FriendCheerUp(chosen->name.c_str(), date)) cheering = true;
}

eng::Menu* GameScene::answerMenu() const {
    return getChildByTagAs<eng::Menu>(kTagAnswerMenu);
}

eng::MenuItem* GameScene::choiceButton(int tag) const {
    eng::Menu* menu = answerMenu();
    return menu ? menu->getChildByTagAs<eng::MenuItem>(tag) : nullptr;
}

// Touches and timer are switched together. HoldPlay relies on this: it takes a disabled menu as a
// sign that the timer must stay paused.
void GameScene::SetGameMenuEnabled(bool enabled) {
    eng::Menu* menu = answerMenu();
    if (!menu) return;
    menu->setEnabled(enabled);
    if (enabled) {
        menu->resumeSchedulerAndActions();
    } else {
        menu->pauseSchedulerAndActions();
    }
}

namespace {

// Walks the whole subtree, so that actions running on nested nodes stop or go on with their
// parent.
void SetTreePaused(eng::Node* node, bool paused) {
    if (paused)
        node->pauseSchedulerAndActions();
    else
        node->resumeSchedulerAndActions();
    for (eng::Node* child : node->getChildren()) SetTreePaused(child, paused);
}

}  // namespace

bool GameScene::PanelOpen() const {
    return getChildByTag(kTagShopMenu) || getChildByTag(kTagGiftMenu);
}

void GameScene::ResumeTimer() {
    // A panel holds the timer until it closes, whatever else is answered above it.
    if (PanelOpen()) return;
    if (eng::Menu* menu = answerMenu()) menu->resumeSchedulerAndActions();
}

void GameScene::HoldPlay(bool hold) {
    // Works on a copy of the child list, so a change to the layer's children during the walk can't
    // upset the loop.
    std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        // Tag and type are both tested, so another kind of node with the same tag number is still
        // paused.
        if (child->getTag() != kAlertLeave || !dynamic_cast<AlertLayer*>(child))
            SetTreePaused(child, hold);
    }
    if (hold) return;
    // The answer menu runs only while it takes touches: a panel or an end screen disabled it.
    eng::Menu* menu = answerMenu();
    // The loop above resumed everything. If the leave question was asked over the open shop, the
    // timer is stopped again here and waits for the shop to close.
    if (menu && (!menu->isEnabled() || PanelOpen())) menu->pauseSchedulerAndActions();
}

void GameScene::AddAlert(AlertLayer* alert, int z) {
    if (!alert) return;
    // The newest dialog takes the touches first, so it must not open hidden under a panel.
    if (PanelOpen()) z = std::max(z, kPanelZ + 1);
    // With a panel open, a dialog meant for z 0 goes to 2, while the leave question keeps its 4.
    // The alert's own tag is used, so getChildByTag finds it later.
    addChild(alert, z, alert->getTag());
}

void GameScene::menuCallbackBackBtn(eng::Ref* sender) {
    (void)sender;
    // Nothing moves on beneath the question: not the timer, nor the level countdown, a
    // feedback picture or the level banner, whose ends would start the next question.
    HoldPlay(true);
    // Above every panel, so that the question is seen also over the result screen. Escape
    // cancels it, as it does the game's other questions.
    AlertLayer* question = AlertLayer::create(kLeaveText, kAlertLeave, this, ALERT_OK_CANCEL, 0);
    if (question) question->setBackKeyCancels(true);
    AddAlert(question, 4);
}

void GameScene::keyBackClicked() {
    // A second press of the back key while the question is open would otherwise stack another one.
    if (getChildByTag(kAlertLeave)) return;
    menuCallbackBackBtn(nullptr);
}

void GameScene::onAlertOk(AlertLayer* alert) {
    switch (alert->getTag()) {
        case kAlertLeave:
            // The whole scene is replaced, so the held play needs no resuming.
            eng::Director::getInstance()->replaceScene(CreateLobbyScene());
            break;
        case kAlertCorrectAnswer:
        case kAlertRight:
            NextGame();
            break;
        case kAlertLevelBanner:
        case kAlertInfo:
            break;
        case kAlertCountdown:
            StartGame();
            break;
        case kAlertWrong:
            ShowCorrectAnswerNotice("%s\n正确答案是：%s");
            break;
        case kAlertGuideEnd:
            FinishGuide();
            break;
        default:  // the guide's pointers and everything else: the timer goes on
            ResumeTimer();
            break;
    }
}

// A cancelled leave question undoes its hold, the info dialog changes nothing, and the others let
// the timer go on unless a panel is open.
void GameScene::onAlertCancel(AlertLayer* alert) {
    switch (alert->getTag()) {
        case kAlertInfo:
            return;
        case kAlertLeave:
            // Back to where the question was asked from, a panel still holding the timer.
            HoldPlay(false);
            return;
        default:
            ResumeTimer();
            return;
    }
}

void GameScene::tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) {
    (void)table;
    (void)cell;
}
