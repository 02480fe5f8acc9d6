#include "host/Autoplayer.h"

#include <cstdio>
#include <vector>

#include "data/PlayerInfo.h"
#include "data/SaveData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/InputRouter.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "net/AccountCalls.h"
#include "net/FriendCalls.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MainScene.h"
#include "ui/AlertLayer.h"

namespace host {

namespace {

// Frames to leave between two taps, so that presses, actions and dialogs can run.
constexpr unsigned kPause = 12;

// The first node tagged `tag` under root, depth first.
eng::Node* FindTagged(eng::Node* root, int tag) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (child->getTag() == tag) return child;
        if (eng::Node* found = FindTagged(child, tag)) return found;
    }
    return nullptr;
}

// The first enabled, visible menu item under root that is not `except`, depth first.
eng::MenuItem* FindEnabledItem(eng::Node* root, const eng::Node* except = nullptr) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (!child->isVisible()) continue;
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (item && item != except && item->isEnabled() && item->getTarget()) return item;
        if (eng::MenuItem* found = FindEnabledItem(child, except)) return found;
    }
    return nullptr;
}

// The first menu item tagged `tag` under root, depth first.
eng::MenuItem* FindItemTagged(eng::Node* root, int tag) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (item && child->getTag() == tag) return item;
        if (eng::MenuItem* found = FindItemTagged(child, tag)) return found;
    }
    return nullptr;
}

// The topmost dialog on the layer or on the scene itself.
AlertLayer* TopDialog(eng::Node* layer) {
    for (eng::Node* parent : {layer, layer ? layer->getParent() : nullptr}) {
        if (!parent) continue;
        const auto& children = parent->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (auto* alert = dynamic_cast<AlertLayer*>(*it)) return alert;
        }
    }
    return nullptr;
}

// A panel's close button: "Button_Close.png", the enabled item nearest its top right.
eng::MenuItem* FindCloseButton(eng::Node* panel) {
    eng::MenuItem* best = nullptr;
    float bestScore = -1e9f;
    std::vector<eng::Node*> pending{panel};
    while (!pending.empty()) {
        eng::Node* node = pending.back();
        pending.pop_back();
        if (!node || !node->isVisible()) continue;
        auto* item = dynamic_cast<eng::MenuItem*>(node);
        if (item && item->isEnabled() && item->getTarget()) {
            eng::Vec2 centre = eng::TestDriver::worldCentre(item);
            if (centre.x + centre.y > bestScore) {
                bestScore = centre.x + centre.y;
                best = item;
            }
        }
        for (eng::Node* child : node->getChildren()) pending.push_back(child);
    }
    return best;
}

const SaveData* Record() {
    const PlayerInfo* profile = PlayerInfo::share();
    return profile ? profile->saveData : nullptr;
}

eng::Size WinSize() {
    return eng::Director::getInstance()->getWinSize();
}

}  // namespace

void Autoplayer::afterFrame(unsigned frame) {
    frame_ = frame;
    if (finished_ || failed_) return;
    if (frame_ > frameBudget_) {
        fail("no progress within the frame budget");
        return;
    }
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return;
    if (scene != lastScene_) {
        lastScene_ = scene;
        lobbyStep_ = 0;
        quizStep_ = 0;
        waitFrames(kPause * 2);  // let the new screen settle
        return;
    }
    if (frame_ < nextActionFrame_) return;

    eng::Node* layer = scene->getChildren().front();
    if (handleDialog(layer)) return;
    if (auto* title = dynamic_cast<MainScene*>(layer)) {
        onTitle(title);
    } else if (auto* lobby = dynamic_cast<GameMainScene*>(layer)) {
        onLobby(lobby);
    } else if (auto* quiz = dynamic_cast<GameScene*>(layer)) {
        onQuiz(quiz);
    }
}

bool Autoplayer::handleDialog(eng::Node* layer) {
    AlertLayer* dialog = TopDialog(layer);
    if (!dialog) return false;
    eng::Node* pointer = FindItemTagged(dialog, AlertLayer::kButtonFocus);
    eng::Node* ok = FindItemTagged(dialog, AlertLayer::kButtonOk);
    eng::Node* cancel = FindItemTagged(dialog, AlertLayer::kButtonCancel);
    // A countdown, a picture message or a busy indicator has no button: wait.
    if (!pointer && !ok && !cancel) return true;
    // Leaving the game, chat messages and message input are declined; everything else is
    // accepted (purchases, friend requests, notices, the guide's pointers).
    bool decline = dialog->getTag() == GameScene::kAlertLeave ||
                   dialog->getTag() == GameMainScene::kAlertMessageInput;
    if (pointer) {
        tap(pointer);
    } else if (decline && cancel) {
        tap(cancel);
    } else if (ok) {
        tap(ok);
    } else if (cancel) {
        tap(cancel);
    }
    waitFrames(kPause);
    return true;
}

void Autoplayer::onTitle(MainScene* title) {
    eng::Node* menu = title->getChildByTag(MainScene::kTagMainMenu);
    eng::Node* button = menu ? menu->getChildByTag(MainScene::kTagBigButton) : nullptr;
    if (!button) return;
    eng::Size win = WinSize();
    const eng::Vec2 leftArrow(win.width * 0.5f - 200, win.height * 0.25f);
    const eng::Vec2 rightArrow(win.width * 0.5f + 200, win.height * 0.25f);
    const eng::Vec2 pageBack(80, 40);
    const eng::Vec2 pageNext(win.width - 80, 40);
    if (phase_ == Phase::Title) {
        if (titleStep_ == 0) reportSignIn();
        // A look at every page first: introduction, the three help pages, About.
        static const std::vector<std::pair<char, eng::Vec2>> tour = {
            {'p', rightArrow}, {'b', {}},         {'p', pageBack},  // introduction
            {'p', rightArrow}, {'b', {}},         {'p', pageNext},   {'p', pageNext},  // help pages
            {'p', pageNext},   {'p', rightArrow}, {'p', rightArrow}, {'b', {}},
            {'p', pageBack},                       // About
            {'p', rightArrow}, {'p', rightArrow},  // round to "开始游戏" again
        };
        if (titleStep_ < static_cast<int>(tour.size())) {
            const auto& step = tour[titleStep_++];
            if (step.first == 'b') {
                tap(button);
            } else {
                tapPoint(step.second.x, step.second.y);
            }
        } else {
            befriendBuddy();
            phase_ = Phase::Lobby;
            tap(button);  // "开始游戏"
        }
    } else if (phase_ == Phase::Leaving) {
        if (title->getMenuIndex() != MainScene::kChoiceCount - 1) {
            tapPoint(leftArrow.x, leftArrow.y);  // one step left of the start: "退  出"
        } else {
            phase_ = Phase::Done;
            finished_ = true;
            tap(button);  // the host confirms; the title screen then ends the game
        }
    }
    waitFrames(kPause);
}

void Autoplayer::onLobby(GameMainScene* lobby) {
    eng::Node* menu = lobby->getChildByTag(GameMainScene::kTagMainMenu);
    if (!menu) return;
    if (phase_ == Phase::BackToLobby) {
        eng::Size win = WinSize();
        phase_ = Phase::Leaving;
        tapPoint(win.width - 60, win.height - 60);  // the exit button: back to the title
        waitFrames(kPause);
        return;
    }
    if (phase_ != Phase::Lobby) phase_ = Phase::Lobby;
    auto tab = [menu](int index) {
        return menu->getChildByTag(GameMainScene::kTagFirstTab + index);
    };
    switch (lobbyStep_++) {
        case 0:  // coins first: the coin shop, its largest package (the store says yes)
            tap(tab(4));
            break;
        case 1:
            tap(FindTagged(lobby->getChildByTag(GameMainScene::kTagShop),
                           GameMainScene::kTagFirstPackage + GameMainScene::kPackageCount - 1));
            break;
        case 2:  // the item mall: buy its first item
            tap(tab(3));
            break;
        case 3:
            tap(FindTagged(lobby->getChildByTag(GameMainScene::kTagMall),
                           GameMainScene::kTagFirstMallItem));
            break;
        case 4:  // the head picture: the avatar choice (the first answer is taken)
            tap(menu->getChildByTag(GameMainScene::kTagHead));
            break;
        case 5:  // the friend panel
            tap(tab(1));
            break;
        case 6:  // the cheer panel and the first friend's cheer button
            tap(tab(2));
            break;
        case 7:
            tap(FindEnabledItem(FindTagged(lobby->getChildByTag(GameMainScene::kTagTeamPanel),
                                           GameMainScene::kTagTeamTable)));
            break;
        case 8:  // the mission map
            tap(tab(0));
            break;
        default: {  // the current mission's star
            const SaveData* record = Record();
            int level = record ? record->level : 1;
            if (level < 1) level = 1;
            if (level > GameMainScene::kMissionCount) level = GameMainScene::kMissionCount;
            eng::Node* map = lobby->getChildByTag(GameMainScene::kTagMap);
            tap(FindTagged(map, GameMainScene::kTagFirstStar + level - 1));
            lobbyStep_ = 8;  // should the tap not start a game, open the map again
            break;
        }
    }
    waitFrames(kPause);
}

void Autoplayer::onQuiz(GameScene* quiz) {
    eng::Size win = WinSize();
    phase_ = quiz->getLevelIndex() < 0 ? Phase::Guide : Phase::Game;

    if (eng::Node* info = quiz->getChildByTag(GameScene::kTagInfoMenu)) {
        tap(FindCloseButton(info));  // the statistics panel, seen
        waitFrames(kPause);
        return;
    }
    if (quiz->getChildByTag(GameScene::kTagResultMenu)) {
        // The ranking came with the result screen: look at it and the statistics, go back.
        if (quizStep_ < 100) {
            quizStep_ = 100;
            waitFrames(kPause * 4);
        } else if (quizStep_ == 100) {
            quizStep_ = 101;
            tapPoint(win.width * 0.5f + 290, win.height - 165);  // "Button_PC_Info.png"
            waitFrames(kPause);
        } else {
            phase_ = Phase::BackToLobby;
            tapPoint(180, 30);  // "Button_End_Game.png"
            waitFrames(kPause);
        }
        return;
    }
    if (quiz->getChildByTag(GameScene::kTagEndMenu)) {
        score_ = quiz->getScore();
        tapPoint(win.width - 80, 40);  // next: the result screen
        waitFrames(kPause);
        return;
    }

    eng::Menu* answers = quiz->answerMenu();
    if (!answers || !answers->isEnabled()) {
        // A panel covers the game: the shop (buy lives once, then close it) or the gift
        // panel (claim, or close it).
        eng::Node* shop = quiz->getChildByTag(GameScene::kTagShopMenu);
        eng::Node* gift = quiz->getChildByTag(GameScene::kTagGiftMenu);
        if (shop) {
            eng::MenuItem* buy = FindItemTagged(shop, GameScene::kTagBuyLifeItems);
            if (!boughtInShop_ && buy && buy->isEnabled()) {
                boughtInShop_ = true;
                tap(buy);
            } else {
                tap(FindCloseButton(shop));
            }
            waitFrames(kPause);
        } else if (gift) {
            if (quizStep_ == 1) {
                quizStep_ = 2;
                tapPoint(win.width * 0.5f, win.height * 0.5f - 120);  // claim today's gift
            } else {
                tap(FindCloseButton(gift));  // not claimable, or claimed
            }
            waitFrames(kPause);
        }
        return;
    }

    if (phase_ == Phase::Game) {
        switch (quizStep_) {
            case 0:  // the daily gift
                quizStep_ = 1;
                tapPoint(35, win.height - 150);
                waitFrames(kPause);
                return;
            case 2:  // an eraser on the first question, when there is one
                quizStep_ = 3;
                if (Record() && Record()->eraserItems > 0) {
                    tapPoint(460, 40);
                    waitFrames(kPause);
                    return;
                }
                break;
            case 3:  // and a time item; with none left, the box opens the shop
                quizStep_ = 4;
                tapPoint(580, 40);
                waitFrames(kPause);
                return;
            default:
                break;
        }
    }

    if (quiz->getLevelIndex() == lastLevelIndex_ && quiz->getQuestionIndex() == lastQuestionIndex_)
        return;  // this question is answered; wait for the next
    eng::MenuItem* right = quiz->choiceButton(quiz->getCorrectChoiceTag());
    if (!right || !right->isVisible()) return;
    lastLevelIndex_ = quiz->getLevelIndex();
    lastQuestionIndex_ = quiz->getQuestionIndex();
    ++questionsAnswered_;
    tap(right);
    waitFrames(kPause);
}

void Autoplayer::reportSignIn() {
    const SaveData* record = Record();
    if (!record) return;
    std::printf("autoplay: signed in as %s: best=%d level=%d coins=%d\n", record->login,
                record->highScore, record->level, record->coins);
    std::fflush(stdout);
}

void Autoplayer::befriendBuddy() {
    const SaveData* record = Record();
    if (!record || !record->login[0]) return;
    // The buddy has its own cookie, in a folder of its own, as if on another phone.
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string ownPath = files->getWritablePath();
    const std::string buddy = std::string(record->login) + "_buddy";
    files->setWritablePath(ownPath + "buddy/");
    if (phpLogin(buddy.c_str()) != kSignInOk) {
        Register(buddy.c_str());
        phpLogin(buddy.c_str());
    }
    // A request the lobby will ask the player to accept.
    AddFriend(record->login);
    phpLogout();
    files->setWritablePath(ownPath);
}

bool Autoplayer::tap(const eng::Node* node) {
    if (!node) return false;
    eng::Vec2 point = eng::TestDriver::worldCentre(node);
    tapPoint(point.x, point.y);
    return true;
}

void Autoplayer::tapPoint(float x, float y) {
    eng::InputRouter* input = eng::InputRouter::getInstance();
    input->pointerDown(eng::Vec2(x, y));
    input->pointerUp(eng::Vec2(x, y));
}

void Autoplayer::fail(const std::string& why) {
    failed_ = true;
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    std::string where = scene && !scene->getChildren().empty()
                            ? scene->getChildren().front()->getDescription()
                            : "no scene";
    failure_ = why + " (on " + where + ")";
}

std::string Autoplayer::summary() const {
    if (failed_) return "autoplay: failed: " + failure_;
    const PlayerInfo* profile = PlayerInfo::share();
    const SaveData* record = profile ? profile->saveData : nullptr;
    char line[256];
    if (!record) {
        std::snprintf(line, sizeof line, "autoplay: %s without a signed-in player",
                      finished_ ? "done" : "stopped");
        return line;
    }
    std::snprintf(line, sizeof line,
                  "autoplay: %s score=%d best=%d level=%d coins=%d items=life:%d,eraser:%d,"
                  "time:%d answered=%d",
                  finished_ ? "done" : "stopped", score_, record->highScore, record->level,
                  record->coins, record->lifeItems, record->eraserItems, record->timeItems,
                  questionsAnswered_);
    return line;
}

}  // namespace host
