// The mission map, starting a mission, and stamina recovery.
#include "data/PlayerInfo.h"
#include "data/WordStudy.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameMainSceneLook.h"
#include "scenes/SceneFactory.h"
#include "ui/AlertType.h"

namespace {

// Where each mission's star sits on the map picture: x from its left edge, y down from its
// top edge.
struct MissionPosition {
    float x, y;
};
const MissionPosition kMissionPositions[GameMainScene::kMissionCount] = {
    {74, 74}, {174, 118}, {264, 252}, {378, 118}, {558, 41}, {654, 212},
};

const char* const kMissionNames[GameMainScene::kMissionCount] = {
    "Mission_1.png", "Mission_2.png", "Mission_3.png",
    "Mission_4.png", "Mission_5.png", "Mission_6.png",
};

constexpr int kSecondsPerMinute = 60;

}  // namespace

void GameMainScene::LoadMapMenu() {
    eng::Size win = lobby::WinSize();
    eng::Menu* map = eng::Menu::create();
    map->setPosition(eng::Vec2(0, 0));
    addChild(map, 0, kTagMap);

    eng::MenuItemImage* picture = lobby::CentredPicture("Mission_Map.png");
    map->addChild(picture);
    const eng::Size& size = picture->getContentSize();

    int level = Player().level;
    for (int i = 0; i < level && i < kMissionCount; ++i) {
        eng::MenuItemLabel* star = lobby::ZoomButton(
            "Mission_Star.png", this, MENU_HANDLER(GameMainScene::menuCallbackStartGame),
            eng::Vec2(win.width / 2 - size.width / 2 + kMissionPositions[i].x,
                      win.height / 2 + size.height / 2 - kMissionPositions[i].y));
        map->addChild(star, 0, kTagFirstStar + i);
        lobby::AddCentred(star, eng::Sprite::create(kMissionNames[i]));
        if (i == level - 1) ActionLoop(star);
    }
}

void GameMainScene::menuCallbackStartGame(eng::Ref* sender) {
    StartMission(static_cast<eng::Node*>(sender)->getTag() - kTagFirstStar, false);
}

void GameMainScene::StartMission(int level, bool mistakes) {
    if (WordStudy* study = WordStudy::share()) study->mistakeRound = mistakes;
    // A book day without due or new words starts no game (a mistakes round always has some).
    if (!mistakes && !BookDayHasWork()) return;
    if (Player().stamina < kMissionCost) {
        AddNotice("你当前体力值不够10点，请等待恢复或到商城购买体力点。", kAlertNotice, ALERT_OK,
                  10);
        return;
    }
    Player().stamina -= kMissionCost;
    StoreRecord();
    PlayerInfo::share()->selectedLevel = level;
    eng::Director::getInstance()->replaceScene(CreateQuizScene());
}

void GameMainScene::CatchUpStamina() {
    SaveData& player = Player();
    long minutes = static_cast<long>(Now() - player.staminaTime) / kSecondsPerMinute;
    if (minutes <= 0) return;
    // Counted in 64 bits: from a damaged, far-past stamina time the minutes span more than a
    // 32-bit number, while the advanced time, within a minute of now, fits again.
    player.staminaTime =
        static_cast<int32_t>(int64_t{player.staminaTime} + int64_t{minutes} * kSecondsPerMinute);
    if (player.stamina >= kStaminaCap) return;
    long stamina = player.stamina + minutes;
    player.stamina = static_cast<int32_t>(stamina > kStaminaCap ? kStaminaCap : stamina);
    StoreRecord();
    UpdateInfo();
}

// One minute per check, so a backlog is worked off a minute a second.
void GameMainScene::CreditStaminaMinute() {
    SaveData& player = Player();
    if (Now() - player.staminaTime < kSecondsPerMinute) return;
    player.staminaTime += kSecondsPerMinute;
    if (player.stamina >= kStaminaCap) return;
    ++player.stamina;
    StoreRecord();
    UpdateInfo();
}
