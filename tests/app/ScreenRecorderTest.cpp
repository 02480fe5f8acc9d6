/*
 * Checks when the recorder saves a picture and what it shows. The fixture runs a scene whose
 * screen name is the string member screen; a test changes that string or the scene's layers, steps
 * the driver frame by frame, and then looks at the numbered PNG files. The recorder is attached
 * before the scene runs, so the first screen, "title", is recorded too.
 */
#include "app/ScreenRecorder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/AutomationSurface.h"
#include "engine/Fade.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/RepeatForever.h"
#include "engine/RotateBy.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"

namespace fs = std::filesystem;

namespace {

// A surface whose screen name the test sets.
class NamedScreen : public eng::AutomationSurface {
public:
    // Keeps the pointer rather than a copy, so a test's assignment to screen is seen the next time
    // the name is asked for.
    explicit NamedScreen(std::string* name) : name_(name) {}
    std::string screen() const override { return *name_; }
    std::vector<eng::AutomationControl> controls() const override { return {}; }

private:
    const std::string* name_;
};

class ScreenRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tesvo_screens_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The "nested" directory does not exist at this point, and nothing in the fixture makes
        // it, so the recorder has to.
        recorder = std::make_unique<ScreenRecorder>((dir / "nested").string());
        recorder->attach();
        scene = eng::Scene::create();
        root = eng::Layer::create();
        scene->addChild(root);
        scene->setAutomation(std::make_unique<NamedScreen>(&screen));
        driver.runScene(scene);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "nested"))
            names.insert(entry.path().filename());
        return names;
    }

    // The red channel at the middle of a saved picture.
    int redAtCentre(const std::string& file) const {
        // -1 stands for a picture that could not be loaded; it lies outside the 0 to 255 of a real
        // channel, so a comparison with 255 fails.
        SDL_Surface* loaded = IMG_Load((dir / "nested" / file).c_str());
        if (!loaded) return -1;
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const auto* pixels = static_cast<const uint32_t*>(picture->pixels);
        // pitch is the row length in bytes and may include filler, so it is divided by the 4 bytes
        // of a pixel instead of using the width. In ARGB8888 red sits in bits 16 to 23.
        const uint32_t pixel = pixels[(picture->h / 2) * (picture->pitch / 4) + picture->w / 2];
        SDL_FreeSurface(picture);
        return static_cast<int>((pixel >> 16) & 0xff);
    }

    // Declared first, so it is built before the recorder and destroyed after it.
    eng::TestDriver driver{854, 480};
    fs::path dir;
    std::unique_ptr<ScreenRecorder> recorder;
    std::string screen = "title";
    eng::Scene* scene = nullptr;
    eng::Layer* root = nullptr;
};

}  // namespace

TEST_F(ScreenRecorderTest, SavesOnePictureEachTimeTheSurfaceNamesAnotherScreen) {
    driver.step(10);
    screen = "title-help-1";
    driver.step(10);
    screen = "title-help-2";
    driver.step(10);
    screen = "title";
    driver.step(10);
    // Four names in turn give four pictures. The number counts on through the run, so coming back
    // to "title" makes 004_title.png and leaves 001_title.png alone.
    EXPECT_EQ(recorder->saved(), 4u);
    EXPECT_EQ(files(), (std::set<std::string>{"001_title.png", "002_title-help-1.png",
                                              "003_title-help-2.png", "004_title.png"}));
}

// A dialog that fades in is pictured once it is fully there, not on its first faint frame.
TEST_F(ScreenRecorderTest, WaitsUntilTheEntryAnimationHasEnded) {
    driver.step(10);
    eng::LayerColor* dialog = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 854, 480);
    dialog->setOpacity(0);
    dialog->runAction(eng::FadeIn::create(0.5f));
    root->addChild(dialog);
    screen = "quiz-right";
    driver.step(40);
    ASSERT_EQ(files().count("002_quiz-right.png"), 1u);
    // Full red needs the finished fade; a frame from the middle of it would mix in what lies
    // beneath and read lower.
    EXPECT_EQ(redAtCentre("002_quiz-right.png"), 255);
}

// A screen that never rests (an endless pulse) still gets its picture, after the longest wait.
TEST_F(ScreenRecorderTest, PicturesAScreenThatNeverRestsAfterTheLongestWait) {
    eng::LayerColor* spinner = eng::LayerColor::create(eng::Color4B(0, 255, 0, 255), 200, 200);
    spinner->setPosition(eng::Vec2(300, 150));
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 20)));
    root->addChild(spinner);
    // Five frames short of the limit there must be no picture yet; the ten that follow go five
    // past it, and exactly one is expected.
    driver.step(ScreenRecorder::kLongestWait - 5);
    EXPECT_EQ(recorder->saved(), 0u);
    driver.step(10);
    EXPECT_EQ(files(), std::set<std::string>{"001_title.png"});
}

// A dialog pressed away while the screen below still moves keeps its picture, as last drawn.
TEST_F(ScreenRecorderTest, KeepsAScreenLeftBeforeItCameToRestAsLastDrawn) {
    eng::LayerColor* spinner = eng::LayerColor::create(eng::Color4B(0, 255, 0, 255), 200, 200);
    spinner->setPosition(eng::Vec2(300, 150));
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 20)));
    root->addChild(spinner);
    driver.step(5);
    eng::LayerColor* dialog = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 854, 480);
    root->addChild(dialog);
    screen = "lobby-avatar";
    driver.step(5);
    // The dialog goes and the name changes between the same two frames, so no frame is drawn under
    // the name "lobby-avatar" without the dialog.
    root->removeChild(dialog);
    screen = "lobby-mall";
    driver.step(1);
    // Both screens that were left have their picture, though neither rested or reached the longest
    // wait. "lobby-mall" has had a single frame and is still waiting.
    EXPECT_EQ(files(), (std::set<std::string>{"001_title.png", "002_lobby-avatar.png"}));
    // The spinner is pure green, so full red at the centre can only come from the dialog.
    EXPECT_EQ(redAtCentre("002_lobby-avatar.png"), 255) << "the dialog, not the next screen";
}
