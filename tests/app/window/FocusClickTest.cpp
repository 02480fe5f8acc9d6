// A click into the game's window while another window has the focus: the window manager
// brings the game forward and the same click presses what lies under it. In the quiz that
// click is an answer; losing it would cost the player time on the countdown.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/app/window/GameProcess.h"
#include "tests/app/window/XWindowProbe.h"
#include "tests/app/window/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start);
        if (!candidate.empty()) {
            candidate += '/';
            candidate += program;
            if (access(candidate.c_str(), X_OK) == 0) return true;
        }
        start = end + 1;
    }
    return false;
}

// What xdotool prints for `arguments` on `display` (its first line), or "" when it fails.
// The arguments are the test's own words and window numbers.
std::string Xdotool(const std::string& display, const std::string& arguments) {
    std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return "";
    char line[256] = {0};
    std::string first = fgets(line, sizeof line, out) ? line : "";
    if (pclose(out) != 0) return "";
    while (!first.empty() && (first.back() == '\n' || first.back() == ' ')) first.pop_back();
    return first;
}

bool HasScreen(const fs::path& shots, const std::string& suffix) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(shots, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

}  // namespace

TEST(FocusClick, TheClickThatFocusesTheWindowAlsoPressesItsButton) {
    if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window test";
    if (!OnPath("openbox") || !OnPath("xdotool"))
        GTEST_SKIP() << "openbox or xdotool is not installed: no focus-click test";
    XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.Start(1280, 800));
    ChildProgram windowManager(xvfb.name(), "openbox", {});
    XWindowProbe probe(xvfb.name());
    ASSERT_TRUE(probe.connected());
    // A window mapped before the window manager is ready is never managed by it.
    ASSERT_TRUE(WaitFor([&] { return probe.windowManagerRunning(); }, 30))
        << "the window manager did not start";
    char pattern[] = "/tmp/tesvo-focus-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path base = pattern;
    const fs::path shots = base / "shots";

    // No service answers on port 9, so the game stops at its notice; its 确定 button ends
    // the game, which the test can see from outside.
    GameProcess game(xvfb.name(), {"--size", "854x480", "--server", "http://127.0.0.1:9",
                                   "--data-dir", (base / "data").string(), "--user", "focus_player",
                                   "--screens", shots.string()});
    ASSERT_TRUE(WaitFor([&] { return HasScreen(shots, "_login-notice.png"); }, 60))
        << "the game did not reach its notice";
    std::string gameWindow;
    ASSERT_TRUE(WaitFor(
        [&] {
            gameWindow = Xdotool(xvfb.name(), "search --onlyvisible --name '^Tesvorika$'");
            return !gameWindow.empty();
        },
        20))
        << "the game window was not found";

    // Another program's window takes the focus, as a player's browser or chat would.
    // Below the centred game window (854 × 480 on 1280 × 800), so it covers none of it.
    probe.openOwnWindow("Another program", 20, 650);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::string active = Xdotool(xvfb.name(), "getactivewindow");
            return !active.empty() && active != gameWindow;
        },
        20))
        << "the other window never took the focus";

    // One click on 确定, at its place in the 854 × 480 window.
    // xdotool reports success with the pointer's place; a busy X server may refuse a request
    // now and then, and a refused move clicked nowhere, so only then is it tried again (a
    // click that went through ends the game, and the window with it).
    int status = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            return game.Ended(status) ||
                   !Xdotool(xvfb.name(), "mousemove --window " + gameWindow +
                                             " 427 322 click 1 getmouselocation")
                        .empty();
        },
        10))
        << "xdotool could not click into the game window";
    EXPECT_TRUE(WaitFor([&] { return game.Ended(status); }, 30))
        << "the click that brought the window forward pressed nothing";
    EXPECT_EQ(status, 0);
    fs::remove_all(base);
}
