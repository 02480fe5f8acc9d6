#include "scenes/GameScene.h"

#include <algorithm>
#include <cstdio>

#include "data/FriendList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "net/FriendCalls.h"
#include "scenes/GameSceneLook.h"
#include "scenes/RankViewSource.h"
#include "scenes/SceneFactory.h"
#include "ui/AlertLayer.h"
#include "ui/Sound.h"

using eng::Vec2;
using namespace quiz;

namespace {

GameScene::Calendar& CurrentCalendar() {
    static GameScene::Calendar calendar;
    return calendar;
}

const char* const kLeaveText = "你确定要退出游戏吗？";

// Columns left to right, rows bottom to top: button 2000 + 4 × column + row.
const float kChoiceColumns[4] = {120, 260, 400, 540};
const float kChoiceRows[4] = {110, 180, 250, 320};

}  // namespace

eng::Scene* CreateQuizScene() {
    return GameScene::scene();
}

eng::Scene* GameScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    GameScene* layer = GameScene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    GameScene* layer = new GameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::~GameScene() = default;

void GameScene::SetCalendar(Calendar calendar) {
    CurrentCalendar() = std::move(calendar);
}

std::tm GameScene::Today() {
    if (CurrentCalendar()) return CurrentCalendar()();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

SaveData& GameScene::Player() const {
    return *PlayerInfo::share()->saveData;
}

void GameScene::StoreRecord() {
    if (PlayerDBase::share()) PlayerDBase::share()->Save();
    PlayerInfo::share()->Save(true);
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
    if (!friends || index < 0 || index >= friends->GetCount()) return;
    const FriendData* chosen = friends->GetFriendAt(index);
    const std::tm today = Today();
    char date[64];
    std::snprintf(date, sizeof date, "%d-%d-%d 00:00:00", today.tm_year, today.tm_mon,
                  today.tm_mday);
    if (FriendCheerUp(chosen->name.c_str(), date)) cheering = true;
}

void GameScene::LoadGameMenu() {
    const eng::Size win = WinSize();
    const SaveData& player = Player();

    eng::Sprite* background = eng::Sprite::create("BG2.png");
    FillWindow(background);
    addChild(background);

    eng::Sprite* timerPanel = eng::Sprite::create("Pannel_01.png");
    timerPanel->setAnchorPoint(Vec2(0, 0.5f));
    timerPanel->setPosition(90, win.height - 80);
    addChild(timerPanel, 0, kTagTimerPanel);
    eng::Sprite* bar = eng::Sprite::create("Bar.png");
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(10, 14);
    bar->setScaleX(0.92f);
    timerPanel->addChild(bar, 0, kTagTimerBar);

    eng::Sprite* livesMark = eng::Sprite::create("Mark_Life.png");
    livesMark->setPosition(400, win.height - 90);
    addChild(livesMark, 0, kTagLivesMark);

    eng::Sprite* namePanel = eng::Sprite::create("Acc_Pannel.png");
    namePanel->setAnchorPoint(Vec2(1, 0.5f));
    namePanel->setPosition(win.width - 100, win.height - 95);
    addChild(namePanel);
    eng::Label* name = MakeLabel(player.name, 30, kBlue);
    const eng::Size panelSize = namePanel->getContentSize();
    name->setPosition(panelSize.width / 2 - 20, panelSize.height / 2);
    // A long name shrinks to stay inside the panel, clear of its star.
    const float room = panelSize.width - 90;
    if (room > 0 && name->getContentSize().width > room)
        name->setScale(room / name->getContentSize().width);
    namePanel->addChild(name);

    eng::Sprite* questionPanel = eng::Sprite::create("Main_Pannel_01.png");
    questionPanel->setAnchorPoint(Vec2(0, 1));
    questionPanel->setPosition(4, win.height - 4);
    addChild(questionPanel, 0, kTagQuestionPanel);

    eng::Sprite* sunBoard = eng::Sprite::create("Sun_Pannel.png");
    sunBoard->setPosition(win.width - 90, win.height / 2 - 70);
    addChild(sunBoard, 0, kTagSunBoard);
    BuildSunMarks();

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 0, kTagAnswerMenu);

    // The best score is shown as a button that takes no presses and keeps its colours.
    eng::MenuItemLabel* best = eng::MenuItemLabel::create(eng::Sprite::create("High_Score.png"));
    best->setEnabled(false);
    best->setDisabledColor(eng::Color3B(255, 255, 255));
    best->setPressedColor(eng::Color3B(166, 166, 166));
    best->setAnchorPoint(Vec2(0.5f, 1));
    const eng::Size bestSize = best->getContentSize();
    best->setPosition(win.width - 10 - bestSize.width / 2, win.height - 10);
    best->addChild(MakeLabel(Format("%d", player.highScore), 30, kBrown));
    best->getChildren().back()->setPosition(bestSize.width / 2, 47);
    menu->addChild(best, 0, kTagBestScore);

    menu->addChild(ImageButton("Button_Shop.png", this, MENU_HANDLER(GameScene::menuCallbackShop),
                               Vec2(440, win.height - 44)));
    menu->addChild(ImageButton("Button_Back.png", this,
                               MENU_HANDLER(GameScene::menuCallbackBackBtn), Vec2(80, 40)));
    const struct {
        const char* picture;
        float x;
        int tag;
    } boxes[] = {{"Box_Money.png", 220, kTagCoinBox},
                 {"Box_Red_Water.png", 340, kTagLifeBox},
                 {"Box_Rubber.png", 460, kTagEraserBox},
                 {"Box_Time.png", 580, kTagTimeBox}};
    for (const auto& box : boxes) {
        menu->addChild(ImageButton(box.picture, this, MENU_HANDLER(GameScene::menuCallbackShop),
                                   Vec2(box.x, 40)),
                       0, box.tag);
    }
    menu->addChild(ImageButton("Button_qiandao.png", this,
                               MENU_HANDLER(GameScene::menuCallbackRank),
                               Vec2(35, win.height - 150)));

    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            menu->addChild(
                ImageButton("Mark_Cloud.png", this, MENU_HANDLER(GameScene::menuCallbackAnswer),
                            Vec2(kChoiceColumns[column], kChoiceRows[row])),
                0, kTagFirstChoice + 4 * column + row);
        }
    }

    SetLevel(levelIndex);
    SetScore(score);
    SetLife(player.lives);
    UpdateItemInfo(kTagCoinBox, player.coins);
    UpdateItemInfo(kTagLifeBox, player.lifeItems);
    UpdateItemInfo(kTagEraserBox, player.eraserItems);
    UpdateItemInfo(kTagTimeBox, player.timeItems);
}

void GameScene::BuildSunMarks() {
    eng::Node* board = getChildByTag(kTagSunBoard);
    if (!board) return;
    const int c = static_cast<int>(board->getContentSize().width / 3);
    const int d = static_cast<int>(board->getContentSize().height / 6);
    for (int k = 1; k <= kQuestionsPerLevel; ++k) {
        board->removeChildByTag(k);
        eng::Sprite* mark = eng::Sprite::create("Mark_Sun_Back.png");
        mark->setPosition(static_cast<float>(k % 2 ? c : 2 * c),
                          static_cast<float>((6 - (k + 1) / 2) * d));
        board->addChild(mark, 0, k);
    }
}

void GameScene::SetTime(int t) {
    eng::Node* panel = getChildByTag(kTagTimerPanel);
    eng::Node* bar = panel ? panel->getChildByTag(kTagTimerBar) : nullptr;
    if (!bar) return;
    bar->setScaleX(t * 0.92f / kSecondsPerQuestion);
    ShowLabel(panel, kTagTimerNumber, Format("%d", t), 18, kBrown,
              Vec2(bar->getPositionX() + 224, bar->getPositionY()));
}

void GameScene::SetScore(int s) {
    ShowLabel(getChildByTag(kTagQuestionPanel), kTagScoreLabel, Format("%d", s), 30, kBrown,
              Vec2(600, 68));
}

void GameScene::SetLevel(int i) {
    ShowLabel(getChildByTag(kTagQuestionPanel), kTagLevelLabel, Format("%d", i + 1), 50, kBlue,
              Vec2(54, 54));
}

void GameScene::SetLife(int n) {
    eng::Node* mark = getChildByTag(kTagLivesMark);
    if (!mark) return;
    ShowLabel(mark, kTagLivesLabel, Format("%d", n), 30, kBrown,
              Vec2(70, mark->getContentSize().height / 2));
}

void GameScene::SetSunOn(int q) {
    (void)q;  // the mark follows questionIndex, as the board's rule has it
    eng::Node* board = getChildByTag(kTagSunBoard);
    const int tag = questionIndex + 1;
    eng::Node* old = board ? board->getChildByTag(tag) : nullptr;
    if (!old) return;
    eng::Sprite* lit = eng::Sprite::create("Mark_Sun.png");
    lit->setPosition(old->getPosition());
    board->removeChild(old);
    board->addChild(lit, 0, tag);
}

eng::Menu* GameScene::answerMenu() const {
    return getChildByTagAs<eng::Menu>(kTagAnswerMenu);
}

eng::MenuItem* GameScene::choiceButton(int tag) const {
    eng::Menu* menu = answerMenu();
    return menu ? menu->getChildByTagAs<eng::MenuItem>(tag) : nullptr;
}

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

void GameScene::ResumeTimer() {
    if (eng::Menu* menu = answerMenu()) menu->resumeSchedulerAndActions();
}

void GameScene::AddAlert(AlertLayer* alert, int z) {
    if (alert) addChild(alert, z, alert->getTag());
}

void GameScene::menuCallbackBackBtn(eng::Ref* sender) {
    (void)sender;
    if (eng::Menu* menu = answerMenu()) menu->pauseSchedulerAndActions();
    // Above every panel, so that the question is seen also over the result screen.
    AddAlert(AlertLayer::create(kLeaveText, kAlertLeave, this, ALERT_OK_CANCEL, 0), 4);
}

void GameScene::keyBackClicked() {
    if (getChildByTag(kAlertLeave)) return;
    menuCallbackBackBtn(nullptr);
}

void GameScene::onAlertOk(AlertLayer* alert) {
    switch (alert->getTag()) {
        case kAlertLeave:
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

void GameScene::onAlertCancel(AlertLayer* alert) {
    if (alert->getTag() == kAlertInfo) return;
    ResumeTimer();
}

void GameScene::tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) {
    (void)table;
    (void)cell;
}
