#include "app/GameApp.h"

#include "app/FirstScene.h"
#include "bridge/GlobalFlags.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SoundPlayer.h"
#include "engine/View.h"
#include "ui/Sound.h"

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
    eng::Log("target=%s", eng::TargetPlatformName(platform));
    if (platform == eng::TargetPlatform::IPhone) {
        if (w == 480 || w == 960) isLow = true;
        view->setDesignResolutionSize(w * 480 / h, 480, eng::ResolutionPolicy::NoBorder);
    } else if (platform == eng::TargetPlatform::IPad) {
        isPad = true;
        view->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::NoBorder);
    } else {
        if (h <= 480) isLow = true;
        view->setDesignResolutionSize(w * 480 / h, 480, eng::ResolutionPolicy::NoBorder);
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
