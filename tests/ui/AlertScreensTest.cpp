// Draws every kind of dialog with the real pictures over a plain scene and checks that each
// one changes the picture: a dialog that draws nothing fails. The PNGs are kept in
// $TESVO_SCREENS_DIR when set, for a person to look at; otherwise they go into a folder of
// the test's own that is removed afterwards.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <cstdio>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "AlertTestHelpers.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "engine/TestText.h"
#include "engine/TextureCache.h"
#include "ui/AlertLayer.h"
#include "ui/Widgets.h"

namespace {

// Where the pictures go: $TESVO_SCREENS_DIR, kept; else a fresh folder, removed at the end.
class ScreensDir {
public:
    ScreensDir() {
        const char* given = std::getenv("TESVO_SCREENS_DIR");
        // A variable that is set but empty counts as unset: taken as given it would leave path_
        // empty, which the test reads as having no folder.
        if (given && *given) {
            path_ = given;
            // Leaving here keeps own_ false, so the destructor never deletes a folder that the
            // caller named.
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "tesvo_ui_XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // buffer. If it fails, path_ stays empty and the test stops at its first assertion.
        if (::mkdtemp(pattern.data())) path_ = pattern;
        own_ = true;
    }
    ~ScreensDir() {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        if (own_ && !path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would carry own_ along and delete the folder while the original still uses it.
    ScreensDir(const ScreensDir&) = delete;
    ScreensDir& operator=(const ScreensDir&) = delete;
    const std::string& path() const { return path_; }
    bool kept() const { return !own_; }

private:
    std::string path_;
    bool own_ = false;
};

// How many pixels differ between two pictures of the same size; -1 when either cannot be
// read or their sizes differ.
long DifferingPixels(const std::string& before, const std::string& after) {
    SDL_Surface* loaded[2] = {IMG_Load(before.c_str()), IMG_Load(after.c_str())};
    SDL_Surface* image[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        // Both pictures are brought to one 32-bit format, so a pixel is a single uint32_t and the
        // comparison does not depend on how the PNG stored it.
        if (loaded[i]) image[i] = SDL_ConvertSurfaceFormat(loaded[i], SDL_PIXELFORMAT_ARGB8888, 0);
        // The converted surface is a separate one, so the loaded one can go; SDL ignores a null
        // here.
        SDL_FreeSurface(loaded[i]);
    }
    // Being below kLeastChangedPixels, -1 also fails the test's check.
    long differing = -1;
    if (image[0] && image[1] && image[0]->w == image[1]->w && image[0]->h == image[1]->h) {
        differing = 0;
        for (int y = 0; y < image[0]->h; ++y) {
            // The pitch is in bytes and may exceed four times the width, so the row's start is
            // found on a byte pointer before the cast.
            const auto* a = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(image[0]->pixels) + y * image[0]->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(image[1]->pixels) + y * image[1]->pitch);
            // A pixel counts once however many of its channels differ.
            for (int x = 0; x < image[0]->w; ++x) differing += a[x] != b[x] ? 1 : 0;
        }
    }
    SDL_FreeSurface(image[0]);
    SDL_FreeSurface(image[1]);
    return differing;
}

// The smallest dialog here (the busy indicator) covers far more than this: a 32 × 32 box.
constexpr long kLeastChangedPixels = 32 * 32;

// One row of the test's table. The maker is called only once the scene is running, because a
// dialog may need that scene's button.
struct Shot {
    const char* name;
    std::function<AlertLayer*(RecordingDelegate*, eng::MenuItem* sceneButton)> make;
    double seconds;  // how long the dialog runs before the picture
};

class AlertScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setResourceDirectory("Data");
        driver = std::make_unique<eng::TestDriver>(854, 480);
    }
    // The texture cache is a singleton and would outlast the fixture; it is dropped after the
    // driver that draws from it.
    void TearDown() override {
        driver.reset();
        eng::TextureCache::destroyInstance();
    }
    // A plain scene: a coloured ground, a line of text and one button to point at.
    eng::Scene* plainScene(eng::MenuItem** button) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(70, 110, 150, 255)));
        eng::Label* text = eng::Label::create("单词大冒险 · 场景", "GillSans-Bold", 36);
        text->setPosition(win.width / 2, win.height - 40);
        scene->addChild(text);
        *button = CreateButton("Button_01.png", "开始", "GillSans-Bold", eng::Color3B(48, 181, 238),
                               nullptr, nullptr);
        (*button)->setPosition(win.width * 0.5f, win.height * 0.25f);
        eng::Menu* menu = eng::Menu::create({*button});
        // With the menu at the origin, the button's position is also its place in the scene.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return scene;
    }
    std::unique_ptr<eng::TestDriver> driver;
};

TEST_F(AlertScreensTest, EveryDialogKindChangesThePictureOfAPlainScene) {
    // Declared first, so it is destroyed last, and a temporary folder is removed even when an
    // ASSERT returns early.
    const ScreensDir screens;
    ASSERT_FALSE(screens.path().empty()) << "no folder for the pictures";
    const std::string& dir = screens.path();
    // The first maker captures this by reference, so it has to outlive the table.
    const std::string longText =
        "好友请求已发送，请等待对方确认。对方同意以后，你们就可以互相发消息、"
        "邀请助威了。";
    const Shot shots[] = {
        {"notice_ok_cancel",
         [&](RecordingDelegate* d, eng::MenuItem*) {
             return AlertLayer::create(longText, 1, d, ALERT_OK_CANCEL, 0);
         },
         0.1},
        {"notice_ok",
         [](RecordingDelegate* d, eng::MenuItem*) {
             return AlertLayer::create("网络连接失败，请稍后再试。", 1, d, ALERT_OK, 1);
         },
         0.1},
        {"notice_none",
         [](RecordingDelegate* d, eng::MenuItem*) {
             return AlertLayer::create("正在登录……", 1, d, ALERT_NONE, 1);
         },
         0.1},
        {"picture_message",
         [](RecordingDelegate* d, eng::MenuItem*) {
             return AlertLayer::CreateMsg("Ans_Right.png", 32, d);
         },
         0.6},
        {"message_box",
         [](RecordingDelegate* d, eng::MenuItem*) {
             return AlertLayer::CreateMsgBox("小明", "今晚一起闯关吧！我已经到第三关了。", 27, d);
         },
         0.1},
        {"avatar_choice",
         [](RecordingDelegate* d, eng::MenuItem*) {
             return AlertLayer::CreateSelSex({86, 480 - 77}, 1, d);
         },
         0.1},
        {"text_input_narrow",
         [](RecordingDelegate* d, eng::MenuItem*) {
             return AlertLayer::CreateEditString("添加好友", 20, d, 20, true);
         },
         0.1},
        {"text_input_wide",
         [](RecordingDelegate* d, eng::MenuItem*) {
             AlertLayer* alert = AlertLayer::CreateEditString("小红", 25, d, 64, true);
             // Typed before the dialog joins the scene, so the picture shows a filled box. The box
             // is found by its tag among the dialog's direct children.
             eng::TestText::typeInto(
                 dynamic_cast<eng::EditBox*>(alert->getChildByTag(AlertLayer::kTagEditBox)),
                 "晚上见！");
             return alert;
         },
         0.1},
        {"focus_cursor",
         [](RecordingDelegate* d, eng::MenuItem* button) {
             // The one maker that uses the scene's button: the cursor needs something to point at.
             return AlertLayer::CreateFocusCursor(button, "点这里开始游戏", 50, d);
         },
         0.1},
        {"countdown_banner",
         [](RecordingDelegate* d, eng::MenuItem*) { return AlertLayer::CreateCountdown(0, 40, d); },
         0.6},
        {"countdown_ready",
         [](RecordingDelegate* d, eng::MenuItem*) { return AlertLayer::CreateCountdown(0, 40, d); },
         1.6},
        {"countdown_go",
         [](RecordingDelegate* d, eng::MenuItem*) { return AlertLayer::CreateCountdown(0, 40, d); },
         2.6},
        {"busy_indicator",
         [](RecordingDelegate*, eng::MenuItem*) { return AlertLayer::CreateWaitting(6, ""); }, 0.3},
    };
    int index = 0;
    for (const Shot& shot : shots) {
        RecordingDelegate delegate;
        eng::MenuItem* button = nullptr;
        eng::Scene* scene = plainScene(&button);
        driver->runScene(scene);
        driver->step();
        // Overwritten in every round, so each dialog is compared with its own scene as it looked
        // just before.
        const std::string plain = dir + "/plain.png";
        ASSERT_TRUE(driver->saveScreenshot(plain)) << plain;
        // Order 10 puts the dialog above the ground, text and button, which are added without an
        // order.
        scene->addChild(shot.make(&delegate, button), 10);
        driver->stepSeconds(shot.seconds);
        char file[64];
        // The counter rises before use, so the first file is "/ui_01_notice_ok_cancel.png". The
        // longest name, text_input_narrow, gives 28 characters, well within the 64.
        std::snprintf(file, sizeof file, "/ui_%02d_%s.png", ++index, shot.name);
        const std::string path = dir + file;
        ASSERT_TRUE(driver->saveScreenshot(path)) << path;
        // An EXPECT, so one dialog that draws too little does not keep the others from being
        // checked; a picture that cannot be saved ends the test.
        EXPECT_GE(DifferingPixels(plain, path), kLeastChangedPixels) << shot.name;
    }
    std::remove((dir + "/plain.png").c_str());
    // A temporary folder is gone once the test returns, so its path is not worth printing.
    if (screens.kept()) std::printf("dialog screenshots in %s\n", dir.c_str());
}

}  // namespace
