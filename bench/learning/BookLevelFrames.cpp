// The longest frame while a book level plays: the headless engine runs the quiz on the first
// word book (the words composed from the schedule, their IPA line, each word spoken through
// espeak-ng off the main thread, every answer a review saved to the card file) and answers
// each question right as soon as it appears; every frame's wall time is taken.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/learning/Figures.h"
#include "data/BookShelf.h"
#include "data/FriendList.h"
#include "data/GameData.h"
#include "data/GiftDataBase.h"
#include "data/MsgList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/WordStudy.h"
#include "engine/AutomationSurface.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "net/WebServiceConfig.h"
#include "scenes/GameScene.h"
#include "ui/WordSpeaker.h"

namespace learning_bench {

namespace {

constexpr unsigned kFrameLimit = 20000;
const char* const kBook = "band1";

}  // namespace

Figures BookLevelFrames() {
    char pattern[] = "/tmp/tesvo-bench-frames-XXXXXX";
    if (!mkdtemp(pattern)) return {{"book level frames: no temporary folder"}, {}};
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(std::string(pattern) + "/");
    files->setResourceDirectory("Data");
    SetServerBaseURL("http://127.0.0.1:1");  // refuses at once: the game plays offline

    std::vector<double> frames;
    int answered = 0;
    bool reachedEnd = false;
    {
        eng::TestDriver driver(854, 480);
        CreateGameData();
        PlayerInfo::Create();
        PlayerInfo* profile = PlayerInfo::share();
        profile->login = "bench";
        profile->saveData = PlayerDBase::share()->InsertPlayer("bench", "");
        profile->newbieGuide = false;
        profile->selectedLevel = GameScene::kLastLevel;  // one level, then the end screen
        WordStudy::share()->SignIn("bench", eng::GameClock().wallSeconds());
        (void)WordStudy::share()->Choose(kBook);

        driver.runScene(GameScene::scene());
        std::string lastQuestion;
        for (unsigned frame = 0; frame < kFrameLimit; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            driver.step();
            const std::chrono::duration<double, std::milli> spent =
                std::chrono::steady_clock::now() - start;
            frames.push_back(spent.count());
            const eng::AutomationSurface* surface = driver.runningScene()->automation();
            if (!surface) continue;
            const std::string screen = surface->screen();
            if (screen == "quiz-book-end") {
                reachedEnd = true;
                break;
            }
            if (screen != "quiz-book") continue;
            const std::string question = surface->reading("question");
            if (question == lastQuestion) continue;
            if (driver.tapNode(surface->control("choice-correct"))) {
                lastQuestion = question;
                ++answered;
            }
        }
        WordSpeaker::share().WaitUntilIdle();
    }
    DestroyGameData();
    std::filesystem::remove_all(pattern);
    if (!reachedEnd || frames.empty()) return {{"book level frames: the level did not end"}, {}};

    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    char line[256];
    std::snprintf(line, sizeof line,
                  "the longest frame during a book level (target <= 30 ms) = %.2f ms "
                  "(p99 %.2f ms, median %.3f ms over %zu frames, %d words answered, headless)",
                  sorted.back(), sorted[sorted.size() * 99 / 100], sorted[sorted.size() / 2],
                  sorted.size(), answered);
    return {{line}, {}};
}

}  // namespace learning_bench
