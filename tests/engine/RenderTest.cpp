/*
 * Checks drawing by looking at real pixels. Sprites made from small two-colour textures are added
 * to the scene of a Stage, then a Frame has the driver save a screenshot and loads it back for
 * sampling at design coordinates. A Frame takes its picture in the constructor, so everything to
 * be seen must be attached before it is created. Temporary files carry the process id, which keeps
 * parallel test processes from overwriting each other's pictures.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/LogCapture.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TestDriver.h"
#include "engine/Texture2D.h"
#include "engine/View.h"

using namespace eng;

namespace {

// A picture w × h whose left half is `left` and right half `right` (opaque).
Texture2D* twoTone(int w, int h, Uint32 left, Uint32 right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // A row may be longer in memory than w pixels, so the index uses the pitch, given in bytes and
    // divided by 4 for 32-bit pixels. With an odd width the middle column goes to the right half.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = x < w / 2 ? left : right;
    return Texture2D::createWithSurface(s);
}
constexpr Uint32 kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// Draws the frame, saves it as PNG and reads pixels back by design coordinates
// (frame 854 × 480 = design, so design (x, y) is pixel (x, 479 - y)).
class Frame {
public:
    explicit Frame(TestDriver& driver) {
        path_ = "/tmp/tesvo_render_" + std::to_string(getpid()) + ".png";
        ok_ = driver.saveScreenshot(path_);
        if (ok_) image_ = IMG_Load(path_.c_str());
        if (image_) {
            // The loader picks a format to suit the file. Converting to ARGB8888 lets at() read
            // every pixel as one 32-bit value with a known channel order.
            SDL_Surface* c = SDL_ConvertSurfaceFormat(image_, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(image_);
            image_ = c;
        }
    }
    ~Frame() {
        if (image_) SDL_FreeSurface(image_);
        std::remove(path_.c_str());
    }
    // Assert this before calling at(), which uses the image without checking it. A failed
    // screenshot and a failed load both end up here as false.
    bool ok() const { return ok_ && image_; }
    // 0xRRGGBB at a design point.
    Uint32 at(int x, int y) const {
        int py = 479 - y;
        // The mask drops the alpha byte, so a pixel drawn with kGreen compares equal to 0x00FF00.
        return static_cast<Uint32*>(image_->pixels)[py * (image_->pitch / 4) + x] & 0xFFFFFF;
    }

private:
    std::string path_;
    bool ok_ = false;
    SDL_Surface* image_ = nullptr;
};

// Members are initialised in the order they are declared, so the driver exists before the scene is
// created. Keep the driver first.
struct Stage {
    TestDriver driver{854, 480};
    Scene* scene = Scene::create();
    Stage() {
        driver.runScene(scene);
        driver.step();
    }
};

}  // namespace

TEST(Render, SpriteIsPlacedTintedFadedAndHidden) {
    Stage s;
    Sprite* tinted = Sprite::createWithTexture(twoTone(20, 10, kWhite, kWhite));
    tinted->setPosition(100, 100);
    tinted->setColor(Color3B(255, 0, 0));
    Sprite* faded = Sprite::createWithTexture(twoTone(20, 10, kWhite, kWhite));
    faded->setPosition(300, 100);
    faded->setOpacity(128);
    Sprite* hidden = Sprite::createWithTexture(twoTone(20, 10, kWhite, kWhite));
    hidden->setPosition(500, 100);
    hidden->setVisible(false);
    s.scene->addChild(tinted);
    s.scene->addChild(faded);
    s.scene->addChild(hidden);
    EXPECT_EQ(tinted->getContentSize(), Size(20, 10));
    Frame f(s.driver);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.at(100, 100), 0xFF0000u);
    // This point is 5 left of and 3 below the centre, inside the 20 × 10 sprite.
    EXPECT_EQ(f.at(95, 97), 0xFF0000u);
    EXPECT_EQ(f.at(115, 100), 0x000000u);  // beyond the right edge (90 … 110)
    Uint32 grey = f.at(300, 100);
    // White at opacity 128 over the black background gives 255 × 128 / 255 = 128. The margin of 2
    // allows for rounding in the blend.
    EXPECT_NEAR(int(grey & 0xFF), 128, 2);
    EXPECT_EQ(f.at(500, 100), 0x000000u);
}

TEST(Render, RotationAndNestedScaleAreHonoured) {
    Stage s;
    // Left half red, right half green; a quarter turn clockwise puts green below the centre.
    Sprite* turned = Sprite::createWithTexture(twoTone(40, 10, kRed, kGreen));
    turned->setPosition(200, 200);
    turned->setRotation(90);
    s.scene->addChild(turned);

    Node* parent = Node::create();
    parent->setPosition(600, 200);
    parent->setScale(2);
    Sprite* child = Sprite::createWithTexture(twoTone(10, 10, kWhite, kWhite));
    parent->addChild(child);
    s.scene->addChild(parent);

    Frame f(s.driver);
    ASSERT_TRUE(f.ok());
    // The turn takes the right half to below the centre. The 40 pixel length now runs along y from
    // 180 to 220, so samples 10 below and 10 above the centre fall in the middle of each half.
    EXPECT_EQ(f.at(200, 190), 0x00FF00u);
    EXPECT_EQ(f.at(200, 210), 0xFF0000u);
    EXPECT_EQ(f.at(210, 200), 0x000000u);  // the turned sprite is only 10 wide now
    // The child is centred on its parent and drawn at twice its size, covering x 590…610. So 609
    // is just inside and 612 just outside.
    EXPECT_EQ(f.at(609, 209), 0xFFFFFFu);  // 20 × 20 after the parent's scale
    EXPECT_EQ(f.at(612, 200), 0x000000u);
}

TEST(Render, AdditiveBlendAddsAndColourLayerFills) {
    Stage s;
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
    // A colour layer is placed by its lower left corner: it fills x 50…150 and y 300…400, which
    // puts both green sprites on top of it.
    red->setPosition(50, 300);
    s.scene->addChild(red);
    Sprite* green = Sprite::createWithTexture(twoTone(20, 20, kGreen, kGreen));
    green->setPosition(100, 350);
    green->setBlendFunc(kBlendAdditive);
    s.scene->addChild(green);
    Sprite* normal = Sprite::createWithTexture(twoTone(20, 20, kGreen, kGreen));
    normal->setPosition(130, 350);
    s.scene->addChild(normal);
    Frame f(s.driver);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.at(60, 310), 0xFF0000u);
    // Adding green to the red below gives yellow. The sprite with the normal blend is opaque and
    // replaces the red, as the next check shows.
    EXPECT_EQ(f.at(100, 350), 0xFFFF00u);
    EXPECT_EQ(f.at(130, 350), 0x00FF00u);
}

TEST(Render, RenderTextureKeepsWhatWasVisitedIntoIt) {
    Stage s;
    RenderTexture* rt = RenderTexture::create(40, 20);
    ASSERT_NE(rt, nullptr);
    Sprite* stamp = Sprite::createWithTexture(twoTone(10, 10, kGreen, kGreen));
    stamp->setPosition(5, 15);  // upper-left corner of the target
    rt->beginWithClear(0, 0, 0, 0);
    // The stamp never joins the scene, so this visit is what draws it. It has to happen between
    // beginWithClear and end to land in the target.
    stamp->visit(rt->renderer());
    rt->end();
    rt->setPosition(400, 240);  // the centre of the picture
    s.scene->addChild(rt);
    Frame f(s.driver);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.at(385, 245), 0x00FF00u);  // stamp: x 380…390, y 240…250
    // The target covers x 380…420 and y 230…250. Black here is the empty stage showing through its
    // clear part.
    EXPECT_EQ(f.at(395, 235), 0x000000u);  // the rest stayed transparent
    EXPECT_EQ(rt->getContentSize(), Size(40, 20));
}

TEST(Render, AdditiveCopiesIntoATransparentTargetStayVisible) {
    // Outlines are drawn this way: dark copies with (SRC_ALPHA, ONE) into a clear target.
    Stage s;
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    white->setPosition(600, 300);
    s.scene->addChild(white);
    RenderTexture* rt = RenderTexture::create(20, 20);
    ASSERT_NE(rt, nullptr);
    Sprite* dark = Sprite::createWithTexture(twoTone(20, 20, kWhite, kWhite));
    // Tinting white with black gives a copy that adds nothing to the colour, so only the alpha it
    // leaves in the target can make it visible.
    dark->setColor(Color3B(0, 0, 0));
    dark->setBlendFunc(kBlendAdditive);
    dark->setPosition(10, 10);
    rt->begin();
    dark->visit(rt->renderer());
    rt->end();
    rt->setPosition(650, 350);
    s.scene->addChild(rt);
    Frame f(s.driver);
    ASSERT_TRUE(f.ok());
    // The target sits over the white layer. If the additive copy had not raised the target's
    // alpha, white would show here instead of black.
    EXPECT_EQ(f.at(650, 350), 0x000000u);
    // The target ends at x 660, so this point shows the layer beside it and proves that the white
    // background was drawn.
    EXPECT_EQ(f.at(670, 350), 0xFFFFFFu);
}

TEST(Render, NineSliceFillsItsPreferredSize) {
    Stage s;
    Texture2D* box = twoTone(30, 30, kWhite, kWhite);
    Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(box));
    // No insets were given, so the centre piece is the middle third of the picture: 30 / 3 = 10
    // each way.
    EXPECT_EQ(nine->getCapInsets().size, Size(10, 10));
    nine->setPreferredSize(Size(200, 40));
    nine->setPosition(427, 100);
    s.scene->addChild(nine);
    Frame f(s.driver);
    ASSERT_TRUE(f.ok());
    // The sprite covers x 327…527 and y 80…120. The samples lie 3 and 2 pixels inside two opposite
    // corners, at the centre, and 3 pixels beyond the right edge.
    EXPECT_EQ(f.at(330, 82), 0xFFFFFFu);
    EXPECT_EQ(f.at(427, 100), 0xFFFFFFu);
    EXPECT_EQ(f.at(524, 118), 0xFFFFFFu);
    EXPECT_EQ(f.at(530, 100), 0x000000u);
}

TEST(Render, MissingOrCorruptPictureGivesAnEmptySpriteNotACrash) {
    Stage s;
    std::string corrupt = "/tmp/tesvo_corrupt_" + std::to_string(getpid()) + ".png";
    // The content starts with the PNG signature, so the file looks like a PNG and fails only when
    // it is decoded.
    if (FILE* f = std::fopen(corrupt.c_str(), "wb")) {
        std::fputs("\x89PNG\r\n\x1a\n but not a picture", f);
        std::fclose(f);
    }
    for (const std::string& name : {std::string("no_such_picture.png"), corrupt}) {
        // Each name gets a fresh capture, so a line logged for the first picture cannot satisfy
        // the check for the second.
        LogCapture log;
        Sprite* sprite = Sprite::create(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
        EXPECT_TRUE(log.contains(name)) << name;
        s.scene->addChild(sprite);
        // Draws a frame with the empty sprite in the scene, since creating it is only half of what
        // must not crash.
        s.driver.step();
    }
    std::remove(corrupt.c_str());
}

TEST(Render, RenderTargetOutlivesARestartedRenderer) {
    Stage s;
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    s.scene->addChild(rt);
    Sprite* picture = Sprite::createWithTexture(twoTone(8, 8, kRed, kRed));
    // The picture has no parent yet, and the next step drains the pool. This reference keeps it
    // alive until the release at the end.
    picture->retain();
    s.driver.step();
    // A new frame size makes a new headless renderer; every texture must follow.
    ASSERT_TRUE(View::getInstance()->setFrameSize(854, 480));
    rt->begin();
    // Target and picture both date from before the restart. The renderer is asked for again here,
    // because a pointer kept from earlier would belong to the replaced one.
    picture->visit(rt->renderer());
    rt->end();
    s.scene->addChild(picture);
    picture->setPosition(100, 100);
    s.driver.step();
    Frame f(s.driver);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.at(100, 100), 0xFF0000u);
    picture->release();
}
