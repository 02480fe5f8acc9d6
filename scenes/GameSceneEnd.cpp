// The end of a game: the totals, the new best score, the ranking and the statistics panel.
#include <algorithm>
#include <cstring>

#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/WordStudy.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemImage.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "net/RankCalls.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "scenes/RankViewSource.h"
#include "scenes/SceneFactory.h"
#include "ui/TableViewPro.h"
#include "ui/TextFit.h"
#include "ui/Widgets.h"

using eng::Vec2;
using namespace quiz;

namespace {

// In UTF-8 the fixed text takes 57 bytes and four ints at most 11 characters each, 101 in all, so
// the buffer cannot cut the text short.
std::string Totals(int score, int levels, int right, int wrong) {
    char text[256];
    std::snprintf(text, sizeof text, "总得分：%d\n过关数：%d\n答对题数：%d\n答错题数：%d", score,
                  levels, right, wrong);
    return text;
}

eng::Label* BrownNumber(int value, const Vec2& position) {
    eng::Label* label = MakeLabel(Format("%d", value), 30, kBrown);
    label->setPosition(position);
    return label;
}

}  // namespace

// Shows the end screen and settles the game's record. `lost` chooses only the background picture;
// totals, reviews and the best score are handled alike for a lost and a cleared game.
void GameScene::LoadEndMenu(bool lost) {
    const eng::Size win = WinSize();
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 0, kTagEndMenu);

    eng::MenuItemImage* background = DisabledPicture(lost ? "lost.png" : "BG3.png");
    FillWindow(background);
    menu->addChild(background);
    LoadEndTotals(background);

    menu->addChild(ImageButton("Button_next.png", this,
                               MENU_HANDLER(GameScene::menuCallbackBacktoMain),
                               Vec2(win.width - 80, 40)));

    // The game's reviews go to the service now that the game is over.
    if (bookGame) WordStudy::share()->FlushCards();
    SaveData& player = Player();
    // A score equal to the old best changes nothing: no store, no upload. Both fields are set
    // before StoreRecord() so that the stored record already holds them.
    if (score > player.highScore) {
        // Reaching levelIndex 2 with a stored level of 2 gives max(2, 3) = 3; a higher stored
        // level is never lowered. A mistake game can set a new best score but leaves the level
        // alone. The casts give std::max two arguments of one type.
        if (!mistakeGame) player.level = std::max(int32_t{player.level}, int32_t{levelIndex + 1});
        player.highScore = score;
        StoreRecord();
        SubmitScore(score);
    }
}

// Adds the totals, and in a book game the line of word counts, as children of the background, so
// they go when the end menu is removed. Returns the totals label.
eng::Node* GameScene::LoadEndTotals(eng::Node* background) {
    const eng::Size win = WinSize();
    eng::Label* totals =
        eng::Label::create(Totals(score, levelIndex, rightCount, wrongCount), kFont, 40,
                           eng::Size(win.width - 400, 0), eng::TextHAlignment::LEFT);
    const eng::Size size = totals->getContentSize();
    // The outline is a separate picture centred on the label and drawn behind it by its z of -1.
    // Without one the text still shows, only unoutlined.
    if (eng::RenderTexture* outline = CreateStroke(totals, 2, look::kBlack)) {
        outline->setPosition(size.width / 2, size.height / 2);
        totals->addChild(outline, -1);
    }
    totals->setPosition(win.width / 2, win.height / 2);
    background->addChild(totals);
    // A book game adds one line: its new and reviewed words, and the book's mastered words.
    if (bookGame) {
        eng::Label* words = eng::Label::create(BookResultLine(), kFont, 30);
        ShrinkToFit(words, win.width - 200);
        const eng::Size wordsSize = words->getContentSize();
        // As a child of the label, the outline follows any scale that ShrinkToFit gave it.
        if (eng::RenderTexture* outline = CreateStroke(words, 2, look::kBlack)) {
            outline->setPosition(wordsSize.width / 2, wordsSize.height / 2);
            words->addChild(outline, -1);
        }
        // The line's centre lies 28 below the totals' lower edge: with totals 200 high in a window
        // 640 high, y is 320 - 100 - 28 = 192.
        words->setPosition(win.width / 2, win.height / 2 - size.height / 2 - 28);
        background->addChild(words, 0, kTagBookResultLine);
    }
    return totals;
}

// Moves from the end screen to the results, despite its name. With the answer menu removed,
// answerMenu() returns null from here on.
void GameScene::menuCallbackBacktoMain(eng::Ref* sender) {
    (void)sender;
    removeChildByTag(kTagAnswerMenu);
    removeChildByTag(kTagEndMenu);
    LoadResultMenu();
}

// Fetches the ranking, finds the player's place in it, then builds the results: the player's own
// row on the bar, three buttons and the scrolling table. The fetch has to come first because the
// own row shows the place. A new best score was already submitted by LoadEndMenu.
void GameScene::LoadResultMenu() {
    const eng::Size win = WinSize();
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 1, kTagResultMenu);

    // Emptied before the fetch so that the places counted below do not include rows of an earlier
    // one.
    ClearRankingList();
    GetRank(RankingList());
    const SaveData& player = Player();
    const std::deque<SaveData*>& ranking = RankingList();
    // This value, 51, means absent; it stays when the ranking is empty or has no row for the
    // player.
    rankPlace = kRankRows + 1;
    for (size_t i = 0; i < ranking.size(); ++i) {
        // The player's name is compared with each row's login, over at most the size of the name
        // field. The first match wins.
        if (std::strncmp(ranking[i]->login, player.name, sizeof player.name) == 0) {
            rankPlace = static_cast<int>(i);
            break;
        }
    }

    eng::MenuItemImage* background = DisabledPicture("result_bg.png");
    FillWindow(background);
    menu->addChild(background);

    eng::MenuItemImage* panel = DisabledPicture("Pannel_03.png");
    panel->setPosition(win.width / 2, win.height / 2 + 25);
    menu->addChild(panel);
    const eng::Size panelSize = panel->getContentSize();
    eng::Sprite* bar = eng::Sprite::create("Ranking_Bar.png");
    bar->setPosition(panelSize.width / 2, panelSize.height - 150);
    panel->addChild(bar);
    const float rowY = bar->getContentSize().height / 2;
    // The place is 0-based, so index 0 shows as "1", while the absent value 51 shows as "超出50".
    const std::string place =
        rankPlace > kRankRows ? std::string("超出50") : Format("%d", rankPlace + 1);
    const struct {
        std::string text;
        float x;
    } ownRow[] = {{place, 90}, {player.name, 300}, {Format("%d", score), 540}};
    // The third cell is the score of the game just played, which may be below the player's best.
    for (const auto& cell : ownRow) {
        eng::Label* label = MakeLabel(cell.text, 30, kBrown);
        label->setPosition(cell.x, rowY);
        bar->addChild(label);
    }

    menu->addChild(ImageButton("Button_End_Game.png", this,
                               MENU_HANDLER(GameScene::menuCallbackEndgame), Vec2(180, 30)));
    menu->addChild(ImageButton("Button_Replay.png", this,
                               MENU_HANDLER(GameScene::menuCallbackReplay),
                               Vec2(win.width - 180, 30)));
    menu->addChild(ImageButton("Button_PC_Info.png", this,
                               MENU_HANDLER(GameScene::menuCallbackInfo),
                               Vec2(win.width / 2 + 290, win.height - 165)));

    // The table is handed a plain pointer, so the scene keeps the source in a member; a local one
    // would be gone when this method returns.
    rankSource = std::make_unique<RankViewSource>();
    TableViewPro* table = TableViewPro::create(rankSource.get(), eng::Size(700, 190));
    table->setDirection(eng::ScrollViewDirection::VERTICAL);
    table->setVerticalFillOrder(eng::TableViewVerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    table->setTag(kTagRankTable);
    table->reloadData();
    // Centred across the window, with its middle 65 below the window's: at 960 by 640 the lower
    // left corner is (130, 160).
    table->setPosition((win.width - 700) / 2, (win.height - 190) / 2 - 65);
    // Menu and holder both sit at (0, 0), so the table's position reads as window coordinates. The
    // holder and the table carry the same tag: look up the holder in the menu first, then the
    // table in the holder.
    eng::MenuItem* holder = eng::MenuItem::create();
    holder->setEnabled(false);
    holder->setPosition(0, 0);
    holder->addChild(table, 0, kTagRankTable);
    menu->addChild(holder, 0, kTagRankTable);
}

void GameScene::menuCallbackEndgame(eng::Ref* sender) {
    (void)sender;
    eng::Director::getInstance()->replaceScene(CreateLobbyScene());
}

void GameScene::menuCallbackReplay(eng::Ref* sender) {
    (void)sender;
    // Nothing is reset here: the new scene has a new layer, whose score, counts and level start
    // afresh.
    eng::Director::getInstance()->replaceScene(GameScene::scene());
}

void GameScene::menuCallbackInfo(eng::Ref* sender) {
    (void)sender;
    // The results stay visible underneath but must not take taps while the statistics are open;
    // menuCallbackCloseInfo enables them again.
    if (auto* results = getChildByTagAs<eng::Menu>(kTagResultMenu)) results->setEnabled(false);
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 3, kTagInfoMenu);

    eng::MenuItem* panel = AddPanel(menu, "Pannel_02.png");
    const SaveData& player = Player();
    eng::Sprite* head =
        eng::Sprite::create(player.avatar ? "Head_Boy_Big.png" : "Head_Girl_Big.png");
    head->setPosition(78, 195);
    head->setScale(0.9f);
    panel->addChild(head);
    // The numbers are children of the panel picture, so these positions are measured on the
    // picture, not in the window.
    panel->addChild(BrownNumber(score, Vec2(320, 175)));
    panel->addChild(BrownNumber(levelIndex, Vec2(550, 175)));
    panel->addChild(BrownNumber(rightCount, Vec2(330, 85)));
    panel->addChild(BrownNumber(wrongCount, Vec2(560, 85)));

    // The close button is added to the menu, not to the disabled panel, so its place is worked out
    // from the panel's centre.
    const Vec2 centre = panel->getPosition();
    menu->addChild(ImageButton("Button_Close.png", this,
                               MENU_HANDLER(GameScene::menuCallbackCloseInfo),
                               Vec2(centre.x + 330, centre.y + 120)));
}

// Undoes menuCallbackInfo: without enabling the results again, their buttons would stay dead after
// the statistics close.
void GameScene::menuCallbackCloseInfo(eng::Ref* sender) {
    (void)sender;
    if (auto* results = getChildByTagAs<eng::Menu>(kTagResultMenu)) results->setEnabled(true);
    removeChildByTag(kTagInfoMenu);
}
