// The item boxes and the in-game shop.
#include <functional>

#include "data/PlayerInfo.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemImage.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "ui/AlertLayer.h"
#include "ui/Dimmed.h"
#include "ui/FloatingText.h"
#include "ui/Widgets.h"

using eng::Vec2;
using namespace quiz;

namespace {

// One entry holds what the shop needs to draw and charge for a product; what the buyer receives is
// decided in menuCallbackBuyItem. A new product needs both.
struct Product {
    int tag;
    Vec2 place;  // centre of the buy button from the panel's lower-left corner
    int price;
    bool onSale;
};

// The 幸运星 of the panel picture has nothing to give yet: it is shown, but not sold.
const Product kProducts[] = {
    {GameScene::kTagBuyLifeItems, Vec2(95, 230), 400, true},
    {GameScene::kTagBuyTimeItems, Vec2(210, 230), 200, true},
    {GameScene::kTagBuyEraserItems, Vec2(330, 230), 200, true},
    {GameScene::kTagBuyMystery, Vec2(445, 230), 300, false},
    {GameScene::kTagBuyDoublePoints, Vec2(120, 30), 400, true},
    {GameScene::kTagBuyBundle, Vec2(340, 30), 1000, true},
};

const eng::Color3B& kSpentColour = look::kSpent;
const eng::Color3B& kGainColour = look::kGain;
const char* const kNotOnSaleText = "暂未开售";
// A product's card on the panel picture, from its buy button.
constexpr float kCardAboveButton = 82;
const eng::Size kCardSize(98, 116);
// A changed box grows and shrinks back once, this long each way, when the shop closes.
constexpr float kPulseSeconds = 0.15f;
// Lets a later closing of a panel find and stop a pulse that is still running on the box.
constexpr int kTagBoxPulse = 77;

// Null for a tag that is not in the table; the buyer's callback then does nothing.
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
    const eng::Color3B colour = tag == kTagCoinBox ? look::kWhite : kBrown;
    ShowCount(box, kTagCountLabel, Format("%d", count), 20, colour, ItemCountSlot());
}

void GameScene::menuCallbackShop(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    const int tag = item ? item->getTag() : -1;
    SaveData& player = Player();
    // Spends one of the `count` items of the box's kind (`spend` keeps the count left and
    // applies the item), saves the record and shows the new count on the box; with none
    // left, opens the shop (except in the guide, which hands the items out itself). The
    // counts are fields of the packed record, so they go in and out by value.
    auto useItem = [&](int32_t count, const std::function<void(int32_t left)>& spend) {
        if (count <= 0) {
            if (!InGuide()) OpenShop();
            return;
        }
        spend(count - 1);
        StoreRecord();
        UpdateItemInfo(tag, count - 1);
    };
    switch (tag) {
        case kTagCoinBox:
            return;
        case kTagLifeBox:
            useItem(player.lifeItems, [&](int32_t left) {
                player.lifeItems = left;
                player.lives += 4;
                SetLife(player.lives);
            });
            break;
        case kTagEraserBox:
            // Only while both wrong choices it would clear are still on screen.
            if (wrongChoiceTags[0] >= 0 && wrongChoiceTags[1] >= 0) {
                useItem(player.eraserItems, [&](int32_t left) {
                    player.eraserItems = left;
                    for (int& wrongTag : wrongChoiceTags) {
                        SetDimmed(choiceButton(wrongTag), true);
                        wrongTag = -1;
                    }
                });
            }
            break;
        case kTagTimeBox:
            useItem(player.timeItems, [&](int32_t left) {
                player.timeItems = left;
                timeLeft = kSecondsPerQuestion;
            });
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

// Shared by the shop, gift and statistics panels. The picture is a disabled menu item, so it can
// sit in the menu without being pressed, and it is returned for callers to add their contents and
// measure from.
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
    addChild(menu, kPanelZ, kTagShopMenu);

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
        menu->addChild(buy, 0, product.tag);
        if (!product.onSale) {
            SetDimmed(buy, true);
            // Its card on the panel picture darkens and says so.
            const Vec2 card(product.place.x, product.place.y + kCardAboveButton);
            eng::LayerColor* veil =
                eng::LayerColor::create(look::kVeil, kCardSize.width, kCardSize.height);
            veil->setPosition(card.x - kCardSize.width / 2, card.y - kCardSize.height / 2);
            panel->addChild(veil);
            eng::Label* notice = MakeLabel(kNotOnSaleText, 22, look::kWhite);
            notice->setPosition(card);
            // White on the veiled card reads with a dark edge.
            SetOutline(notice, 2, look::kBlack);
            panel->addChild(notice);
        }
        if (product.tag == kTagBuyDoublePoints && doublePoints) SetDimmed(buy, true);
    }
}

void GameScene::ShowChange(int boxTag, int change) {
    eng::Menu* menu = answerMenu();
    eng::Node* box = menu ? menu->getChildByTag(boxTag) : nullptr;
    if (!box || change == 0) return;
    // The shop panel hides the boxes: the change waits for it to close rather than float
    // over the panel's cards.
    if (PanelOpen()) {
        boxesChanged[boxTag] += change;
        return;
    }
    FloatChange(box, change);
}

void GameScene::FloatChange(eng::Node* box, int change) {
    // From the box's top edge, rising clear of it.
    ShowFloatingText(this, Format(change > 0 ? "+%d" : "%d", change),
                     box->getPosition() + Vec2(0, box->getContentSize().height / 2),
                     change > 0 ? kGainColour : kSpentColour, kPanelZ + 1);
}

void GameScene::menuCallbackBuyItem(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    const Product* product = item ? FindProduct(item->getTag()) : nullptr;
    // Checked here as well as by dimming the button, so a product that is not for sale cannot be
    // charged for.
    if (!product || !product->onSale) return;
    SaveData& player = Player();
    // Exactly the price is enough: 400 coins buy the life items and leave 0. With less, the notice
    // appears and nothing has been changed yet.
    if (player.coins < product->price) {
        AddAlert(
            AlertLayer::create("没有足够的金币，请充值后再购买。", kAlertInfo, this, ALERT_OK, 0),
            2);
        return;
    }
    player.coins -= product->price;
    UpdateItemInfo(kTagCoinBox, player.coins);
    ShowChange(kTagCoinBox, -product->price);
    // Amounts stay 0 unless the product sets them, so double points pass through the additions
    // below without effect.
    int lifeItems = 0, timeItems = 0, eraserItems = 0;
    switch (product->tag) {
        case kTagBuyLifeItems:
            lifeItems = 2;
            break;
        case kTagBuyTimeItems:
            timeItems = 2;
            break;
        case kTagBuyEraserItems:
            eraserItems = 2;
            break;
        case kTagBuyDoublePoints:
            doublePoints = true;
            // Sold once a game: a second tap must not take the price again.
            SetDimmed(dynamic_cast<eng::MenuItem*>(sender), true);
            break;
        // With 1000 coins and 1 time, 0 eraser and 3 life items, the bundle leaves 0 coins and 5,
        // 4 and 5 items.
        case kTagBuyBundle:
            timeItems = 4;
            eraserItems = 4;
            lifeItems = 2;
            break;
        default:
            break;
    }
    // The record is packed: its counts are read and written by value, never bound to.
    player.timeItems += timeItems;
    player.eraserItems += eraserItems;
    player.lifeItems += lifeItems;
    // Built after the additions, so each row holds the new total for the box and the amount for
    // the floating text. Rows with nothing added are skipped and their boxes do not pulse.
    const struct {
        int box;
        int count;
        int added;
    } changes[] = {{kTagTimeBox, player.timeItems, timeItems},
                   {kTagEraserBox, player.eraserItems, eraserItems},
                   {kTagLifeBox, player.lifeItems, lifeItems}};
    for (const auto& change : changes) {
        if (change.added == 0) continue;
        UpdateItemInfo(change.box, change.count);
        ShowChange(change.box, change.added);
    }
    // Stored once at the end, when the coins are taken and the goods are added, so the saved
    // record does not hold one without the other.
    StoreRecord();
}

void GameScene::menuCallbackBacktoGame(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    eng::Node* panel = button ? button->getParent() : nullptr;
    if (panel && panel->getParent() == this) removeChild(panel);
    SetGameMenuEnabled(true);
    // The boxes whose counts the panel hid while it changed them catch the eye once, and
    // what changed floats off them.
    eng::Menu* menu = answerMenu();
    for (auto [tag, change] : boxesChanged) {
        eng::Node* box = menu ? menu->getChildByTag(tag) : nullptr;
        if (!box) continue;
        if (change != 0) FloatChange(box, change);
        box->stopActionByTag(kTagBoxPulse);
        box->setScale(1);
        eng::Action* pulse = eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, 1.25f),
                                                   eng::ScaleTo::create(kPulseSeconds, 1));
        pulse->setTag(kTagBoxPulse);
        box->runAction(pulse);
    }
    boxesChanged.clear();
}
