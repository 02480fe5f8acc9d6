/*
 * Checks how the app sets itself up and reacts to its life cycle, using a test driver in place of
 * a real window. PlatformApp stands in for a launch on a chosen platform, and the results are read
 * back from the engine's shared instances and the global flags. Those outlive a single test, so
 * tests that launch the app put the screen flags back, and the sound and renderer tests also undo
 * what they started.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/GameApp.h"
#include "app/RendererStart.h"
#include "bridge/GlobalFlags.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LogCapture.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingSoundBackend.h"
#include "engine/SoundPlayer.h"
#include "engine/TestDriver.h"
#include "engine/View.h"
#include "ui/Sound.h"

using eng::TargetPlatform;

namespace {

// The launch on a chosen platform, without a first scene.
class PlatformApp : public GameApp {
public:
    explicit PlatformApp(TargetPlatform p) : platform_(p) {}
    TargetPlatform getTargetPlatform() const override { return platform_; }

protected:
    // Left empty so that a launch ends after the set-up and the tests need no game screen.
    void runFirstScene() override {}

private:
    TargetPlatform platform_;
};

// The flags are globals shared by the whole test binary, so a launch as a tablet would otherwise
// still show in a later test.
void resetScreenFlags() {
    isLow = false;
    isPad = false;
}

}  // namespace

TEST(GameAppLaunch, DesignResolutionAndScreenFlagsPerPlatform) {
    using eng::ResolutionPolicy;
    struct Case {
        TargetPlatform platform;
        int w, h;
        float designW, designH;
        bool low, pad;
        ResolutionPolicy policy;
    };
    // Where the design width follows the window, it is the window width scaled to a height of 480:
    // 480x320 gives 480 * 480 / 320 = 720, and 1136x640 gives 852. Both tablet sizes share a fixed
    // 1024x768. In the Android and Linux rows the low flag is expected just at a window height of
    // 480, which is why 854x481 is there: one pixel more turns it off.
    const Case cases[] = {
        {TargetPlatform::Android, 800, 480, 800, 480, true, false, ResolutionPolicy::NoBorder},
        {TargetPlatform::Linux, 1280, 720, 1280 * 480.0f / 720, 480, false, false,
         ResolutionPolicy::NoBorder},
        {TargetPlatform::Linux, 1120, 480, 1120, 480, true, false, ResolutionPolicy::NoBorder},
        // A desktop window narrower than the screens' layout letterboxes it.
        {TargetPlatform::Linux, 800, 480, 854, 480, true, false, ResolutionPolicy::ShowAll},
        {TargetPlatform::Linux, 800, 600, 854, 480, false, false, ResolutionPolicy::ShowAll},
        {TargetPlatform::Linux, 1440, 900, 854, 480, false, false, ResolutionPolicy::ShowAll},
        {TargetPlatform::Android, 854, 481, 854 * 480.0f / 481, 480, false, false,
         ResolutionPolicy::NoBorder},
        {TargetPlatform::IPhone, 480, 320, 720, 480, true, false, ResolutionPolicy::NoBorder},
        {TargetPlatform::IPhone, 960, 640, 720, 480, true, false, ResolutionPolicy::NoBorder},
        {TargetPlatform::IPhone, 1136, 640, 852, 480, false, false, ResolutionPolicy::NoBorder},
        {TargetPlatform::IPad, 1024, 768, 1024, 768, false, true, ResolutionPolicy::NoBorder},
        {TargetPlatform::IPad, 2048, 1536, 1024, 768, false, true, ResolutionPolicy::NoBorder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::TargetPlatformName(c.platform)) + " " + std::to_string(c.w) +
                     "x" + std::to_string(c.h));
        eng::TestDriver driver(c.w, c.h);
        // Clears what the row before left, so the flags compared below come from this row's
        // launch.
        resetScreenFlags();
        // Has to exist before the launch, whose "target=" line is looked for further down.
        eng::LogCapture log;
        PlatformApp app(c.platform);
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        eng::Size design = eng::Director::getInstance()->getWinSize();
        // Some expected widths are fractions, such as 1280 * 480 / 720 = 853.33, so the width is
        // compared with a small tolerance.
        EXPECT_NEAR(design.width, c.designW, 1e-3);
        EXPECT_FLOAT_EQ(design.height, c.designH);
        EXPECT_EQ(isLow, c.low);
        EXPECT_EQ(isPad, c.pad);
        EXPECT_TRUE(log.contains(std::string("target=") + eng::TargetPlatformName(c.platform)));
        eng::View* view = eng::View::getInstance();
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        // Every design point is on screen: the corners map inside the frame.
        eng::Vec2 low = view->designToPixel(eng::Vec2(0, 0));
        eng::Vec2 high = view->designToPixel(eng::Vec2(design.width, design.height));
        // Only the letterboxed rows are held to this. Pixel y grows downwards while design y grows
        // upwards, so the design's top corner is tested against 0 and its origin against the
        // window height. For 800x600 the scale is 800 / 854, the picture is about 449.6 pixels
        // high, and some 75 remain above and below.
        if (c.policy == ResolutionPolicy::ShowAll) {
            EXPECT_GE(low.x, -0.01f);
            EXPECT_LE(high.x, c.w + 0.01f);
            EXPECT_GE(high.y, -0.01f);
            EXPECT_LE(low.y, c.h + 0.01f);
        }
    }
    resetScreenFlags();
}

TEST(GameAppLaunch, FixesFrameIntervalProjectionAndResourceDirectory) {
    eng::TestDriver driver(854, 480);
    PlatformApp app(TargetPlatform::Linux);
    // Switched on first, so that finding it off afterwards shows the launch did it.
    eng::FileUtils::getInstance()->setPopupNotify(true);
    app.applicationDidFinishLaunching();
    eng::Director* director = eng::Director::getInstance();
    // 0.025 seconds a frame is 40 frames a second.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.025);
    EXPECT_EQ(director->getProjection(), eng::Projection::TwoD);
    EXPECT_EQ(director->getView(), eng::View::getInstance());
    EXPECT_EQ(eng::FileUtils::getInstance()->getResourceDirectory(), "Data");
    EXPECT_FALSE(eng::FileUtils::getInstance()->isPopupNotify());
    resetScreenFlags();
}

TEST(GameAppLifecycle, BackgroundAndForegroundTwiceLeaveBothFlagsAndTheMusicPlaying) {
    eng::TestDriver driver(854, 480);
    eng::SoundPlayer::destroyInstance();  // a fresh recording backend
    eng::SoundPlayer* sound = eng::SoundPlayer::getInstance();
    eng::RecordingSoundBackend* rec = sound->recording();
    // The calls are read from the recording backend; without one the rest of the test would use a
    // null pointer.
    ASSERT_NE(rec, nullptr);
    PlatformApp app(TargetPlatform::Linux);
    app.applicationDidFinishLaunching();
    SetMusVol(0.8f);
    PlayMusic("MainMenu.mp3", true);
    using Call = eng::RecordingSoundBackend::Call;
    for (int round = 0; round < 2; ++round) {
        // Drops the calls recorded so far, the start of the music or the round before, so the
        // exact list below covers one round only.
        rec->clear();
        app.applicationDidEnterBackground();
        EXPECT_TRUE(enterBackground);
        EXPECT_TRUE(eng::Director::getInstance()->isPaused());
        EXPECT_FALSE(sound->isBackgroundMusicPlaying());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(enterForeground);
        EXPECT_FALSE(eng::Director::getInstance()->isPaused());
        EXPECT_TRUE(sound->isBackgroundMusicPlaying());
        std::vector<Call> calls;
        for (const auto& e : rec->events()) calls.push_back(e.call);
        // The order counts too: effects pause before the music and resume after it.
        EXPECT_EQ(calls, (std::vector<Call>{Call::PauseAllEffects, Call::PauseMusic,
                                            Call::ResumeMusic, Call::ResumeAllEffects}));
    }
    StopMusic();
    resetScreenFlags();
}

TEST(GlobalFlags, StartValues) {
    // Other tests in this binary may have run first; only the untouched flags are checked.
    EXPECT_TRUE(isMusicEnabled);
    EXPECT_FALSE(isExitGame);
    EXPECT_EQ(tryTime, 0);
    // Pins the storage size of these globals, so a change of type or buffer length shows up here.
    EXPECT_EQ(sizeof(userID), 256u);
    EXPECT_EQ(sizeof(isLow), 1u);
}

TEST(RendererStart, FirstStartRunsTheOneAppLaterStartsReuseIt) {
    eng::TestDriver driver(854, 480);
    // The first start is expected to return after exactly this many frames, as the frame total
    // below confirms.
    SetFrameLimit(3);
    // Needs a process in which RendererStart has not run yet; the apps built directly by the tests
    // above do not count as the game app.
    ASSERT_EQ(GetGameApp(), nullptr);
    EXPECT_EQ(RendererStart(800, 480), 0);
    GameApp* first = GetGameApp();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), first);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 3u);
    int posted = 0;
    // Added after the first start, so the count of one belongs to the second start alone. The
    // callback holds a reference to the local posted and must be removed before the test returns.
    int observer = eng::NotificationCenter::getInstance()->addObserver(
        eng::kNotificationComeToForeground, [&] { ++posted; });
    EXPECT_EQ(RendererStart(800, 480), 0);
    EXPECT_EQ(GetGameApp(), first);
    EXPECT_EQ(posted, 1);
    eng::NotificationCenter::getInstance()->removeObserver(observer);
    resetScreenFlags();
    SetFrameLimit(0);
}
