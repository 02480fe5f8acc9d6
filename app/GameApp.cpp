#include "app/GameApp.h"

#include "app/FirstScene.h"
#include "bridge/GlobalFlags.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SoundPlayer.h"
#include "engine/View.h"
#include "ui/Sound.h"

namespace {
// The design width the screens are laid out for (an 854 × 480 screen), and the narrowest that
// still fills a desktop window: a 16:9 window's 853.3 units miss too little to matter.
constexpr float kLayoutWidth = 854;
constexpr float kNarrowestFullWindow = 853;

bool IsDesktop(eng::TargetPlatform platform) {
    return platform == eng::TargetPlatform::Linux || platform == eng::TargetPlatform::Windows ||
           platform == eng::TargetPlatform::MacOS;
}
}  // namespace

GameApp::~GameApp() = default;

bool GameApp::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = eng::View::getInstance();
    director->setView(view);
    director->setProjection(eng::Projection::TwoD);

    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceDirectory("Data");
    files->setPopupNotify(false);

    const eng::Size frame = view->getFrameSize();
    const float w = frame.width, h = frame.height;
    const eng::TargetPlatform platform = getTargetPlatform();
    eng::LogDebug("target=%s", eng::TargetPlatformName(platform));
    if (platform == eng::TargetPlatform::IPhone) {
        if (w == 480 || w == 960) isLow = true;
        view->setDesignResolutionSize(w * 480 / h, 480, eng::ResolutionPolicy::NoBorder);
    } else if (platform == eng::TargetPlatform::IPad) {
        isPad = true;
        view->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::NoBorder);
    } else {
        if (h <= 480) isLow = true;
        float designWidth = w * 480 / h;
        if (IsDesktop(platform) && designWidth < kNarrowestFullWindow) {
            // A desktop window may be any shape; the screens are laid out for at least
            // 854 units across, so a narrower window shows them whole between bars.
            view->setDesignResolutionSize(kLayoutWidth, 480, eng::ResolutionPolicy::ShowAll);
        } else {
            view->setDesignResolutionSize(designWidth, 480, eng::ResolutionPolicy::NoBorder);
        }
    }

    director->setAnimationInterval(0.025);
    runFirstScene();
    return true;
}

void GameApp::runFirstScene() {
    RunFirstScene();
}

void GameApp::applicationDidEnterBackground() {
    enterBackground = true;
    eng::Director::getInstance()->pause();
    eng::SoundPlayer* sound = eng::SoundPlayer::getInstance();
    sound->pauseAllEffects();
    sound->pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground() {
    enterForeground = true;
    eng::Director::getInstance()->resume();
    eng::SoundPlayer* sound = eng::SoundPlayer::getInstance();
    sound->resumeBackgroundMusic();
    sound->resumeAllEffects();
    ResumeMusic();
}
