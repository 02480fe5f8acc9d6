// The game executable: parses the options, prepares the platform stand-ins (view, files,
// sound) and hands over to the renderer start, as the host does on a phone.

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RendererStart.h"
#include "app/ScreenRecorder.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MixerSoundBackend.h"
#include "engine/SoundPlayer.h"
#include "engine/View.h"
#include "host/Autoplayer.h"
#include "host/DesktopHost.h"
#include "host/ServiceClient.h"
#include "net/WebServiceConfig.h"
#include "settings/SettingsFile.h"
#include "ui/WordSpeaker.h"

namespace {

// The visit's second player: a new account each run, signed in through the host's own client
// as another phone would, that asks the player to be friends.
void BefriendFromAnotherPhone(const std::string& player) {
    WebServiceConfig& service = WebServiceConfig::share();
    host::ServiceClient buddy(service.baseURL(), service.signKey(), service.accountPassword(),
                              service.caFile());
    const std::string login = player.substr(0, 18) + "_b" + std::to_string(getpid() % 1000000);
    if (buddy.signIn(login) && !buddy.addFriend(player))
        std::fprintf(stderr, "tesvorika: %s could not ask %s to be friends\n", login.c_str(),
                     player.c_str());
    buddy.signOut();
}

}  // namespace

int main(int argc, char** argv) {
    Options options = DefaultOptions();
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "tesvorika: %s\n%s\n", error.c_str(), OptionsUsage().c_str());
        return 2;
    }
    SetFrameLimit(options.frames);
    eng::SetConsoleLogLevel(options.verbose ? eng::LogLevel::Debug : eng::LogLevel::Warning);

    eng::FileUtils::getInstance()->setWritablePath(options.dataDir);
    eng::View* view = eng::View::getInstance();
    view->setHeadless(options.headless);
    view->setWindowTitle("Tesvorika");
    view->setWindowIcon(eng::FileUtils::getInstance()->fullPathForFilename("Data/Mark_Sun.png"));
    if (!options.headless) {
        // A window shows the last picture until something on screen changes.
        eng::Director::getInstance()->setDrawMode(eng::DrawMode::OnChange);
        // Without an audio device the recording backend stays and the game plays silently.
        if (auto mixer = eng::MixerSoundBackend::create())
            eng::SoundPlayer::getInstance()->setBackend(std::move(mixer));
    }

    std::unique_ptr<ScreenRecorder> recorder;
    if (!options.screensDir.empty()) {
        recorder = std::make_unique<ScreenRecorder>(options.screensDir);
        if (!options.contrastReport.empty()) recorder->setContrastReport(options.contrastReport);
        recorder->attach();  // before the autoplayer: each shot shows what it acts on
    }
    std::unique_ptr<host::Autoplayer> autoplayer;
    if (options.autoplay) {
        autoplayer = std::make_unique<host::Autoplayer>(BefriendFromAnotherPhone);
        eng::Director::getInstance()->addFrameListener(
            [&autoplayer](unsigned frame) { autoplayer->afterFrame(frame); });
    }

    if (!options.serverUrl.empty()) SetServerBaseURL(options.serverUrl);
    if (!options.caFile.empty()) WebServiceConfig::share().SetCAFile(options.caFile);

    // The host reports the user id before the first frame, as a phone's host does at start.
    host::HostConfig hostConfig;
    hostConfig.userId = options.user;
    hostConfig.interactive = !options.headless && !options.autoplay;
    host::DesktopHost desktopHost(host::LoadHostConfig(
        eng::FileUtils::getInstance()->fullPathForFilename(settings::kFileName), hostConfig));
    desktopHost.start();

    int status = RendererStart(options.width, options.height);
    desktopHost.stop();
    if (autoplayer) {
        std::printf("%s\n%s\n", autoplayer->screensLine().c_str(), autoplayer->summary().c_str());
        if (status == 0 && !autoplayer->finished()) status = 1;
    }

    eng::Director::destroyInstance();
    WordSpeaker::destroyInstance();  // its worker ends before the sound player goes
    eng::SoundPlayer::destroyInstance();
    eng::View::destroyInstance();
    SDL_Quit();
    return status;
}
