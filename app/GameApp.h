#pragma once
// The application object the engine drives: at launch it fixes the design resolution, the
// frame interval and the resource directory and runs the first scene; it pauses the game when
// the app goes to the background and resumes it when it comes back. Main thread only.

#include "engine/Application.h"

class GameApp : public eng::Application {
public:
    GameApp() = default;
    ~GameApp() override;

    // Attaches the view, 2D projection, resource directory "Data" with the missing-file
    // notice off, the design resolution for the platform (sets isLow / isPad), 0.025 s per
    // frame, then the first scene. Returns true. On a desktop the design is never narrower
    // than 854 × 480: a narrower window letterboxes it instead.
    bool applicationDidFinishLaunching() override;
    // Sets enterBackground, pauses the director, the effects and the music.
    void applicationDidEnterBackground() override;
    // Sets enterForeground, resumes the director, the music and the effects, then restarts
    // the remembered looping track if nothing plays.
    void applicationWillEnterForeground() override;

protected:
    // The launch's last step; tests replace it to launch without a scene.
    virtual void runFirstScene();
};
