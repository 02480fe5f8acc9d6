// The game in a real window on a virtual X display: what the window manager is told (that it
// can be resized, the icon), how the picture follows a resize, and the lobby in a 4:3 window.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/window/GameProcess.h"
#include "tests/app/window/XWindowProbe.h"
#include "tests/app/window/XvfbDisplay.h"
#include "tests/server/ServerProcess.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own X server, a probe connected to it and a temporary directory. A skip or a
// failed assertion in SetUp keeps the test body from running, but TearDown still runs and must
// cope with members that were never filled.
class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window test";
        ASSERT_TRUE(xvfb.Start(1600, 1000));
        probe = std::make_unique<XWindowProbe>(xvfb.name());
        ASSERT_TRUE(probe->connected());
        char pattern[] = "/tmp/tesvo-window-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
    }
    void TearDown() override {
        // The probe's connection is closed while the X server still runs; xvfb is a member and
        // goes after TearDown.
        probe.reset();
        // base stays empty when SetUp stopped before making the directory, and then there is
        // nothing to remove.
        if (!base.empty()) fs::remove_all(base);
    }

    std::vector<std::string> GameArgs(const std::string& size, const std::string& server) {
        return {"--size", size,           "--server",
                server,   "--data-dir",   (base / "data").string(),
                "--user", "window_player"};
    }

    // A success also selects the window in the probe, which its size, icon, resize and picture
    // calls then work on.
    bool WaitForGameWindow() {
        return WaitFor([&] { return probe->find("Tesvorika"); }, 30);
    }

    XvfbDisplay xvfb;
    std::unique_ptr<XWindowProbe> probe;
    fs::path base;
};

// Rows (or columns) from an edge that are entirely black.
int BlackRowsFromTop(const std::vector<unsigned long>& p, int w, int h) {
    // The first row with a coloured pixel ends the count, so its index is the number of black rows
    // above it. An entirely black picture gives h.
    for (int y = 0; y < h; ++y)
        for (int px = 0; px < w; ++px)
            if (p[size_t(y) * w + px] != 0) return y;
    return h;
}
int BlackRowsFromBottom(const std::vector<unsigned long>& p, int w, int h) {
    // With h = 700 and the last coloured row at 686, the result is 700 - 1 - 686 = 13.
    for (int y = h - 1; y >= 0; --y)
        for (int px = 0; px < w; ++px)
            if (p[size_t(y) * w + px] != 0) return h - 1 - y;
    return h;
}
bool RowReachesBothSides(const std::vector<unsigned long>& p, int w, int y) {
    // Samples one pixel in from either side, columns 1 and w - 2, so the outermost columns do not
    // decide the result.
    return p[size_t(y) * w + 1] != 0 && p[size_t(y) * w + w - 2] != 0;
}

}  // namespace

TEST_F(GameWindow, IsResizableHasTheIconAndFitsThePictureToANewSize) {
    GameProcess game(xvfb.name(), GameArgs("854x480", "http://127.0.0.1:9"));
    ASSERT_TRUE(WaitForGameWindow()) << "no game window appeared";
    EXPECT_FALSE(probe->sizeIsFixed()) << "the window manager is told the size is fixed";
    long iconWidth = 0, iconHeight = 0;
    EXPECT_TRUE(probe->icon(iconWidth, iconHeight)) << "no window icon";

    // 1200 × 700 is a little narrower than the layout's shape: the picture spans the width
    // and the 13 px left over at the top and bottom are bars of equal size.
    probe->resize(1200, 700);
    int width = 0, height = 0, top = 0, bottom = 0;
    std::vector<unsigned long> picture;
    // The lambda writes to the variables outside it, so after the wait they hold the last attempt,
    // for the failure message and for the row checks.
    bool fitted = WaitFor(
        [&] {
            picture = probe->picture(width, height);
            // The size and the redrawn picture may arrive at different times; an attempt made too
            // early is simply repeated.
            if (width != 1200 || height != 700 || picture.empty()) return false;
            top = BlackRowsFromTop(picture, width, height);
            bottom = BlackRowsFromBottom(picture, width, height);
            // The picture is 1200 × 480 / 854 ≈ 674.5 rows high, which leaves 25.5 or about 12.7 a
            // side; 11 to 14 allows for rounding.
            return top >= 11 && top <= 14 && bottom >= 11 && bottom <= 14;
        },
        30);
    EXPECT_TRUE(fitted) << "window " << width << "x" << height << ", black rows " << top
                        << " above and " << bottom << " below";
    if (fitted) {
        // Tested at the middle and two rows inside either end of the picture: with bars of 13,
        // rows 15 and 684 of a picture that covers rows 13 to 686.
        EXPECT_TRUE(RowReachesBothSides(picture, width, height / 2));
        EXPECT_TRUE(RowReachesBothSides(picture, width, top + 2));
        EXPECT_TRUE(RowReachesBothSides(picture, width, height - bottom - 3));
    }
}

TEST_F(GameWindow, AFourByThreeWindowShowsTheWholeLobbyBetweenBars) {
    // Declared before the game, so the game is stopped first and has its server until then.
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    fs::path shots = base / "shots";
    std::vector<std::string> args = GameArgs("800x600", server.baseURL());
    args.insert(args.end(), {"--autoplay", "--screens", shots.string()});
    GameProcess game(xvfb.name(), args);

    fs::path lobby;
    WaitFor(
        [&] {
            std::error_code error;
            // The error code keeps a directory that does not exist yet from throwing; the loop
            // then has no entries and the wait goes on.
            for (const auto& entry : fs::directory_iterator(shots, error)) {
                const std::string name = entry.path().filename().string();
                if (name.find("_lobby-map.png") != std::string::npos) lobby = entry.path();
            }
            return !lobby.empty();
        },
        90);
    // The result of WaitFor is not used, because an empty path already tells that the time ran
    // out.
    ASSERT_FALSE(lobby.empty()) << "the lobby was not reached in the window";
    int width = 0, height = 0;
    // find has to succeed before size, which measures the window that find selected.
    ASSERT_TRUE(probe->find("Tesvorika") && probe->size(width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // The lobby at the layout's 854 × 480 shape, scaled to 800 × 449.6: the bars take the
    // rest, and the picture (the tab row at its foot included) spans the whole width.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the file is complete
    SDL_Surface* loaded = IMG_Load(lobby.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Whatever format the PNG loads in, this gives 32 bits a pixel, so the rows below can be read
    // as Uint32 values.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 800);
    ASSERT_EQ(shot->h, 600);
    std::vector<unsigned long> picture(size_t(shot->w) * shot->h);
    for (int py = 0; py < shot->h; ++py) {
        // Rows are stepped by pitch, in bytes, because a surface may pad them beyond w * 4.
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(shot->pixels) + py * shot->pitch);
        for (int px = 0; px < shot->w; ++px)
            picture[size_t(py) * shot->w + px] = row[px] & 0xffffff;
    }
    SDL_FreeSurface(shot);
    int top = BlackRowsFromTop(picture, 800, 600), bottom = BlackRowsFromBottom(picture, 800, 600);
    // 600 - 449.6 leaves 150.4 rows, 75.2 for a bar; the tolerance of 2 takes up the rounding.
    EXPECT_NEAR(top, 75, 2);
    EXPECT_NEAR(bottom, 75, 2);
    EXPECT_TRUE(RowReachesBothSides(picture, 800, 300));
    // With a bottom bar of 75 this is row 522, two above the picture's last row, 524.
    EXPECT_TRUE(RowReachesBothSides(picture, 800, 600 - bottom - 3));
}
