/*
 * Puts a signed-in player into a quiz and offers the steps a test plays it with, from answering
 * and shopping to counting sounds and measuring brightness. SetUp prepares the player and
 * StartQuiz brings up the first question; the other steps look the quiz layer up again at each
 * call, and it is null once another layer runs. Waiting goes by game time, one driver step after
 * another. The actions report trouble as test failures, while the look-ups answer with null,
 * false, -1 or a marker text.
 */
#include "tests/scenes/QuizFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/SaveData.h"
#include "engine/AutomationSurface.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TestText.h"
#include "engine/TextureCache.h"
#include "scenes/GameScene.h"
#include "ui/AlertLayer.h"
#include "ui/Sound.h"

void QuizFixture::SetUp() {
    SceneFixture::SetUp();
    // The pictures, sounds and tables of the game, as the launch finds them.
    eng::FileUtils::getInstance()->setResourceDirectory("Data");
    // Effects on, and no track left current from an earlier test.
    StopMusic();
    SetSfxVol(1.0f);
    SetMusVol(0.7f);
    login = UniqueLogin("quiz");
    player = SignInPlayer(login);
    PlayerInfo& info = profile();
    info.newbieGuide = false;
    info.selectedLevel = 0;
    info.cheerFriend = -1;
    player->lives = 5;
    // Taken last, so that sounds played during the set-up are not counted by TimesPlayed.
    soundsBefore = driver->soundsPlayed().size();
}

PlayerInfo& QuizFixture::profile() const {
    return *PlayerInfo::share();
}

GameScene* QuizFixture::quiz() const {
    return RunningLayer<GameScene>();
}

GameScene* QuizFixture::StartQuiz() {
    driver->runScene(GameScene::scene());
    driver->step();
    // Running out of time is recorded as a failure but does not stop the test, and the layer
    // returned may then be null or without a question.
    EXPECT_TRUE(StepUntil([this] { return quiz() && quiz()->getCurrentQuestion(); }, 6))
        << "the countdown leads to the first question";
    return quiz();
}

bool QuizFixture::StepUntil(const std::function<bool()>& done, double seconds) {
    // The condition is tested before each step, so nothing is stepped if it already holds, and
    // once more at the end, since the last frame may have fulfilled it.
    const double end = driver->gameTime() + seconds;
    while (driver->gameTime() < end) {
        if (done()) return true;
        driver->step();
    }
    return done();
}

AlertLayer* QuizFixture::Alert(int tag) const {
    GameScene* layer = quiz();
    return layer ? layer->getChildByTagAs<AlertLayer>(tag) : nullptr;
}

void QuizFixture::PressAlert(int tag, int button) {
    AlertLayer* alert = Alert(tag);
    // A failed ASSERT leaves only this function; the calling test goes on unless it looks for
    // fatal failures itself.
    ASSERT_NE(alert, nullptr) << "dialog " << tag;
    eng::Node* item = eng::TestDriver::findFrom(alert, {AlertLayer::kTagMenu, button});
    ASSERT_NE(item, nullptr) << "button " << button << " of dialog " << tag;
    Tap(item);
}

void QuizFixture::Tap(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(driver->tapNode(node));
    driver->step();
}

// The wait also ends if the quiz layer itself is gone, because Alert then returns null.
void QuizFixture::AnswerRight() {
    GameScene* layer = quiz();
    Tap(layer->choiceButton(layer->getCorrectChoiceTag()));
    // The right-answer picture closes itself after 1.3 s.
    ASSERT_TRUE(StepUntil([this] { return !Alert(GameScene::kAlertRight); }, 3));
}

void QuizFixture::AnswerWrong() {
    GameScene* layer = quiz();
    Tap(layer->choiceButton(layer->getWrongChoiceTag(0)));
    // This dialog, unlike the right-answer picture, is closed by its button, so it is waited for
    // and then pressed.
    ASSERT_TRUE(StepUntil([this] { return Alert(GameScene::kAlertCorrectAnswer); }, 3));
    PressAlert(GameScene::kAlertCorrectAnswer, AlertLayer::kButtonOk);
}

const eng::Node* QuizFixture::Control(const std::string& role) const {
    const eng::Scene* scene = driver->runningScene();
    const eng::AutomationSurface* surface = scene ? scene->automation() : nullptr;
    // A null result is not reported here; passed on to Tap, it becomes a test failure.
    return surface ? surface->control(role) : nullptr;
}

void QuizFixture::OpenShop() {
    Tap(Control("shop"));
    ASSERT_NE(quiz()->getChildByTag(GameScene::kTagShopMenu), nullptr);
}

void QuizFixture::CloseShop() {
    ASSERT_NE(quiz()->getChildByTag(GameScene::kTagShopMenu), nullptr);
    Tap(Control("close"));
}

void QuizFixture::OpenGiftPanel() {
    Tap(Control("gift"));
    ASSERT_NE(quiz()->getChildByTag(GameScene::kTagGiftMenu), nullptr);
}

int QuizFixture::AskedNumber() const {
    const QusData* shown = quiz() ? quiz()->getCurrentQuestion() : nullptr;
    for (const auto& entry : QusDBase::share()->GetAll()) {
        // Compares addresses and not contents, as the quiz shows an entry of the table itself. A
        // copy would match nothing and give -1, just as no question does.
        if (&entry.second == shown) return static_cast<int>(entry.first);
    }
    return -1;
}

bool QuizFixture::EndScreenShows(const std::string& picture) const {
    eng::Node* end = quiz() ? quiz()->getChildByTag(GameScene::kTagEndMenu) : nullptr;
    if (!end || end->getChildren().empty()) return false;
    // The background has to be the first child of the end menu, drawn with a sprite.
    auto* background = dynamic_cast<eng::MenuItemSprite*>(end->getChildren().front());
    auto* sprite = background ? dynamic_cast<eng::Sprite*>(background->getNormalImage()) : nullptr;
    // The sprite's own texture must exist first; otherwise a missing one would equal the null of a
    // picture that is not in the cache.
    return sprite && sprite->getTexture() &&
           sprite->getTexture() == eng::TextureCache::getInstance()->textureForKey(picture);
}

eng::Node* QuizFixture::Find(const std::vector<int>& path) const {
    return eng::TestDriver::findFrom(quiz(), path);
}

std::string QuizFixture::TextAt(const std::vector<int>& path) const {
    eng::Node* node = Find(path);
    return node ? eng::TestText::labelText(node) : std::string("<missing>");
}

int QuizFixture::TimesPlayed(const std::string& sound) const {
    const std::vector<std::string> all = driver->soundsPlayed();
    int times = 0;
    // Adds one per match. With 3 sounds before the test and 5 now, only entries 3 and 4 are looked
    // at. The name is given relative to Data.
    for (size_t i = soundsBefore; i < all.size(); ++i) times += all[i] == "Data/" + sound;
    return times;
}

void QuizFixture::Screenshot(const std::string& name) {
    const char* dir = std::getenv("TESVO_SCREENS_DIR");
    // Pictures are kept only on request: with the variable unset or empty nothing is written.
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(driver->saveScreenshot(std::string(dir) + "/" + name + ".png"));
}

// Averages (red + green + blue) / 3 over the node's box in a new screenshot, from 0 to 255.
// Whatever is drawn over or behind the node there counts too.
double QuizFixture::Brightness(const eng::Node* node) {
    const std::string path = directory + "/brightness.png";
    if (!node || !driver->saveScreenshot(path)) return -1;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // Brings the picture to 32 bits per pixel whatever the file holds, which the pixel access
    // below depends on.
    SDL_Surface* image =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!image) return -1;
    // Design units to pixels; the picture's rows run from the top.
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // A picture 1600 wide for 800 design units gives sx = 2, so a box from 10 to 20 covers the
    // columns 20 to 39.
    const double sx = image->w / win.width, sy = image->h / win.height;
    const eng::Rect box = WorldBox(node);
    double sum = 0;
    long count = 0;
    for (int y = static_cast<int>(box.getMinY() * sy); y < static_cast<int>(box.getMaxY() * sy);
         ++y) {
        for (int x = static_cast<int>(box.getMinX() * sx); x < static_cast<int>(box.getMaxX() * sx);
             ++x) {
            // Parts of the box beyond the screen are left out of the average.
            if (x < 0 || y < 0 || x >= image->w || y >= image->h) continue;
            // y counts from the bottom, so y = 0 reads the last row, h - 1. The pitch is in bytes
            // and may include padding, so a quarter of it, not the width, is the step between
            // rows.
            const Uint32 pixel =
                static_cast<Uint32*>(image->pixels)[(image->h - 1 - y) * (image->pitch / 4) + x];
            sum += (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3.0;
            ++count;
        }
    }
    SDL_FreeSurface(image);
    // A box that covers no pixel gives -1 and avoids a division by zero.
    return count ? sum / count : -1;
}
