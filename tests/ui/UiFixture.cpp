/*
 * Brings up a headless engine with an empty running scene before each test and takes it down
 * afterwards. SetUp sets the volumes, makes the driver, fills the texture cache with plain
 * rectangles and then runs the scene, so code that asks for a picture by name finds one of known
 * size.
 */
#include "UiFixture.h"

#include <SDL.h>

#include "engine/Director.h"
#include "engine/SoundPlayer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "ui/Sound.h"

void UiFixture::FakePicture(const char* name, int w, int h, const eng::Color4B& color) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // SDL_MapRGBA packs the four channels in the layout of this surface, which SDL_FillRect
    // expects.
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    eng::Texture2D* texture = eng::Texture2D::createWithSurface(surface);
    eng::TextureCache::getInstance()->addTexture(name, texture);
}

void UiFixture::SetUp() {
    eng::SoundPlayer::destroyInstance();
    SetSfxVol(1.0f);
    SetMusVol(0.8f);
    driver_ = std::make_unique<eng::TestDriver>(854, 480);
    const eng::Color4B box(240, 230, 200, 255), button(60, 160, 60, 255);
    FakePicture("Notice_Box.png", fake::kNoticeW, fake::kNoticeH, box);
    FakePicture("Message_Box_01.png", fake::kMessageW, fake::kMessageH, box);
    FakePicture("FD_Confirm_Box.png", fake::kConfirmW, fake::kConfirmH, box);
    // Not the picture registered above as Message_Box_01.png: the names differ by one underscore
    // and the sizes are far apart.
    FakePicture("Message_Box01.png", 60, 30, eng::Color4B(90, 90, 90, 255));
    FakePicture("Button_OK.png", fake::kButtonW, fake::kButtonH, button);
    FakePicture("Button_Cancel.png", fake::kButtonW, fake::kButtonH,
                eng::Color4B(160, 60, 60, 255));
    FakePicture("Button_Repley.png", fake::kButtonW, fake::kReplyH, button);
    FakePicture("Button_Send.png", fake::kButtonW, fake::kSendH, button);
    FakePicture("Select_Head.png", 200, 200, box);
    FakePicture("Head_Girl_Big.png", 80, 80, eng::Color4B(230, 120, 160, 255));
    FakePicture("Head_Boy_Big.png", 80, 80, eng::Color4B(90, 120, 230, 255));
    FakePicture("Cursor.png", 64, 64, eng::Color4B(255, 200, 0, 255));
    FakePicture("focus_point.png", 32, 32, eng::Color4B(255, 255, 255, 60));
    FakePicture("connecting.png", 64, 64, eng::Color4B(255, 255, 255, 255));
    FakePicture("Ready.png", 200, 80, eng::Color4B(250, 180, 40, 255));
    FakePicture("GO.png", 160, 80, eng::Color4B(250, 80, 40, 255));
    FakePicture("Ans_Right.png", 100, 100, eng::Color4B(40, 200, 40, 255));
    scene_ = eng::Scene::create();
    driver_->runScene(scene_);
    driver_->step();
    // Sounds played up to here are counted as seen, so takeSounds reports only those of the test
    // itself.
    soundsSeen_ = driver_->soundsPlayed().size();
}

void UiFixture::TearDown() {
    // The driver goes first, while the texture cache and the sound player still exist.
    driver_.reset();
    eng::TextureCache::destroyInstance();
    eng::SoundPlayer::destroyInstance();
}

eng::Size UiFixture::winSize() const {
    return eng::Director::getInstance()->getWinSize();
}

// Returns the tail of the driver's list from the last position seen, then moves that position to
// the end. With 3 seen and 5 played it returns the last 2, and an immediate second call returns
// none. This relies on the list only growing.
std::vector<std::string> UiFixture::takeSounds() {
    std::vector<std::string> all = driver_->soundsPlayed();
    std::vector<std::string> fresh(all.begin() + static_cast<long>(soundsSeen_), all.end());
    soundsSeen_ = all.size();
    return fresh;
}
