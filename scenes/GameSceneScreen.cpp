// The play screen: its panels, the answer menu with its buttons and boxes, and the updates
// of the timer, score, level, lives and sun marks.
#include "data/PlayerInfo.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "ui/TextFit.h"
#include "ui/Widgets.h"

using eng::Vec2;
using namespace quiz;

namespace {

// Columns left to right, rows bottom to top: button 2000 + 4 × column + row.
const float kChoiceColumns[4] = {120, 260, 400, 540};
// The index pair gives both the place and the tag: column 2, row 3 is the button at (400, 320),
// and with a first tag of 2000 its tag is 2000 + 8 + 3 = 2011.
const float kChoiceRows[4] = {110, 180, 250, 320};
// Space kept between the question text and the shop button.
constexpr float kQuestionTextGap = 8;

}  // namespace

// Builds the whole screen in one pass, and the order matters. The sun board must be in the layer
// before BuildSunMarks looks it up, the question panel and shop button must be placed before
// questionRoom is measured, and the Set calls come last because they find their panels by tag.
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
    // The anchor is on the left edge, so when SetTime changes the horizontal scale the bar
    // shortens from its right end while the left end stays put.
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(10, 14);
    // 0.92 is the scale of a full bar. SetTime multiplies by the same factor, so the two must
    // change together.
    bar->setScaleX(0.92f);
    timerPanel->addChild(bar, 0, kTagTimerBar);

    eng::Sprite* livesMark = eng::Sprite::create("Mark_Life.png");
    livesMark->setPosition(400, win.height - 90);
    addChild(livesMark, 0, kTagLivesMark);

    eng::Sprite* namePanel = eng::Sprite::create("Acc_Pannel.png");
    namePanel->setAnchorPoint(Vec2(1, 0.5f));
    namePanel->setPosition(win.width - 100, win.height - 95);
    addChild(namePanel, 0, kTagNamePanel);
    eng::Label* name = MakeLabel(player.name, 30, kBlue);
    const eng::Size panelSize = namePanel->getContentSize();
    // With the width limit of the next step this leaves margins of 25 on the left and 65 on the
    // right. A panel 250 wide puts the centre at 105 and limits the name to 160, so it spans 25 to
    // 185.
    name->setPosition(panelSize.width / 2 - 20, panelSize.height / 2);
    // A long name shrinks to stay inside the panel, clear of its star.
    ShrinkToFit(name, panelSize.width - 90);
    SetOutline(name, 2, look::kBlack);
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
    best->setDisabledColor(look::kWhite);
    best->setPressedColor(look::kGrey);
    best->setAnchorPoint(Vec2(0.5f, 1));
    const eng::Size bestSize = best->getContentSize();
    // The anchor is top centre, so half the width is taken off to keep a margin of 10 at the
    // right. In a window 800 wide, a button 120 wide gets its centre at 730 and its right edge at
    // 790.
    best->setPosition(win.width - 10 - bestSize.width / 2, win.height - 10);
    ShowCount(best, kTagCountLabel, Format("%d", player.highScore), 30, kBrown, BestScoreSlot());
    menu->addChild(best, 0, kTagBestScore);

    eng::MenuItemImage* shop =
        ImageButton("Button_Shop.png", this, MENU_HANDLER(GameScene::menuCallbackShop),
                    Vec2(440, win.height - 44));
    menu->addChild(shop);
    // Width left for the question text, from its left edge inside the panel to the gap before the
    // shop button. The button's box is in menu coordinates and the panel's in layer coordinates;
    // they can be subtracted because the menu sits at (0, 0).
    questionRoom = shop->boundingBox().getMinX() - kQuestionTextGap -
                   (questionPanel->boundingBox().getMinX() + kQuestionTextX);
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
    // All four boxes share the shop handler. The tag is what tells them apart when UpdateItemInfo
    // writes a count.
    for (const auto& box : boxes) {
        menu->addChild(ImageButton(box.picture, this, MENU_HANDLER(GameScene::menuCallbackShop),
                                   Vec2(box.x, 40)),
                       0, box.tag);
    }
    menu->addChild(ImageButton("Button_qiandao.png", this,
                               MENU_HANDLER(GameScene::menuCallbackRank),
                               Vec2(35, win.height - 150)));

    // The sixteen buttons share one handler, so the tag identifies the pressed one. Tags climb a
    // column before moving right: offsets 0 to 3 are the first column, 4 is the bottom of the
    // second.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            menu->addChild(
                ImageButton("Mark_Cloud.png", this, MENU_HANDLER(GameScene::menuCallbackAnswer),
                            Vec2(kChoiceColumns[column], kChoiceRows[row])),
                0, kTagFirstChoice + 4 * column + row);
        }
    }

    // Level and score come from the scene's own fields, while lives and item counts come from the
    // player's saved data.
    SetLevel(levelIndex);
    SetScore(score);
    SetLife(player.lives);
    UpdateItemInfo(kTagCoinBox, player.coins);
    UpdateItemInfo(kTagLifeBox, player.lifeItems);
    UpdateItemInfo(kTagEraserBox, player.eraserItems);
    UpdateItemInfo(kTagTimeBox, player.timeItems);
}

// Can be called again to reset the board: each mark is removed by tag before its unlit replacement
// is added, and lit marks carry the same tags as unlit ones.
void GameScene::BuildSunMarks() {
    eng::Node* board = getChildByTag(kTagSunBoard);
    if (!board) return;
    const int c = static_cast<int>(board->getContentSize().width / 3);
    const int d = static_cast<int>(board->getContentSize().height / 6);
    for (int k = 1; k <= kQuestionsPerLevel; ++k) {
        board->removeChildByTag(k);
        eng::Sprite* mark = eng::Sprite::create("Mark_Sun_Back.png");
        // Odd marks go left and even ones right, filling rows from the top. Mark 1 is at (c, 5d),
        // mark 2 at (2c, 5d), mark 3 at (c, 4d) and mark 10 at (2c, d); an eleventh would lie on
        // the board's lower edge.
        mark->setPosition(static_cast<float>(k % 2 ? c : 2 * c),
                          static_cast<float>((6 - (k + 1) / 2) * d));
        board->addChild(mark, 0, k);
    }
}

void GameScene::SetTime(int t) {
    eng::Node* panel = getChildByTag(kTagTimerPanel);
    eng::Node* bar = panel ? panel->getChildByTag(kTagTimerBar) : nullptr;
    if (!bar) return;
    // The float factor comes first, so the division keeps its fraction. With 20 seconds a
    // question, t = 5 gives 5 × 0.92 / 20 = 0.23, a quarter of the full bar.
    bar->setScaleX(t * 0.92f / kSecondsPerQuestion);
    // The number is a child of the panel and only takes its position from the bar, so the bar's
    // scaling does not squeeze the digits.
    ShowLabel(panel, kTagTimerNumber, Format("%d", t), 18, kBrown,
              Vec2(bar->getPositionX() + 224, bar->getPositionY()));
}

void GameScene::SetScore(int s) {
    ShowCount(getChildByTag(kTagQuestionPanel), kTagScoreLabel, Format("%d", s), 30, kBrown,
              ScoreSlot());
}

// Takes the zero-based level index and shows it counted from one, so index 0 reads as 1.
void GameScene::SetLevel(int i) {
    SetOutline(ShowLabel(getChildByTag(kTagQuestionPanel), kTagLevelLabel, Format("%d", i + 1), 50,
                         kBlue, Vec2(54, 54)),
               2, look::kBlack);
}

void GameScene::SetLife(int n) {
    eng::Node* mark = getChildByTag(kTagLivesMark);
    if (!mark) return;
    ShowCount(mark, kTagLivesLabel, Format("%d", n), 30, kBrown, LivesSlot());
}

void GameScene::SetSunOn(int q) {
    (void)q;  // the mark follows questionIndex, as the board's rule has it
    eng::Node* board = getChildByTag(kTagSunBoard);
    // Must run while questionIndex still points at the question being marked: index 0 lights tag
    // 1.
    const int tag = questionIndex + 1;
    eng::Node* old = board ? board->getChildByTag(tag) : nullptr;
    if (!old) return;
    eng::Sprite* lit = eng::Sprite::create("Mark_Sun.png");
    // The position is copied before the old mark is removed, since removal may destroy it. The new
    // mark takes over the tag, so a repeated call just replaces it again.
    lit->setPosition(old->getPosition());
    board->removeChild(old);
    board->addChild(lit, 0, tag);
}
