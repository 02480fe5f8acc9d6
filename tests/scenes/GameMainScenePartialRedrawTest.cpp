// The lobby drawn only where it changes, as a window draws it: while the newest mission star
// pulses and while a panel opens over the map, every frame left on screen equals a full
// redraw of the lobby, pixel for pixel, and the pulse is drawn in part.

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/TestDriver.h"
#include "scenes/GameMainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"

namespace {

class GameMainScenePartialRedrawTest : public GameMainSceneFixture {
protected:
    // Steps `frames` frames, each compared with a full redraw.
    void StepComparing(int frames, const char* what) {
        for (int frame = 0; frame < frames; ++frame) {
            driver->step();
            eng::Vec2 at;
            size_t differences = eng::TestDriver::differencesFromFullRedraw(&at);
            ASSERT_EQ(differences, 0u)
                << what << ", frame " << frame << ", first at " << at.x << "," << at.y;
        }
    }
};

TEST_F(GameMainScenePartialRedrawTest, ThePulseAndAnOpeningPanelLeaveThePictureOfAFullRedraw) {
    eng::Director* director = eng::Director::getInstance();
    director->setDrawMode(eng::DrawMode::OnChange);
    ASSERT_NE(OpenLobby(), nullptr);
    unsigned partial = director->getPartialFrames();
    StepComparing(80, "the pulse");  // two seconds: two beats
    EXPECT_GT(director->getPartialFrames(), partial + 20);

    Tap(MainMenuItem(12));  // the friend panel
    StepComparing(20, "the friend panel");
    Tap(MainMenuItem(11));  // back to the map
    StepComparing(20, "the map again");
}

}  // namespace
