// Every text of the screens tour reads against what lies behind it: the tour is played headless
// with the screen recorder measuring each text's contrast (WCAG: 4.5:1, 3:1 for text of 24
// points or more), and a text below that fails naming its screen. Texts behind a dialog's
// dimming are not measured (they are meant to recede); the dialog's own are.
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

// Screens with no text of the game's to read: the login is the host's own form, and the
// avatar choice shows two heads over the dimmed lobby.
const std::set<std::string> kScreensWithoutTexts = {"login", "lobby-avatar"};

TEST(ContrastTour, EveryTextOfEveryScreenReads) {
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
        const float ratio = std::stof(ratioText), points = std::stof(pointsText);
        if (ratio == 0) continue;  // drew no pixel of its own (hidden behind another picture)
        measured.insert(screen);
        const float least = points >= 24 ? 3.0f : 4.5f;
        EXPECT_GE(ratio, least) << screen << ": \"" << text << "\" at " << points << " points";
    }
    // Every screen the tour pictured had its texts measured.
    for (const auto& shot : fs::directory_iterator(base / "shots")) {
        std::string screen = shot.path().stem().string();
        screen = screen.substr(screen.find('_') + 1);  // drop the picture's order number
        if (kScreensWithoutTexts.count(screen)) continue;
        EXPECT_TRUE(measured.count(screen)) << screen << " was not measured";
    }
    fs::remove_all(base);
}

}  // namespace
