#pragma once
// The frame loop: reads window events (mouse = one finger, Escape = back key, F1 = menu key,
// text input to the director's text-input target, window close = end, minimise/restore = the
// application's background/foreground handlers, a resize refits the picture to the window,
// a resize or an uncovered window makes the next frame be drawn), runs one director frame, and in a
// window waits out the rest of the frame interval. Headless, frames follow each other without
// waiting. Returns when the director ends or the frame limit is reached.

namespace eng {

class Application;

class FrameLoop {
public:
    // frameLimit 0: no limit. Returns the number of frames run.
    static unsigned run(Application* application, unsigned frameLimit);
    // Handles the pending SDL events once; false when the window was closed.
    static bool pumpEvents(Application* application);
};

}  // namespace eng
