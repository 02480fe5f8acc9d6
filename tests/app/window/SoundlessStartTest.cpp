// The game started in a window on a machine that may have no sound card, with SDL's ALSA
// driver: the player's terminal shows the game's own one line about the sound, not the
// audio library's screenful of configuration errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/window/GameProcess.h"
#include "tests/app/window/XvfbDisplay.h"

namespace fs = std::filesystem;

TEST(SoundlessStart, TheAudioLibraryPrintsNothingOfItsOwn) {
    if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window test";
    XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(1024, 600));
    char pattern[] = "/tmp/tesvo-soundless-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path base = pattern;
    const fs::path shots = base / "shots", errors = base / "stderr.txt";
    {
        GameProcess game(xvfb.name(),
                         {"--size", "854x480", "--server", "http://127.0.0.1:9", "--data-dir",
                          (base / "data").string(), "--screens", shots.string()},
                         ChildSetup{"alsa", errors.string()});
        // The first screen is drawn after the sound device was tried.
        ASSERT_TRUE(WaitFor([&] { return fs::exists(shots) && !fs::is_empty(shots); }, 60))
            << "the game drew no screen";
    }
    std::ifstream in(errors);
    std::string line;
    int soundLines = 0;
    while (std::getline(in, line)) {
        EXPECT_NE(line.rfind("ALSA lib", 0), 0u) << "the audio library printed: " << line;
        if (line.find("Sound:") != std::string::npos) ++soundLines;
    }
    EXPECT_LE(soundLines, 1);
    fs::remove_all(base);
}
