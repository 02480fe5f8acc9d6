// The daily sign-in gift panel.
#include <cstdio>

#include "data/GiftDataBase.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "scenes/LaterDay.h"
#include "ui/Look.h"
#include "ui/Widgets.h"

using eng::Vec2;
using namespace quiz;

namespace {

// The gift's blue texts on its pale card read with a dark edge.
constexpr float kGiftOutline = 2;

// The gift of today's month, when the table has one of a known kind.
const GiftData* GiftOfMonth(const std::tm& today) {
    GiftDataBase* table = GiftDataBase::share();
    // The month goes in as std::tm counts it, from 0, so March asks the table for entry 2. A
    // missing table gives null here, the same as a month without a gift.
    const GiftData* gift = table ? table->GetGift(today.tm_mon) : nullptr;
    // A gift of an unknown kind is turned into null as well, so callers need only one check before
    // they use the picture, the count or the type.
    return gift && gift->IsKnownKind() ? gift : nullptr;
}

}  // namespace

// The stored date must be in std::tm's units, as menuCallbackGetGift writes it: 5 March 2024 is
// year 124, month 2, day 5.
bool GameScene::GiftClaimable(const std::tm& today, int storedYear, int storedMonth,
                              int storedDay) {
    return IsLaterDay(today, storedYear, storedMonth, storedDay);
}

void GameScene::menuCallbackRank(eng::Ref* sender) {
    (void)sender;
    // The game's own menu stays off while the panel is up; menuCallbackBacktoGame turns it on
    // again, whether the player claims or just closes.
    SetGameMenuEnabled(false);
    LoadRankMenu();
}

void GameScene::LoadRankMenu() {
    const eng::Size win = WinSize();
    eng::Menu* menu = eng::Menu::create();
    // With the menu at the origin, its children are placed in window points, which AddDimmer also
    // relies on to cover the window.
    menu->setPosition(0, 0);
    addChild(menu, kPanelZ, kTagGiftMenu);

    eng::MenuItem* panel = AddPanel(menu, "qiandao.png");
    const eng::Size size = panel->getContentSize();
    const std::tm today = Today();
    char date[64];
    // std::tm counts years from 1900 and months from 0, so 124, 2, 5 prints as 2024年3月5日.
    std::snprintf(date, sizeof date, "%d年%d月%d日", today.tm_year + 1900, today.tm_mon + 1,
                  today.tm_mday);
    eng::Label* dateLabel = MakeLabel(date, 30, kBlue);
    dateLabel->setPosition(size.width / 2, size.height - 80);
    SetOutline(dateLabel, kGiftOutline, look::kBlack);
    panel->addChild(dateLabel);

    // Without a gift of a known kind for the month there is nothing to show or to claim.
    if (const GiftData* gift = GiftOfMonth(today)) {
        eng::Sprite* picture = eng::Sprite::create(gift->Picture());
        picture->setPosition(size.width / 2, size.height / 2);
        panel->addChild(picture);
        eng::Label* count = MakeLabel(Format("x %d", gift->count), 30, kBlue);
        count->setPosition(size.width / 2, size.height / 2 - 50);
        SetOutline(count, kGiftOutline, look::kBlack);
        panel->addChild(count);

        const PlayerInfo::GiftDate& stored = PlayerInfo::share()->giftDate;
        if (GiftClaimable(today, stored.year, stored.month, stored.day)) {
            // The button is a child of the menu, not of the panel, so it takes window points.
            // menuCallbackBacktoGame removes the sender's parent, so a button put on the panel
            // would not close the whole gift menu.
            menu->addChild(ImageButton("Button_getgift.png", this,
                                       MENU_HANDLER(GameScene::menuCallbackGetGift),
                                       Vec2(win.width / 2, win.height / 2 - 120)));
        } else {
            eng::Label* claimed = MakeLabel("今天已经领取过了", 30, kBlue);
            claimed->setPosition(size.width / 2, size.height / 2 - 120);
            SetOutline(claimed, kGiftOutline, look::kBlack);
            panel->addChild(claimed);
        }
    }

    menu->addChild(ImageButton(
        "Button_Close.png", this, MENU_HANDLER(GameScene::menuCallbackBacktoGame),
        Vec2(win.width / 2 + size.width / 2 - 24, win.height / 2 + size.height / 2 - 24)));
}

// Applies the gift to the record, refreshes the boxes it changed, stamps the day and then closes
// the panel.
void GameScene::menuCallbackGetGift(eng::Ref* sender) {
    const std::tm today = Today();
    const GiftData* gift = GiftOfMonth(today);
    SaveData& player = Player();
    if (gift && gift->ApplyTo(player)) {
        switch (gift->type) {
            case GiftData::kCoins:
                UpdateItemInfo(kTagCoinBox, player.coins);
                break;
            case GiftData::kLifeItems:
                UpdateItemInfo(kTagLifeBox, player.lifeItems);
                break;
            case GiftData::kTimeItems:
                UpdateItemInfo(kTagTimeBox, player.timeItems);
                break;
            case GiftData::kEraserItems:
                UpdateItemInfo(kTagEraserBox, player.eraserItems);
                break;
            // Any other kind refreshes all three item boxes and leaves the coin box as it was.
            default:
                UpdateItemInfo(kTagTimeBox, player.timeItems);
                UpdateItemInfo(kTagEraserBox, player.eraserItems);
                UpdateItemInfo(kTagLifeBox, player.lifeItems);
                break;
        }
    }
    PlayerInfo::GiftDate& stored = PlayerInfo::share()->giftDate;
    // Raw std::tm values, because LoadRankMenu hands them to GiftClaimable beside another std::tm;
    // adding 1900 or 1 here would break that comparison.
    stored.year = today.tm_year;
    stored.month = today.tm_mon;
    stored.day = today.tm_mday;
    // The gift changed the record too, so the record file is written before the profile.
    StoreRecord();
    // The sender is passed on because its parent is the gift menu to be removed.
    menuCallbackBacktoGame(sender);
}
