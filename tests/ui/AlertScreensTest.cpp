// Draws every kind of dialog with the real pictures over a plain scene and saves a PNG of
// each, into $TESVO_SCREENS_DIR when set (else /tmp/tesvo-ui-screens), for a person to look
// at. The test itself checks that each picture was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

// One fixed directory when none is given, so that repeated runs overwrite their pictures.
std::string ScreensDir() {
    const char* dir = std::getenv("TESVO_SCREENS_DIR");
    // A variable that is set but empty counts as not set. A directory named this way is used as it
    // stands and must already exist, as only the fallback is created here.
    if (dir && *dir) return dir;
    std::string fallback = "/tmp/tesvo-ui-screens";
    // On later runs the directory is already there and mkdir merely fails, so its result is not
    // looked at.
    mkdir(fallback.c_str(), 0755);
    return fallback;
}

// One picture to take. The dialog comes from a function and not as a ready object, because it can
// be built only once its scene is running; the scene's button is passed along for the kind that
// points at it.
struct Shot {
    const char* name;
    std::function<AlertLayer*(RecordingDelegate*, eng::MenuItem* sceneButton)> make;
    double seconds;  // how long the dialog runs before the picture
};

class AlertScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This fixture stands apart from the one the other dialog tests use: it loads the real
        // pictures and makes its own driver with a window of 854 by 480.
        eng::FileUtils::getInstance()->setResourceDirectory("Data");
        driver = std::make_unique<eng::TestDriver>(854, 480);
    }
    void TearDown() override {
        // The driver goes first, then the texture cache, so that the real pictures loaded here are
        // not kept for tests that run later in the same process.
        driver.reset();
        eng::TextureCache::destroyInstance();
    }
    // A plain scene: a coloured ground, a line of text and one button to point at.
    eng::Scene* plainScene(eng::MenuItem** button) {
        // The size comes from the director, so the driver must have been made before a scene is
        // built.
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
        // With the menu at the origin, the button's position set above is in window coordinates.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return scene;
    }
    std::unique_ptr<eng::TestDriver> driver;
};

TEST_F(AlertScreensTest, EveryDialogKindDrawsOverAPlainScene) {
    const std::string dir = ScreensDir();
    // Long enough to need several lines, to show how a notice wraps its text.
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
             // The height is written as a distance from the top: 77 points down in a window 480
             // high is 403 from the bottom.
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
             // The text is put straight into the field, without a tap or a keyboard, as the dialog
             // is not on the scene yet.
             eng::TestText::typeInto(
                 dynamic_cast<eng::EditBox*>(alert->getChildByTag(AlertLayer::kTagEditBox)),
                 "晚上见！");
             return alert;
         },
         0.1},
        {"focus_cursor",
         [](RecordingDelegate* d, eng::MenuItem* button) {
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
        // The scene runs for one step before the dialog is made, so the button is already in place
        // when the focus cursor takes its position from it.
        driver->runScene(scene);
        driver->step();
        scene->addChild(shot.make(&delegate, button), 10);
        // The three countdown shots are the same dialog stopped at 0.6, 1.6 and 2.6 s. The stages
        // change after one and two seconds, so each time falls well inside the text, Ready or GO.
        driver->stepSeconds(shot.seconds);
        char file[64];
        // The number follows the order of the table, from 01, so the files sort in that order. The
        // longest name, "/ui_07_text_input_narrow.png", has 28 characters and fits the buffer with
        // room to spare.
        std::snprintf(file, sizeof file, "/ui_%02d_%s.png", ++index, shot.name);
        const std::string path = dir + file;
        EXPECT_TRUE(driver->saveScreenshot(path)) << path;
        // Looks for the file itself as well, so the test does not rest on the driver's own report
        // alone.
        EXPECT_EQ(access(path.c_str(), R_OK), 0) << path;
    }
    std::printf("dialog screenshots in %s\n", dir.c_str());
}

}  // namespace
