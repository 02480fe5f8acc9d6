/*
 * Assembles the list of pictures the generator makes: a file name, a size in pixels and a function
 * that paints it. Pictures builds the list once through Build, whose helpers append one group each
 * by way of Add; nothing is painted then, only closures are stored. A closure paints later, when
 * it is given a canvas, so it copies what it needs from its surroundings, and it works from the
 * back layer to the front. Coordinates are pixels that agree with the declared size and, in
 * places, with positions the game uses, so neither can change alone.
 */
#include "tools/assetgen/PictureTable.h"

#include <cstdio>

#include "tools/assetgen/Cards.h"
#include "tools/assetgen/Cartoon.h"
#include "tools/assetgen/Heads.h"
#include "tools/assetgen/Items.h"
#include "tools/assetgen/Marks.h"
#include "tools/assetgen/Scenery.h"
#include "tools/assetgen/Widgets.h"

namespace assetgen {
namespace {

// The game's own palette.
const Rgba kOrange = Hex(0xff9a2e);
const Rgba kGreen = Hex(0x52c234);
const Rgba kBlue = Hex(0x33a4f0);
const Rgba kRed = Hex(0xf0524a);
const Rgba kPale = Hex(0xfff3c8);
const Rgba kMint = Hex(0xd8f6c8);
const Rgba kSkyBlue = Hex(0x48b5ee);

using Draw = std::function<void(Canvas&)>;

// Appends without looking at what is there, so a name must be used only once. Many closures have w
// and h worked into their coordinates as plain numbers: a new size means going through the drawing
// code too.
void Add(std::vector<Picture>& t, const std::string& name, int w, int h, Draw draw) {
    t.push_back({name, w, h, std::move(draw)});
}

Draw Button(Rgba colour, const std::string& caption, int size = 0) {
    return [=](Canvas& c) { DrawButton(c, colour, caption, size); };
}

Draw Sky(SkyLook look) {
    return [=](Canvas& c) { DrawSky(c, look); };
}

// Turns a plain drawing function into the Icon that MallCard expects by binding the canvas. The
// inner closure may hold c by reference because it is made and handed over within one painting
// call; name, price and icon are copied because they must outlast this function.
Draw Mall(const std::string& name, const std::string& price, IconDraw icon) {
    return [=](Canvas& c) {
        MallCard(c, name, price, [&c, icon](float x, float y, float s) { icon(c, x, y, s); });
    };
}

// Names and prices are painted text, and four of these offers appear again on the cards of
// Shop_Pannel.png, so a price changes in both places. The list does not follow the numbers in the
// file names: 07 stands before 06.
void Mallcards(std::vector<Picture>& t) {
    Add(t, "Shop_Item_01.png", 190, 110, Mall("生命 x2", "400", DrawWaterBottle));
    Add(t, "Shop_Item_02.png", 190, 110, Mall("时间 x2", "200", DrawClock));
    Add(t, "Shop_Item_03.png", 190, 110, Mall("橡皮擦 x2", "200", DrawEraser));
    Add(t, "Shop_Item_07.png", 190, 110, Mall("体力 +50", "500", DrawBolt));
    Add(t, "Shop_Item_06.png", 260, 110, Mall("超值礼包", "1000", DrawGiftBox));
}

// Each sky fills 854 x 480. SkyLook is filled by position and values left out at the end take
// their defaults, so a new field belongs at its end; one put in the middle would shift the numbers
// here.
void Backgrounds(std::vector<Picture>& t) {
    Add(t, "BG.png", 854, 480, Sky({Hex(0x4fb4f0), Hex(0xc8ecff), 6, 3, true, true}));
    Add(t, "BG2.png", 854, 480,
        Sky({Hex(0x6cc4f4), Hex(0xdff4ff), 5, 11, false, false, false, 0.35f}));
    Add(t, "BG3.png", 854, 480,
        Sky({Hex(0x2a7fc8), Hex(0x73c0ee), 5, 5, false, false, false, 0.35f}));
    Add(t, "Big_BG.png", 854, 480, Sky({Hex(0x58bbf2), Hex(0xd0eeff), 7, 21, false, true}));
    Add(t, "result_bg.png", 854, 480,
        Sky({Hex(0x3da8ee), Hex(0xfff0c0), 4, 31, false, false, true, 0.7f}));
    Add(t, "lost.png", 854, 480, [](Canvas& c) {
        DrawSky(c, {Hex(0x4a4f7a), Hex(0x9a93b8), 5, 41, false, false, false, 0.3f});
        // A little rain cloud in the corner: the game is over, not the fun.
        DrawCloud(c, 640, 40, 170, 80, Hex(0xb8bccb), 3);
        for (int i = 0; i < 6; ++i)
            c.Fill(Capsule({668.0f + i * 22, 136}, {662.0f + i * 22, 152}, 2.5f),
                   Hex(0x9fd4ff, 0.9f));
    });
}

void TitleAndDialogs(std::vector<Picture>& t) {
    Add(t, "Logo.png", 440, 170, [](Canvas& c) { DrawLogo(c, "单词大冒险", "Tesvorika"); });
    // The large title button carries a caption set by the game.
    Add(t, "Button_01.png", 300, 90, Button(kPale, ""));
    // One closure serves both directions, mirrored about the middle: at width 70 the left arrow
    // runs from tip 6 to back 60, the right one from tip 64 to back 10. The back stops 12 px above
    // the lower edge but starts 8 px below the upper one, which leaves room for the 3 px shadow.
    auto arrow = [](bool left) {
        return [left](Canvas& c) {
            float w = float(c.width()), h = float(c.height());
            float tip = left ? 6 : w - 6, back = left ? w - 10 : 10;
            Shape a = Polygon({{tip, h / 2}, {back, 8}, {back, h - 12}});
            Toon(c, Inflate(a, -2), {kOrange, 3, 3, true, 0.45f});
        };
    };
    Add(t, "Arrow_Left.png", 70, 80, arrow(true));
    Add(t, "Arrow_Right.png", 70, 80, arrow(false));
    Add(t, "Button_Back.png", 130, 60, Button(kOrange, "返回"));
    Add(t, "Button_next.png", 130, 60, Button(kGreen, "下一步"));
    Add(t, "Button_OK.png", 120, 52, Button(kGreen, "确定"));
    Add(t, "Button_Cancel.png", 120, 52, Button(kRed, "取消"));
    Add(t, "Button_Send.png", 120, 52, Button(kBlue, "发送"));
    Add(t, "Button_Repley.png", 120, 52, Button(kBlue, "回复"));
    // The notices' and questions' texts are the light blue of every dialog: a deep field
    // under them reads at 6:1.
    Add(t, "Notice_Box.png", 440, 260, [](Canvas& c) {
        DrawPanel(c, 0, 0, 440, 260, PanelStyle::Night);
        DrawStar(c, 30, 28, 26, Hex(0xffd21f));
        DrawStar(c, 410, 28, 26, Hex(0xffd21f));
    });
    Add(t, "Message_Box_01.png", 440, 260, [](Canvas& c) {
        DrawPanel(c, 0, 0, 440, 260, PanelStyle::Sky);
        c.Fill(RoundRect(24, 10, 392, 32, 16), Hex(0x48b5ee, 0.25f));
    });
    Add(t, "FD_Confirm_Box.png", 360, 200,
        [](Canvas& c) { DrawPanel(c, 0, 0, 360, 200, PanelStyle::Night); });
    // Nine-slice field behind edit boxes; their text is white or grey, so the field is dark.
    // The word books' small blue detail lines lie on it too.
    Add(t, "Message_Box01.png", 40, 40, [](Canvas& c) {
        // The corners take 1 + 10 = 11 px on each side, leaving 11 to 29 straight. The nine-slice
        // cuts must fall inside that stretch, or the curves would be stretched with the middle.
        Shape f = RoundRect(1, 1, 38, 38, 10);
        // Dark enough for the grey hint, the white typed text and thin blue strokes to read.
        c.Fill(f, VerticalGradient(Hex(0x061628), 0, Hex(0x0a2038), 40));
        c.Stroke(Inflate(f, -1), 2, Hex(0x9fd4ff));
    });
    Add(t, "Select_Head.png", 100, 156,
        [](Canvas& c) { DrawPanel(c, 0, 0, 100, 156, PanelStyle::Sky); });
    Add(t, "Head_Boy_Big.png", 80, 80, [](Canvas& c) { DrawHead(c, 40, 40, 80, true); });
    Add(t, "Head_Girl_Big.png", 80, 80, [](Canvas& c) { DrawHead(c, 40, 40, 80, false); });
    Add(t, "Head_Unknown_Big.png", 80, 80, [](Canvas& c) { DrawUnknownHead(c, 40, 40, 80); });
    // The ring circles what the guide points at; the hand stays outside it, its fingertip on
    // the ring's right edge, so it covers no count or word inside, and it reaches no lower
    // than the bottom row of item boxes leaves room for.
    Add(t, "Cursor.png", 140, 140, [](Canvas& c) {
        c.Stroke(Circle(70, 70, 36), 5, Hex(0xffd21f, 0.95f));
        c.Stroke(Circle(70, 70, 36), 1.5f, Hex(0xffffff));
        // With s 50 the finger's axis ends at 125 - 15 = 110 and 95 - 19 = 76, next to the ring's
        // outer edge at x 108.5; the palm goes down to 95 + 19 = 114. Moving or resizing the hand
        // shifts both.
        DrawHand(c, 125, 95, 50);
    });
    // The guide's glow lies over the texts it points at: faint enough to leave them readable.
    Add(t, "focus_point.png", 48, 48, [](Canvas& c) {
        // The gradient falls to alpha 0 at radius 24, the edge of the circle and of the picture,
        // so the glow has no visible rim.
        c.Fill(Circle(24, 24, 24),
               RadialGradient(Hex(0xfffbe0, 0.12f), Hex(0xfff2a0, 0.0f), 24, 24, 24));
    });
    Add(t, "connecting.png", 80, 80, [](Canvas& c) { DrawSpinner(c, 40, 40, 80); });
    Add(t, "Ready.png", 300, 110, [](Canvas& c) {
        DrawCloud(c, 10, 4, 280, 100, Hex(0xd6ecff), 3);
        Caption(c, "Ready", 150, 64, 58, Hex(0xb85a00), 0, Hex(0xffa020));
    });
    Add(t, "GO.png", 220, 120, [](Canvas& c) {
        DrawStar(c, 110, 60, 118, Hex(0xffd21f));
        Caption(c, "GO!", 112, 66, 56, Hex(0x2a7a1a), 0, Hex(0x6ad84a));
    });
    // Both verdicts share one layout, cloud behind, mark at the left and caption at the right;
    // only the tints, the mark and the words depend on right, which is copied into the closure.
    auto verdict = [](bool right) {
        return [right](Canvas& c) {
            DrawCloud(c, 6, 6, 268, 136, right ? Hex(0xd8f6c8) : Hex(0xffd8d4), 3);
            if (right)
                DrawTick(c, 70, 86, 80, kGreen);
            else
                DrawCross(c, 70, 86, 76, kRed);
            Caption(c, right ? "答对了！" : "答错了！", 182, 92, 36,
                    right ? Hex(0x2a7a1a) : Hex(0x9a2020));
        };
    };
    Add(t, "Ans_Right.png", 280, 150, verdict(true));
    Add(t, "Ans_Wrong.png", 280, 150, verdict(false));
}

void Lobby(std::vector<Picture>& t) {
    Add(t, "Button_Exit.png", 76, 76, [](Canvas& c) {
        RoundButton(c, kRed);
        Caption(c, "退出", 38, 36, 22, Hex(0x7a1a14));
    });
    Add(t, "Button_snd_on.png", 70, 70, [](Canvas& c) {
        RoundButton(c, kBlue);
        DrawSpeaker(c, 38, 34, 44, Hex(0xffffff));
    });
    Add(t, "Button_snd_off.png", 70, 70, [](Canvas& c) {
        RoundButton(c, Hex(0x8e98a8));
        // The speaker stands 8 px further left than in the on picture to make room for the cross,
        // which is painted last and lies over its waves.
        DrawSpeaker(c, 30, 34, 44, Hex(0xffffff));
        DrawCross(c, 50, 34, 22, kRed);
    });
    // The 发音 switch beside the music switch: the same round button, captioned.
    Add(t, "Button_speech_on.png", 70, 70, [](Canvas& c) {
        RoundButton(c, kGreen);
        Caption(c, "发音", 35, 33, 22, Hex(0x1f6b12));
    });
    Add(t, "Button_speech_off.png", 70, 70, [](Canvas& c) {
        RoundButton(c, Hex(0x8e98a8));
        Caption(c, "发音", 35, 33, 22, Hex(0x4a5260));
        DrawCross(c, 52, 50, 22, kRed);
    });
    const char* tabs[] = {"关卡", "好友", "助威", "商城", "充值"};
    // The bound must match the number of tabs. File numbers start at 1, so index 0 gives
    // OFF_Button_01.png and ON_Button_01.png; the literal 0 in the format suits single digits
    // only. The ON picture is orange with a slightly larger caption, 30 against 28.
    for (int i = 0; i < 5; ++i) {
        char off[32], on[32];
        std::snprintf(off, sizeof off, "OFF_Button_0%d.png", i + 1);
        std::snprintf(on, sizeof on, "ON_Button_0%d.png", i + 1);
        Add(t, off, 130, 64, Button(Hex(0x9fd4f6), tabs[i], 28));
        Add(t, on, 130, 64, Button(kOrange, tabs[i], 30));
    }
    Add(t, "PC_Info_Bar.png", 300, 60, [](Canvas& c) {
        // Radius 25 is half the height, which makes the ends half circles. The shadow, 3 px lower
        // with a blur of 2, ends near 4 + 50 + 3 + 2 = 59 and so fits into the 60 px.
        Shape bar = RoundRect(2, 4, 296, 50, 25);
        c.Soft(Offset(bar, 0, 3), 2, Hex(0x000000, 0.25f));
        c.Fill(bar, VerticalGradient(Hex(0xfffaea), 4, Hex(0xffe3a8), 54));
        c.Stroke(Inflate(bar, -1.5f), 3, Hex(0xe38b2c));
    });
    Add(t, "ActionCount.png", 40, 40, [](Canvas& c) {
        Toon(c, Circle(20, 19, 17), {Hex(0x3f8fe0), 2, 2, true, 0.45f});
        DrawBolt(c, 20, 19, 26);
    });
    Add(t, "Coins.png", 48, 48, [](Canvas& c) { DrawCoin(c, 24, 24, 46); });
    // Six positions as x, y on the 720 x 300 map. The capture copies the whole array, as the local
    // one is gone when the map is painted, and the 6 passed along has to follow the number of
    // rows.
    const float missions[6][2] = {{74, 74},   {174, 118}, {264, 252},
                                  {378, 118}, {558, 41},  {654, 212}};
    Add(t, "Mission_Map.png", 720, 300, [missions](Canvas& c) { DrawMissionMap(c, missions, 6); });
    Add(t, "Mission_Star.png", 64, 64, [](Canvas& c) { DrawStar(c, 32, 32, 62, Hex(0xffc21f)); });
    for (int i = 1; i <= 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Mission_%d.png", i);
        std::string digit = std::to_string(i);
        Add(t, name, 30, 30, [digit](Canvas& c) { Caption(c, digit, 15, 16, 24, Hex(0x9a4a00)); });
    }
}

void Friends(std::vector<Picture>& t) {
    Add(t, "FD_Pannel2.png", 760, 290,
        [](Canvas& c) { DrawPanel(c, 0, 0, 760, 290, PanelStyle::Cream); });
    auto title = [](const std::string& text) {
        return [text](Canvas& c) { DrawPlate(c, 75, 23, 148, 44, kOrange, text, 22); };
    };
    Add(t, "Tittle_01.png", 150, 46, title("好友列表"));
    Add(t, "Tittle_06.png", 150, 46, title("好友助威"));
    Add(t, "Tittle_07.png", 150, 46, title("金币商店"));
    Add(t, "Sreach_Bar.png", 620, 72, [](Canvas& c) { DrawSlot(c, 2, 4, 616, 64, Hex(0xf5c77e)); });
    Add(t, "Sreach_Button.png", 90, 44, Button(kBlue, "搜索", 20));
    Add(t, "FD_Box.png", 340, 84, [](Canvas& c) {
        Shape card = RoundRect(1, 1, 338, 80, 40);
        c.Soft(Offset(card, 0, 2), 2, Hex(0x000000, 0.2f));
        c.Fill(card, VerticalGradient(Hex(0xffffff), 0, Hex(0xe7f5ff), 82));
        c.Stroke(Inflate(card, -1), 2.5f, Hex(0x8fcaf5));
        c.Fill(Circle(42, 42, 38), Hex(0xcdeaff));
    });
    Add(t, "Heart_Red.png", 30, 28, [](Canvas& c) { DrawHeart(c, 15, 15, 28, true); });
    Add(t, "Heart_Dark.png", 30, 28, [](Canvas& c) { DrawHeart(c, 15, 15, 28, false); });
    Add(t, "Button_Leave_Message.png", 100, 44, Button(kBlue, "留言", 20));
    Add(t, "Button_Team.png", 100, 44, Button(Hex(0xff6f9a), "助威", 20));
}

void Shops(std::vector<Picture>& t) {
    Add(t, "Pannel_04.png", 740, 300, [](Canvas& c) {
        DrawPanel(c, 0, 0, 740, 300, PanelStyle::Cream);
        DrawPlate(c, 370, 30, 200, 44, kOrange, "道具商城", 24);
    });
    Mallcards(t);
    // The coin packages carry their amount as a caption set by the game.
    Add(t, "Green_Pannel_Short.png", 140, 56, Button(kMint, ""));
    Add(t, "Green_Pannel.png", 180, 56, Button(kMint, ""));
    Add(t, "Shop_Pannel.png", 520, 440, [](Canvas& c) {
        DrawPanel(c, 0, 0, 520, 440, PanelStyle::Cream);
        DrawPlate(c, 260, 32, 200, 44, kOrange, "道具商店", 24);
        // Binds the canvas to a drawing function for use as an Icon. The reference to c holds
        // while this picture is being painted, so the result must not be kept beyond that.
        auto at = [&c](IconDraw draw) {
            return [&c, draw](float x, float y, float s) { draw(c, x, y, s); };
        };
        // Each card stands above its buy button (the buttons sit at x 95, 210, 330, 445).
        ProductCard(c, 45, 70, 100, 116, "生命 x2", "400", at(DrawWaterBottle));
        ProductCard(c, 160, 70, 100, 116, "时间 x2", "200", at(DrawClock));
        ProductCard(c, 280, 70, 100, 116, "橡皮擦 x2", "200", at(DrawEraser));
        ProductCard(c, 395, 70, 100, 116, "幸运星", "300",
                    [&c](float x, float y, float s) { DrawStar(c, x, y, s, Hex(0xffc21f)); });
        ProductCard(c, 50, 256, 140, 130, "双倍积分", "400", [&c](float x, float y, float s) {
            DrawStar(c, x, y, s, Hex(0xff8a3a));
            Caption(c, "x2", x, y + 2, int(s * 0.36f), Hex(0x8a3a00));
        });
        // The three icons of the pack stand one s apart at 0.8 of the size, so the row needs a
        // wider card: 220 against 140 beside it.
        ProductCard(c, 230, 256, 220, 130, "超值礼包 (时间4 橡皮4 生命2)", "1000",
                    [&c](float x, float y, float s) {
                        DrawClock(c, x - s * 1.0f, y, s * 0.8f);
                        DrawEraser(c, x, y, s * 0.8f);
                        DrawWaterBottle(c, x + s * 1.0f, y, s * 0.8f);
                    });
    });
    Add(t, "Button_Buy.png", 90, 40, Button(kGreen, "购买", 20));
    Add(t, "Button_Close.png", 48, 48, [](Canvas& c) {
        RoundButton(c, kRed);
        c.Fill(Capsule({16, 15}, {32, 31}, 3.5f), Hex(0xffffff));
        c.Fill(Capsule({32, 15}, {16, 31}, 3.5f), Hex(0xffffff));
    });
    Add(t, "Button_Shop.png", 90, 50, Button(kOrange, "商店", 22));
}

void Quiz(std::vector<Picture>& t) {
    Add(t, "Pannel_01.png", 260, 28, [](Canvas& c) {
        // The slot runs from x 2 to 230 and the knob, painted after it, covers its right end from
        // x 223. The green strip of Bar.png is 228 wide too, so the two widths belong together.
        DrawSlot(c, 2, 3, 228, 22, Hex(0x8fb8d8));
        Toon(c, Circle(236, 14, 13), {kPale, 2, 0, false, 0.45f});
    });
    Add(t, "Bar.png", 230, 16, [](Canvas& c) {
        Shape bar = RoundRect(1, 1, 228, 14, 7);
        c.Fill(bar, VerticalGradient(Hex(0xb6f25a), 0, Hex(0x4fb82c), 16));
        c.Fill(RoundRect(6, 3, 218, 4, 2), Hex(0xffffff, 0.5f));
    });
    Add(t, "Mark_Life.png", 100, 44, [](Canvas& c) {
        DrawSlot(c, 24, 8, 72, 30, kPale);
        DrawWaterBottle(c, 22, 22, 40);
    });
    Add(t, "Acc_Pannel.png", 220, 40, [](Canvas& c) {
        Shape p = RoundRect(2, 2, 216, 34, 17);
        c.Soft(Offset(p, 0, 2), 2, Hex(0x000000, 0.25f));
        c.Fill(p, VerticalGradient(Hex(0xfffaea), 0, Hex(0xffe3a8), 38));
        c.Stroke(Inflate(p, -1), 2.5f, Hex(0xe38b2c));
        DrawStar(c, 196, 19, 26, Hex(0xffc21f));
    });
    Add(t, "Main_Pannel_01.png", 690, 100, [](Canvas& c) {
        // The board fills the upper 64 pixels; the level badge hangs below its left end.
        DrawPanel(c, 0, 0, 690, 66, PanelStyle::Cream);
        DrawSlot(c, 108, 12, 290, 40, Hex(0xfff6dc));
        Label(c, "积分", 525, 32, 20);
        DrawSlot(c, 555, 14, 92, 36, Hex(0xfff6dc));
        // Painted after the panel so that it covers the panel's left end. It spans x 12 to 96,
        // clear of the slot at 108, and reaches y 88, 22 px below the panel.
        Toon(c, Circle(54, 46, 42), {kSkyBlue, 4, 3, true, 0.45f});
        c.Stroke(Circle(54, 46, 34), 2, Hex(0xffffff, 0.8f));
    });
    Add(t, "High_Score.png", 100, 80, [](Canvas& c) {
        DrawPanel(c, 0, 0, 100, 80, PanelStyle::Sky);
        Label(c, "最高分", 50, 62, 16, Hex(0x1f5f96));
    });
    Add(t, "Sun_Pannel.png", 130, 300,
        [](Canvas& c) { DrawPanel(c, 0, 0, 130, 300, PanelStyle::Sky); });
    Add(t, "Mark_Sun.png", 38, 38, [](Canvas& c) { DrawSun(c, 19, 19, 38, true); });
    Add(t, "Mark_Sun_Back.png", 38, 38, [](Canvas& c) { DrawSun(c, 19, 19, 38, false); });
    Add(t, "Mark_Cloud.png", 126, 64,
        [](Canvas& c) { DrawTextCloud(c, 2, 1, 122, 60, Hex(0xc4e4ff), 3); });
    // The count slot is dark under the coins' white count and light under the items' brown.
    auto box = [](Rgba colour, Rgba slot, void (*icon)(Canvas&, float, float, float)) {
        return [=](Canvas& c) {
            Toon(c, RoundRect(2, 2, 96, 48, 16), {colour, 3, 3, true, 0.45f});
            DrawSlot(c, 50, 12, 44, 28, slot);
            icon(c, 27, 26, 40);
        };
    };
    const Rgba lightSlot = Hex(0xfffdf4);
    Add(t, "Box_Money.png", 100, 56, box(Hex(0xd9731a), Hex(0x7a3a08), DrawMoneyBag));
    Add(t, "Box_Red_Water.png", 100, 56, box(kPale, lightSlot, DrawWaterBottle));
    Add(t, "Box_Rubber.png", 100, 56, box(kPale, lightSlot, DrawEraser));
    Add(t, "Box_Time.png", 100, 56, box(kPale, lightSlot, DrawClock));
    Add(t, "Button_qiandao.png", 56, 56, [](Canvas& c) {
        Toon(c, RoundRect(3, 6, 50, 46, 10), {Hex(0xffffff), 3, 3, false, 0.35f});
        // The red band is the head of a calendar page. The two rings go on afterwards, from y 4
        // above the page's top at 6 to y 12 on the band, evenly placed about x 28.
        c.Fill(RoundRect(4, 7, 48, 14, 6), kRed);
        c.Fill(Capsule({17, 4}, {17, 12}, 2.5f), Hex(0x7a1a14));
        c.Fill(Capsule({39, 4}, {39, 12}, 2.5f), Hex(0x7a1a14));
        Label(c, "签到", 28, 36, 16, Hex(0xd9462e));
    });
}

void GiftAndResults(std::vector<Picture>& t) {
    Add(t, "qiandao.png", 420, 340, [](Canvas& c) {
        DrawPanel(c, 0, 0, 420, 340, PanelStyle::Cream);
        DrawPlate(c, 210, 30, 180, 44, kOrange, "每日签到", 24);
        c.Soft(Circle(210, 170, 48), 10, Hex(0xfff2a0, 0.8f));
    });
    Add(t, "Button_getgift.png", 130, 54, Button(kGreen, "领取"));
    Add(t, "Item_01.png", 70, 70, [](Canvas& c) { DrawWaterBottle(c, 35, 35, 64); });
    Add(t, "Item_02.png", 70, 70, [](Canvas& c) { DrawClock(c, 35, 33, 64); });
    Add(t, "Item_03.png", 70, 70, [](Canvas& c) { DrawEraser(c, 35, 35, 66); });
    Add(t, "Item_04.png", 70, 70, [](Canvas& c) { DrawGiftBox(c, 35, 37, 66); });
    Add(t, "Pannel_03.png", 760, 400, [](Canvas& c) {
        DrawPanel(c, 0, 0, 760, 400, PanelStyle::Sky);
        DrawPlate(c, 380, 32, 200, 46, kOrange, "排行榜", 26);
        Label(c, "我的排名", 380, 104, 18, Hex(0x1f5f96));
        c.Fill(RoundRect(28, 192, 704, 194, 16), Hex(0xffffff, 0.55f));
    });
    // As wide as the ranking table below it, so that the own row's columns (place 90, name
    // 300, score 540) stand over the table's; its right end is a well for the statistics
    // button, which the result screen centres at x 640, clear of the score.
    Add(t, "Ranking_Bar.png", 700, 50, [](Canvas& c) {
        Shape bar = RoundRect(2, 2, 696, 44, 22);
        c.Soft(Offset(bar, 0, 2), 2, Hex(0x000000, 0.25f));
        c.Fill(bar, VerticalGradient(Hex(0xfff6c0), 0, Hex(0xffd86a), 48));
        // The well's middle is 592 + 96 / 2 = 640, the button's place. Button_PC_Info.png is 84
        // wide, so 6 px of the well show at either side.
        Shape well = RoundRect(592, 5, 96, 38, 19);
        c.Fill(well, VerticalGradient(Hex(0xe0a83a, 0.55f), 0, Hex(0xf5cc60, 0.45f), 44));
        c.Stroke(well, 1.5f, Hex(0xc88a20, 0.8f));
        c.Stroke(Inflate(bar, -1), 2.5f, Hex(0xd9a030));
    });
    Add(t, "Button_End_Game.png", 150, 54, Button(kOrange, "返回大厅", 24));
    Add(t, "Button_Replay.png", 150, 54, Button(kGreen, "再玩一次", 24));
    Add(t, "Button_PC_Info.png", 84, 44, Button(kBlue, "统计", 20));
    Add(t, "Pannel_02.png", 700, 270, [](Canvas& c) {
        DrawPanel(c, 0, 0, 700, 270, PanelStyle::Cream);
        DrawPlate(c, 350, 28, 200, 44, kOrange, "本局统计", 24);
        c.Fill(Circle(78, 75, 42), Hex(0xcdeaff));
        c.Stroke(Circle(78, 75, 42), 3, Hex(0x8fcaf5));
        // Slots for the four totals the game writes at (320, 95), (550, 95), (330, 185), (560,
        // 185).
        const struct {
            const char* caption;
            float x, y;
        } slots[] = {
            {"总得分", 320, 95}, {"过关数", 550, 95}, {"答对", 330, 185}, {"答错", 560, 185}};
        // Each entry is the centre of a slot of 100 x 44, with its caption centred 100 px to the
        // left. The first slot spans x 270 to 370 and y 73 to 117, and its caption stands at x
        // 220.
        for (const auto& s : slots) {
            DrawSlot(c, s.x - 50, s.y - 22, 100, 44, Hex(0xfff6dc));
            Label(c, s.caption, s.x - 100, s.y, 22);
        }
    });
}

std::vector<Picture> Build() {
    std::vector<Picture> t;
    Backgrounds(t);
    TitleAndDialogs(t);
    Lobby(t);
    Friends(t);
    Shops(t);
    Quiz(t);
    GiftAndResults(t);
    return t;
}

}  // namespace

// The local static is built on the first call and shared from then on, so the reference stays
// valid for the rest of the run. Building copies the palette constants above, so the first call
// belongs after static initialisation.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> table = Build();
    return table;
}

}  // namespace assetgen
