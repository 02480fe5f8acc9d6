// The item mall (items and stamina for coins) and the coin shop (coins through the host's
// store), with the watch over a store purchase.
#include <string>

#include "bridge/ObjCalls.h"
#include "data/CoinPackages.h"
#include "data/SaveData.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameMainSceneLook.h"
#include "ui/AlertType.h"
#include "ui/FloatingText.h"
#include "ui/Widgets.h"

namespace {

// One offer of the mall: where its button lies, what it costs and how much it adds to each of the
// player's stocks. A zero means the offer does not include that kind.
struct MallItem {
    const char* picture;
    float x, y;  // from the mall picture's lower-left corner
    int price;
    int lifeItems, timeItems, eraserItems, stamina;
};
// Row i belongs to the button tagged kTagFirstMallItem + i, so drawing and buying read the same
// row. The last four numbers are life, time, eraser and stamina: the final row costs 1000 coins
// and adds 2, 4, 4 and 0.
const MallItem kMallItems[GameMainScene::kMallItemCount] = {
    {"Shop_Item_01.png", 150, 190, 400, 2, 0, 0, 0},
    {"Shop_Item_02.png", 370, 190, 200, 0, 2, 0, 0},
    {"Shop_Item_03.png", 590, 190, 200, 0, 0, 2, 0},
    // Bought stamina may go past the cap that recovery stops at.
    {"Shop_Item_07.png", 190, 65, 500, 0, 0, 0, 50},
    {"Shop_Item_06.png", 480, 65, 1000, 2, 4, 4, 0},
};

// What a mall item gives, as a player reads it: "时间+4 橡皮擦+4 生命+2".
std::string GainsText(const MallItem& item) {
    // This order, not that of the struct's fields, is the order in which the gains are read.
    const struct {
        const char* name;
        int added;
    } parts[] = {{"时间", item.timeItems},
                 {"橡皮擦", item.eraserItems},
                 {"生命", item.lifeItems},
                 {"体力", item.stamina}};
    std::string gains;
    for (const auto& part : parts) {
        if (part.added == 0) continue;
        // The space goes before a part and just when something precedes it, so a single gain such
        // as "生命+2" has none at either end.
        if (!gains.empty()) gains += " ";
        gains += part.name + lobby::Format("+%d", part.added);
    }
    return gains;
}

using look::kYellow;
const eng::Color3B& kSpentColour = look::kSpent;
const eng::Color3B& kGainColour = look::kGain;
// The price starts this far below the coin count and rises to just beneath it; floating
// texts lie above the mall.
// The price's start above the info bar's bottom edge: low on the bar, above the panel.
constexpr float kFloatAboveBarBottom = 14;
constexpr int kFloatingTextZ = 3;
// Small enough to lie in the band between a card's price and the row below.
constexpr float kGainTextSize = 22;
const eng::Color3B& kCaptionColour = look::kBlue;
// The last package gets a wider picture and its own offset in LoadShopMenu.
constexpr int kLastPackage = GameMainScene::kPackageCount - 1;
constexpr int kPackagesPerRow = 4;
constexpr float kPackageSpacing = 170;
constexpr float kRowSpacing = 70;

}  // namespace

int GameMainScene::PackageCoins(int index) {
    return CoinPackageCoins(index);
}

std::string GameMainScene::PackageProduct(int index) {
    return CoinPackageProduct(index);
}

// Item positions count from the picture's lower-left corner, so the corner is worked out first.
// With a window 800 wide and a picture 740 wide it lies at x = 30, and the first item at 30 + 150
// = 180.
void GameMainScene::LoadMallMenu() {
    eng::Size win = lobby::WinSize();
    eng::Menu* mall = eng::Menu::create();
    mall->setPosition(eng::Vec2(0, 0));
    addChild(mall, 0, kTagMall);

    eng::MenuItemImage* picture = lobby::CentredPicture("Pannel_04.png");
    mall->addChild(picture);
    const eng::Size& size = picture->getContentSize();
    for (int i = 0; i < kMallItemCount; ++i) {
        const MallItem& item = kMallItems[i];
        eng::MenuItemLabel* button =
            lobby::ZoomButton(item.picture, this, MENU_HANDLER(GameMainScene::menuCallbackBuyItem),
                              eng::Vec2((win.width - size.width) / 2 + item.x,
                                        (win.height - size.height) / 2 + item.y));
        button->setPressedColor(kYellow);
        mall->addChild(button, 0, kTagFirstMallItem + i);
    }
}

// The button's tag gives the row. The price is checked before anything changes: with 450 coins the
// 500-coin stamina is refused and the record stays as it was, while exactly 500 coins buy it and
// leave 0.
void GameMainScene::menuCallbackBuyItem(eng::Ref* sender) {
    int index = static_cast<eng::Node*>(sender)->getTag() - kTagFirstMallItem;
    if (index < 0 || index >= kMallItemCount) return;
    const MallItem& item = kMallItems[index];
    SaveData& player = Player();
    if (player.coins < item.price) {
        AddNotice("没有足够的金币，请充值后再购买。", kAlertNotice, ALERT_OK, 2);
        return;
    }
    player.coins -= item.price;
    player.lifeItems += item.lifeItems;
    player.timeItems += item.timeItems;
    player.eraserItems += item.eraserItems;
    player.stamina += item.stamina;
    // One save after all the changes, so the payment and what it bought are stored together.
    StoreRecord();
    UpdateInfo();
    ShowPurchase(item.price, GainsText(item), static_cast<eng::Node*>(sender));
}

void GameMainScene::ShowPurchase(int price, const std::string& gains, const eng::Node* button) {
    // The price leaves the coin count; what it bought rises from the item.
    eng::Node* bar = mainMenu() ? mainMenu()->getChildByTag(kTagInfoBar) : nullptr;
    if (bar && bar->getChildByTag(kTagCoinsLabel)) {
        // From the coin count's slot on the bar, rising over the bar, clear of the panel.
        const float barLeft = bar->getPositionX() - bar->getContentSize().width / 2;
        const float barBottom = bar->getPositionY() - bar->getContentSize().height / 2;
        const eng::Vec2 at(
            barLeft + bar->getContentSize().width + kCoinSlotLeft + kCoinSlotWidth / 2,
            barBottom + kFloatAboveBarBottom);
        ShowFloatingText(this, lobby::Format("-%d", price), at, kSpentColour, kFloatingTextZ);
    }
    if (gains.empty() || !button) return;
    // What it bought shows on the card's lower edge, below its name and price and above the
    // next row: it fades there instead of rising over the cards above.
    const eng::Size size = button->getContentSize();
    const eng::Vec2 edge = button->convertToWorldSpace(eng::Vec2(size.width / 2, 0));
    ShowFloatingText(this, gains, convertToNodeSpace(edge), kGainColour, kFloatingTextZ,
                     kGainTextSize, 0);
}

void GameMainScene::LoadShopMenu() {
    eng::Size win = lobby::WinSize();
    eng::Menu* shop = eng::Menu::create();
    shop->setPosition(eng::Vec2(0, 0));
    addChild(shop, 1, kTagShop);

    eng::MenuItemImage* picture = lobby::CentredPicture("FD_Pannel2.png");
    eng::Sprite* title = eng::Sprite::create("Tittle_07.png");
    const eng::Size& size = picture->getContentSize();
    title->setPosition(eng::Vec2(size.width / 2, size.height - 27));
    picture->addChild(title);
    shop->addChild(picture);

    float x = static_cast<int>(win.width / 2 - 230);
    float y = static_cast<int>(win.height - 200);
    for (int i = 0; i < kPackageCount; ++i) {
        std::string text = lobby::Format("%d金币", PackageCoins(i));
        eng::MenuItemLabel* button = CreateButton(
            i == kLastPackage ? "Green_Pannel.png" : "Green_Pannel_Short.png", text.c_str(),
            lobby::kFont, kCaptionColour, this, MENU_HANDLER(GameMainScene::menuCallbackBuyCoins));
        if (!button) continue;
        button->setPosition(eng::Vec2(i == kLastPackage ? x + 20 : x, y));
        shop->addChild(button, 0, kTagFirstPackage + i);

        eng::Sprite* coin = eng::Sprite::create("Coins.png");
        const eng::Size& coinSize = coin->getContentSize();
        coin->setPosition(eng::Vec2(20 - coinSize.width / 2, coinSize.height / 2 - 10));
        button->addChild(coin);
        if (auto* caption = dynamic_cast<eng::Label*>(button->getChildByTag(kButtonCaptionTag))) {
            caption->setScale(0.5f);
            // The blue caption on the mint button reads with a dark edge.
            SetOutline(caption, 2, look::kBlack);
        }

        if (i % kPackagesPerRow != kPackagesPerRow - 1) {
            x += kPackageSpacing;
        } else {
            y -= kRowSpacing;
            // The last row holds three and moves right to stay centred.
            x = static_cast<int>(i <= 6 ? win.width / 2 - 230 : win.width / 2 - 160);
        }
    }
}

// Just asks; nothing is bought yet. buyIndex carries the choice through the dialog and the store's
// payment, so it must not change until IAP_Update has finished. A hundred coins cost one yuan, and
// dividing by 100.0 keeps the fraction: 650 coins read 6.50.
void GameMainScene::menuCallbackBuyCoins(eng::Ref* sender) {
    buyIndex = static_cast<eng::Node*>(sender)->getTag() - kTagFirstPackage;
    int coins = PackageCoins(buyIndex);
    AddNotice(lobby::Format("你希望消费%.2f元购买%d金币吗？", coins / 100.0, coins), kAlertBuyCoins,
              ALERT_OK_CANCEL, 10);
}

// The notice has no buttons, so it stays until IAP_Update removes it. Setting isBuying is what
// makes IAP_Update start asking for the payment's state.
void GameMainScene::StartCoinPurchase() {
    AddNotice("购买中", kAlertPurchase, ALERT_NONE, 10);
    ObjCalls::BuyProductIdentifier(PackageProduct(buyIndex).c_str());
    isBuying = true;
}

void GameMainScene::IAP_Update(float) {
    if (!isBuying) return;
    int state = ObjCalls::GetPaymentState();
    if (state == ObjCalls::kPaymentRunning) return;
    // The waiting notice and the result share a tag, so the old one has to go before the new one
    // is added.
    removeChildByTag(kAlertPurchase, true);
    if (state == ObjCalls::kPaymentSucceeded) {
        Player().coins += PackageCoins(buyIndex);
        // Paid coins must survive quitting before the next save.
        StoreRecord();
        UpdateInfo();
        AddNotice("购买成功！", kAlertPurchase, ALERT_OK, 10);
    } else if (state == ObjCalls::kPaymentFailed) {
        AddNotice("购买失败或被取消！", kAlertPurchase, ALERT_OK, 10);
    }
    // Ends the watch for every state but running, so a successful payment is credited once and not
    // again on the next tick.
    isBuying = false;
}
