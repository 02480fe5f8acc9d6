// Draws a busy screen (a background, 100 sprites, 30 labels, a table view of 40 rows with 5
// on screen) headless through the engine, then the same textures at the same places through
// a plain SDL2 loop, the same number of frames each, and prints the cost per frame.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/RenderBackend.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TableViewCell.h"
#include "engine/TableViewDataSource.h"
#include "engine/TestDriver.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/View.h"

using namespace eng;

namespace {

constexpr int kWidth = 854, kHeight = 480;
constexpr int kFrames = 400, kWarmup = 20;
constexpr int kRows = 40;
// buildScene draws the visible rows with a literal 5, so kTableH / kRowHeight has to stay 5 or
// that loop must change with it.
constexpr float kRowHeight = 44, kTableW = 300, kTableH = 220, kTableX = 520, kTableY = 40;
// The pictures are picked with index % 4 in the cells, the sprites and the row quads, so the list
// has to keep four entries.
const char* const kPictures[] = {"Coins.png", "Heart_Red.png", "Mission_Star.png", "Cursor.png"};

// One quad of the plain loop: a texture, its whole picture, a pixel rectangle, a tint.
struct Quad {
    Texture2D* texture;
    SDL_FRect dst;
    Color3B tint;
    // Set for the quads of the table rows, which are drawn with the clip rectangle of the table in
    // force.
    bool clipped;
};

// Turns a centre point measured from the bottom of the screen into SDL's top-left corner measured
// from the top. The upper edge lies at cy + h / 2, so its distance from the top is kHeight minus
// that: the background, centred at (427, 240) with 854 x 480, gives x = 0 and y = 480 - 480 = 0.
SDL_FRect pixelRect(float cx, float cy, float w, float h) {
    return SDL_FRect{cx - w / 2, float(kHeight) - (cy + h / 2), w, h};
}

class Rows : public TableViewDataSource {
public:
    Size cellSizeForTable(TableView*) override { return Size(kTableW, kRowHeight); }
    unsigned numberOfCellsInTableView(TableView*) override { return kRows; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) cell = TableViewCell::create();
        // A cell handed back by dequeueCell still carries the icon and label of the row it showed
        // before, so it is emptied before the new ones go in.
        cell->removeAllChildren();
        Sprite* icon = Sprite::create(kPictures[idx % 4]);
        icon->setScale(0.5f);
        icon->setPosition(30, kRowHeight / 2);
        cell->addChild(icon);
        Label* text =
            Label::create("第" + std::to_string(idx + 1) + "名 玩家", "GillSans-Bold", 20);
        text->setPosition(150, kRowHeight / 2);
        cell->addChild(text);
        return cell;
    }
};

// Adds each node to the scene and records the matching quad in the same order, since the plain
// loop draws the list from front to back. The list ends up with 1 + 100 + 30 + 5 * 2 = 141 quads.
// A quad holds a bare texture pointer, so the textures must outlive the plain loop.
Scene* buildScene(Rows& rows, std::vector<Quad>& quads) {
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create("BG.png");
    // Each axis has its own factor, so the picture fills the screen exactly whatever its shape,
    // and the quad can use kWidth x kHeight directly.
    bg->setScale(kWidth / bg->getContentSize().width, kHeight / bg->getContentSize().height);
    bg->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(bg);
    quads.push_back({bg->getTexture(), pixelRect(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight),
                     Color3B(), false});
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::create(kPictures[i % 4]);
        // A grid of ten columns and ten rows: i = 37 is column 7, row 3, so x = 30 + 7 * 48 = 366
        // and y = 40 + 3 * 44 = 172.
        float x = 30 + (i % 10) * 48.0f, y = 40 + (i / 10) * 44.0f;
        s->setScale(0.6f);
        s->setPosition(x, y);
        // Green runs from 150 to 249 as i goes from 0 to 99, which stays within uint8_t.
        Color3B tint(255, uint8_t(150 + i), 255);
        s->setColor(tint);
        scene->addChild(s);
        Size size = s->getContentSize();
        // The quad applies the 0.6 itself, so it has to match the setScale above.
        quads.push_back(
            {s->getTexture(), pixelRect(x, y, size.width * 0.6f, size.height * 0.6f), tint, false});
    }
    for (int i = 0; i < 30; ++i) {
        Label* l = Label::create("单词 word " + std::to_string(i), "GillSans-Bold", 22);
        float x = 560 + (i % 2) * 150.0f, y = 300 + (i / 2) * 11.0f;
        l->setPosition(x, y);
        scene->addChild(l);
        Size size = l->getContentSize();
        quads.push_back(
            {l->getTexture(), pixelRect(x, y, size.width, size.height), Color3B(), false});
    }
    TableView* table = TableView::create(&rows, Size(kTableW, kTableH));
    table->setVerticalFillOrder(TableViewVerticalFillOrder::TOP_DOWN);
    table->setPosition(kTableX, kTableY);
    scene->addChild(table);
    table->reloadData();
    // The rows in view: row 0 at the top; 220 / 44 = 5 rows.
    for (unsigned r = 0; r < 5; ++r) {
        // The centre of row r, counted from the bottom of the screen: row 0 is at 40 + 220 - 44 +
        // 22 = 238 and row 4 at 62.
        float rowY = kTableY + kTableH - (r + 1) * kRowHeight + kRowHeight / 2;
        // Not added to the scene; it only supplies the texture and the size for the quad. The
        // offsets 30 and 150 and the scale 0.5 repeat those in tableCellAtIndex.
        Sprite* icon = Sprite::create(kPictures[r % 4]);
        Size is = icon->getContentSize();
        quads.push_back({icon->getTexture(),
                         pixelRect(kTableX + 30, rowY, is.width * 0.5f, is.height * 0.5f),
                         Color3B(), true});
        Label* text = Label::create("第" + std::to_string(r + 1) + "名 玩家", "GillSans-Bold", 20);
        text->retain();  // its texture is drawn by the plain loop for the whole run
        Size ts = text->getContentSize();
        quads.push_back({text->getTexture(), pixelRect(kTableX + 150, rowY, ts.width, ts.height),
                         Color3B(), true});
    }
    return scene;
}

double msPerFrame(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / kFrames;
}

}  // namespace

int main(int argc, char** argv) {
    TestDriver driver(kWidth, kHeight, kWidth, kHeight);
    FileUtils::getInstance()->setResourceDirectory("Data");
    Rows rows;
    std::vector<Quad> quads;
    driver.runScene(buildScene(rows, quads));
    // These frames run before the clock starts, so one-time work in the first frames does not
    // count.
    driver.step(kWarmup);

    auto start = std::chrono::steady_clock::now();
    driver.step(kFrames);
    double ours = msPerFrame(std::chrono::steady_clock::now() - start);
    // To look at the busy screen.
    if (argc > 1 && !driver.saveScreenshot(argv[1]))
        std::fprintf(stderr, "no screenshot written\n");

    // The plain loop draws with the engine's own SDL_Renderer and presents through its backend, so
    // both figures come from the same output setup.
    SDL_Renderer* sdl = View::getInstance()->getRenderer()->sdl();
    RenderBackend* backend = View::getInstance()->getBackend();
    // SDL measures y from the top, so the table's box starts at 480 - 40 - 220 = 220.
    SDL_Rect clip{int(kTableX), int(kHeight - kTableY - kTableH), int(kTableW), int(kTableH)};
    auto rawFrame = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Quad& q : quads) {
            if (q.clipped) SDL_RenderSetClipRect(sdl, &clip);
            SDL_Texture* t = q.texture->sdlTexture(sdl);
            // SDL keeps the colour and alpha modulation on the texture, not on the draw call.
            // Quads that share a texture would inherit the tint of the previous one if these were
            // not set for each quad.
            SDL_SetTextureColorMod(t, q.tint.r, q.tint.g, q.tint.b);
            SDL_SetTextureAlphaMod(t, 255);
            SDL_RenderCopyF(sdl, t, nullptr, &q.dst);
            if (q.clipped) SDL_RenderSetClipRect(sdl, nullptr);
        }
        backend->present();
    };
    for (int i = 0; i < kWarmup; ++i) rawFrame();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) rawFrame();
    double raw = msPerFrame(std::chrono::steady_clock::now() - start);

    std::printf("quads per frame: %zu, frames: %d\n", quads.size(), kFrames);
    std::printf("ratio frame_cost ours/raw_sdl = %.3f (ours %.3f ms/frame, anchor %.3f ms/frame)\n",
                ours / raw, ours, raw);
    return 0;
}
