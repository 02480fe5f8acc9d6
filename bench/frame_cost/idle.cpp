// The cost of a motionless lobby in a real window: the lobby of a signed-out player (the web
// service refuses at once, so no call waits) runs in a window on its own virtual X display
// through the game's frame loop for a few seconds, first drawing only what changed, then
// drawing every frame in full. Each run measures the CPU time of this process and of the X
// server per second of wall time. The lobby as it opens pulses the next mission's button,
// which must be drawn: only its box is drawn again (idle_pulse). Then the pulse is stopped
// and the motionless screen gives the second ratio (idle).

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/FriendList.h"
#include "data/GiftDataBase.h"
#include "data/MsgList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/RenderBackend.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "net/WebServiceConfig.h"
#include "scenes/GameMainScene.h"
#include "tests/app/window/XvfbDisplay.h"

namespace {

constexpr double kSeconds = 5;
constexpr double kWarmupSeconds = 1;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Time another process ran, from /proc: the scheduler's nanoseconds of each of its threads
// where the kernel keeps them (the X server runs a few milliseconds a second here, below the
// clock ticks of its user and system time), else user + system time.
double OtherCpuSeconds(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    unsigned long long ranNs = 0;
    bool counted = false;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (!(schedstat >> ns)) continue;
        ranNs += ns;
        counted = true;
    }
    if (counted) return double(ranNs) / 1e9;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct Cost {
    double cpuPerSecond;  // of a core, this process and the X server together
    unsigned frames, drawn, partial;
};

Cost RunFor(eng::DrawMode mode, pid_t xserver) {
    eng::Director* director = eng::Director::getInstance();
    director->setDrawMode(mode);
    director->setNeedsRedraw();
    unsigned frames = unsigned(kWarmupSeconds / director->getAnimationInterval());
    eng::FrameLoop::run(nullptr, frames);
    unsigned drawnBefore = director->getDrawnFrames();
    unsigned partialBefore = director->getPartialFrames();
    double cpu = ProcessCpuSeconds() + OtherCpuSeconds(xserver);
    auto start = std::chrono::steady_clock::now();
    frames = unsigned(kSeconds / director->getAnimationInterval());
    eng::FrameLoop::run(nullptr, frames);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double used = ProcessCpuSeconds() + OtherCpuSeconds(xserver) - cpu;
    return Cost{used / wall, frames, director->getDrawnFrames() - drawnBefore,
                director->getPartialFrames() - partialBefore};
}

void StopAllActions(eng::Node* node) {
    node->stopAllActions();
    for (eng::Node* child : node->getChildren()) StopAllActions(child);
}

}  // namespace

int main() {
    if (!XvfbDisplay::Installed()) {
        std::printf("Xvfb is not installed: no idle measurement\n");
        return 0;
    }
    XvfbDisplay xvfb;
    if (!xvfb.Start(1280, 800)) {
        std::printf("Xvfb did not start: no idle measurement\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    char pattern[] = "/tmp/tesvo-bench-idle-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(std::string(pattern) + "/");
    files->setResourceDirectory("Data");
    SetServerBaseURL("http://127.0.0.1:1");  // refuses at once

    PlayerDBase::Create();
    QusDBase::Create();
    GiftDataBase::Create();
    FriendList::Create();
    MsgList::Create();
    PlayerInfo::Create();
    PlayerInfo::share()->login = "idle";
    PlayerInfo::share()->saveData = PlayerDBase::share()->InsertPlayer("idle", "");

    eng::View* view = eng::View::getInstance();
    view->setHeadless(false);
    if (!view->setFrameSize(854, 480)) {
        std::printf("no window could be opened\n");
        return 1;
    }
    view->setDesignResolutionSize(854, 480, eng::ResolutionPolicy::NoBorder);
    eng::Director* director = eng::Director::getInstance();
    director->setView(view);
    director->setAnimationInterval(0.025);
    director->runWithScene(GameMainScene::scene());
    SDL_RendererInfo info{};
    std::string rendererName = "?";
    if (SDL_GetRendererInfo(view->getBackend()->renderer(), &info) == 0 && info.name)
        rendererName = info.name;

    Cost pulsing = RunFor(eng::DrawMode::OnChange, xvfb.pid());
    Cost pulsingEvery = RunFor(eng::DrawMode::EveryFrame, xvfb.pid());
    StopAllActions(director->getRunningScene());
    Cost ours = RunFor(eng::DrawMode::OnChange, xvfb.pid());
    Cost every = RunFor(eng::DrawMode::EveryFrame, xvfb.pid());

    eng::Director::destroyInstance();
    eng::View::destroyInstance();
    PlayerInfo::Destroy();
    PlayerDBase::Destroy();
    QusDBase::Destroy();
    GiftDataBase::Destroy();
    FriendList::Destroy();
    MsgList::Destroy();
    SDL_Quit();
    std::filesystem::remove_all(pattern);

    std::printf("window renderer: %s\n", rendererName.c_str());
    std::printf(
        "lobby with its pulse, %.0f s each: drawn %u of %u frames (%u in part, %.2f %% of a "
        "core), every frame %.2f %% of a core\n",
        kSeconds, pulsing.drawn, pulsing.frames, pulsing.partial, pulsing.cpuPerSecond * 100,
        pulsingEvery.cpuPerSecond * 100);
    std::printf(
        "ratio idle_pulse ours/every_frame = %.3f (ours %.2f %% of a core, anchor %.2f %% "
        "of a core)\n",
        pulsing.cpuPerSecond / pulsingEvery.cpuPerSecond, pulsing.cpuPerSecond * 100,
        pulsingEvery.cpuPerSecond * 100);
    std::printf("motionless lobby, %.0f s each: drawn %u of %u frames, then %u of %u\n", kSeconds,
                ours.drawn, ours.frames, every.drawn, every.frames);
    std::printf(
        "ratio idle ours/every_frame = %.3f (ours %.2f %% of a core, anchor %.2f %% of a core)\n",
        ours.cpuPerSecond / every.cpuPerSecond, ours.cpuPerSecond * 100, every.cpuPerSecond * 100);
    return 0;
}
