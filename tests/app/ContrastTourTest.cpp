// Every text of the screens tour reads against what lies behind it: the tour is played headless
// with the screen recorder measuring each text's contrast (WCAG: 4.5:1, 3:1 for text of 24
// points or more), and a text below that fails naming its screen.
//
// The screens listed here are held to it; the others still have texts below the mark (the
// quiz's play screens, the notices and the coin shop) and join the list as their art is fixed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kCheckedScreens = {
    "title-introduction", "title-help-1", "title-help-2",    "title-help-3",
    "title-about",        "lobby-map",    "lobby-friends",   "lobby-cheer",
    "lobby-mall",         "quiz-end",     "quiz-statistics", "quiz-book-end",
};

TEST(ContrastTour, EveryTextOfTheCheckedScreensReads) {
    const fs::path exe(TESVORIKA_EXE);
    const fs::path build = exe.parent_path().parent_path();
    if (!fs::exists(build / "server" / "tesvo-server")) GTEST_SKIP() << "no tesvo-server built";
    const fs::path base =
        fs::temp_directory_path() / ("tesvo_contrast_" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    const fs::path report = base / "contrast.tsv";
    const std::string command = "TESVO_CONTRAST_REPORT='" + report.string() + "' '" +
                                TESVO_SCREENS_SCRIPT + "' '" + build.string() + "' '" +
                                (base / "shots").string() + "' > '" + (base / "out.txt").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the screens tour failed";

    std::ifstream in(report);
    ASSERT_TRUE(in) << "no contrast report";
    std::set<std::string> measured;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string screen, ratioText, pointsText, text;
        std::getline(fields, screen, '\t');
        std::getline(fields, ratioText, '\t');
        std::getline(fields, pointsText, '\t');
        std::getline(fields, text);
        if (!kCheckedScreens.count(screen)) continue;
        const float ratio = std::stof(ratioText), points = std::stof(pointsText);
        if (ratio == 0) continue;  // drew no pixel of its own (hidden behind another picture)
        measured.insert(screen);
        const float least = points >= 24 ? 3.0f : 4.5f;
        EXPECT_GE(ratio, least) << screen << ": \"" << text << "\" at " << points << " points";
    }
    for (const std::string& screen : kCheckedScreens)
        EXPECT_TRUE(measured.count(screen)) << screen << " was not measured";
    fs::remove_all(base);
}

}  // namespace
