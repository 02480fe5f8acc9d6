// The item boxes and the in-game shop.
#include "data/PlayerInfo.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemImage.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "ui/AlertLayer.h"

using eng::Vec2;
using namespace quiz;

namespace {

struct Product {
    int tag;
    Vec2 place;  // centre of the buy button from the panel's lower-left corner
    int price;
};

const Product kProducts[] = {
    {GameScene::kTagBuyLifeItems, Vec2(95, 230), 400},
    {GameScene::kTagBuyTimeItems, Vec2(210, 230), 200},
    {GameScene::kTagBuyEraserItems, Vec2(330, 230), 200},
    {GameScene::kTagBuyMystery, Vec2(445, 230), 300},
    {GameScene::kTagBuyDoublePoints, Vec2(120, 30), 400},
    {GameScene::kTagBuyBundle, Vec2(340, 30), 1000},
};

const Product* FindProduct(int tag) {
    for (const Product& product : kProducts) {
        if (product.tag == tag) return &product;
    }
    return nullptr;
}

}  // namespace

void GameScene::UpdateItemInfo(int tag, int count) {
    eng::Menu* menu = answerMenu();
    eng::Node* box = menu ? menu->getChildByTag(tag) : nullptr;
    if (!box) return;
    const eng::Size size = box->getContentSize();
    const eng::Color3B colour = tag == kTagCoinBox ? look::kWhite : kBrown;
    ShowLabel(box, kTagCountLabel, Format("%d", count), 20, colour,
              Vec2(2 * size.width / 3 + 5, size.height / 2));
}

void GameScene::menuCallbackShop(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    const int tag = item ? item->getTag() : -1;
    SaveData& player = Player();
    switch (tag) {
        case kTagCoinBox:
            return;
        case kTagLifeBox:
            if (player.lifeItems > 0) {
                --player.lifeItems;
                player.lives += 4;
                SetLife(player.lives);
                StoreRecord();
                UpdateItemInfo(kTagLifeBox, player.lifeItems);
            } else if (!InGuide()) {
                OpenShop();
            }
            break;
        case kTagEraserBox:
            if (wrongChoiceTags[0] >= 0 && wrongChoiceTags[1] >= 0) {
                if (player.eraserItems > 0) {
                    --player.eraserItems;
                    for (int& wrongTag : wrongChoiceTags) {
                        if (eng::MenuItem* button = choiceButton(wrongTag))
                            button->setEnabled(false);
                        wrongTag = -1;
                    }
                    StoreRecord();
                    UpdateItemInfo(kTagEraserBox, player.eraserItems);
                } else if (!InGuide()) {
                    OpenShop();
                }
            }
            break;
        case kTagTimeBox:
            if (player.timeItems > 0) {
                --player.timeItems;
                timeLeft = kSecondsPerQuestion;
                StoreRecord();
                UpdateItemInfo(kTagTimeBox, player.timeItems);
            } else if (!InGuide()) {
                OpenShop();
            }
            break;
        default:
            OpenShop();
            return;
    }
    if (InGuide()) GuideAfterItem(tag);
}

void GameScene::OpenShop() {
    SetGameMenuEnabled(false);
    LoadShopMenu();
}

eng::MenuItem* GameScene::AddPanel(eng::Menu* menu, const char* picture) {
    const eng::Size win = WinSize();
    eng::MenuItemImage* panel = DisabledPicture(picture);
    panel->setPosition(win.width / 2, win.height / 2);
    menu->addChild(panel);
    AddDimmer(panel);
    return panel;
}

void GameScene::LoadShopMenu() {
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 1, kTagShopMenu);

    eng::MenuItem* panel = AddPanel(menu, "Shop_Pannel.png");
    const Vec2 centre = panel->getPosition();
    const eng::Rect box = panel->boundingBox();
    menu->addChild(ImageButton("Button_Close.png", this,
                               MENU_HANDLER(GameScene::menuCallbackBacktoGame),
                               Vec2(centre.x + 230, centre.y + 204)));
    for (const Product& product : kProducts) {
        eng::MenuItem* buy =
            ImageButton("Button_Buy.png", this, MENU_HANDLER(GameScene::menuCallbackBuyItem),
                        Vec2(box.getMinX() + product.place.x, box.getMinY() + product.place.y));
        if (product.tag == kTagBuyDoublePoints && doublePoints) buy->setEnabled(false);
        menu->addChild(buy, 0, product.tag);
    }
}

void GameScene::menuCallbackBuyItem(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    const Product* product = item ? FindProduct(item->getTag()) : nullptr;
    if (!product) return;
    SaveData& player = Player();
    if (player.coins < product->price) {
        AddAlert(
            AlertLayer::create("没有足够的金币，请充值后再购买。", kAlertInfo, this, ALERT_OK, 0),
            2);
        return;
    }
    player.coins -= product->price;
    UpdateItemInfo(kTagCoinBox, player.coins);
    switch (product->tag) {
        case kTagBuyLifeItems:
            player.lifeItems += 2;
            UpdateItemInfo(kTagLifeBox, player.lifeItems);
            break;
        case kTagBuyTimeItems:
            player.timeItems += 2;
            UpdateItemInfo(kTagTimeBox, player.timeItems);
            break;
        case kTagBuyEraserItems:
            player.eraserItems += 2;
            UpdateItemInfo(kTagEraserBox, player.eraserItems);
            break;
        case kTagBuyDoublePoints:
            doublePoints = true;
            break;
        case kTagBuyBundle:
            player.timeItems += 4;
            player.eraserItems += 4;
            player.lifeItems += 2;
            UpdateItemInfo(kTagTimeBox, player.timeItems);
            UpdateItemInfo(kTagEraserBox, player.eraserItems);
            UpdateItemInfo(kTagLifeBox, player.lifeItems);
            break;
        default:  // the 300-coin product takes its price and gives nothing else
            break;
    }
    StoreRecord();
}

void GameScene::menuCallbackBacktoGame(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    eng::Node* panel = button ? button->getParent() : nullptr;
    if (panel && panel->getParent() == this) removeChild(panel);
    SetGameMenuEnabled(true);
}
