/*
 * Drives the program frame by frame: run() empties the SDL event queue through pumpEvents(), lets
 * the director do one main loop, then sleeps off what is left of the interval unless headless.
 * pumpEvents() turns mouse positions into design points and passes input to the InputRouter, while
 * window events reach the director, the view or the application. A closed window stops the loop
 * before another frame is run.
 */
#include "engine/FrameLoop.h"

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/InputRouter.h"
#include "engine/RenderBackend.h"
#include "engine/Renderer.h"
#include "engine/View.h"

namespace eng {

namespace {

Vec2 toDesign(int x, int y) {
    View* view = Director::getInstance()->getView();
    return view ? view->pixelToDesign(Vec2(float(x), float(y))) : Vec2(float(x), float(y));
}

// Set from a minimise until the next restore, so repeated events notify the application once per
// change, and a restore without an earlier minimise is ignored. It is shared by the whole process
// and changes even when no application is given.
bool g_inBackground = false;

// The picture follows the window's new size in pixels (the renderer's output, which differs
// from the window's size in screen units on high-density displays).
void windowResized() {
    Director* director = Director::getInstance();
    View* view = director->getView();
    Renderer* renderer = view ? view->getRenderer() : nullptr;
    if (!renderer) return;
    int w = 0, h = 0;
    // On failure the sizes cannot be used, so the view keeps its present layout.
    if (SDL_GetRendererOutputSize(renderer->sdl(), &w, &h) != 0) return;
    view->frameResized(float(w), float(h));
    director->setNeedsRedraw();
}

}  // namespace

bool FrameLoop::pumpEvents(Application* application) {
    InputRouter* input = InputRouter::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Director::getInstance()->end();
                // Events queued behind this one stay unread, and false makes run() leave without
                // counting another frame.
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input->pointerDown(toDesign(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Motion with the left button up is mere hovering, which a finger does not have,
                // so it is dropped.
                if (e.motion.state & SDL_BUTTON_LMASK)
                    input->pointerMove(toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input->pointerUp(toDesign(e.button.x, e.button.y));
                break;
            case SDL_KEYDOWN:
                // Of the repeats a held key produces, only Backspace acts, deleting on; a held
                // Escape, F1 or Enter counts once.
                if (e.key.repeat) {
                    if (e.key.keysym.sym == SDLK_BACKSPACE) input->backspace();
                    break;
                }
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        input->backKey();
                        break;
                    case SDLK_F1:
                        input->menuKey();
                        break;
                    case SDLK_BACKSPACE:
                        input->backspace();
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        // Enter sends what is typed; Shift+Enter starts a new line in a box
                        // that takes several.
                        if (e.key.keysym.mod & KMOD_SHIFT)
                            input->typeText("\n");
                        else
                            input->returnKey();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The kept picture is gone with the targets.
                Director::getInstance()->setNeedsRedraw();
                break;
            case SDL_TEXTINPUT:
                // Ordinary characters arrive here from SDL as UTF-8, so the key-down case handles
                // only keys that act as commands, plus the line break of Shift+Enter.
                input->typeText(e.text.text);
                break;
            case SDL_TEXTEDITING:
                // Text still being composed in an input method; the finished text comes as a
                // separate SDL_TEXTINPUT event.
                input->composeText(e.edit.text);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    windowResized();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    Director::getInstance()->setNeedsRedraw();
                }
                // Minimising stands for the phone sending the app to the background.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !g_inBackground) {
                    g_inBackground = true;
                    if (application) application->applicationDidEnterBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && g_inBackground) {
                    g_inBackground = false;
                    if (application) application->applicationWillEnterForeground();
                }
                break;
            default:
                break;
        }
    }
    return true;
}

unsigned FrameLoop::run(Application* application, unsigned frameLimit) {
    Director* director = Director::getInstance();
    View* view = director->getView();
    // A missing view or backend counts as headless too, so such a run never waits between frames.
    bool headless = !view || !view->getBackend() || view->getBackend()->isHeadless();
    // Headless frames follow each other without pause, so the director is put on its manual clock;
    // with a window that clock is turned off.
    director->setManualClock(headless);
    unsigned frames = 0;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    while (!director->isEnding()) {
        Uint64 start = SDL_GetPerformanceCounter();
        if (!pumpEvents(application)) break;
        director->mainLoop();
        ++frames;
        // Checked after counting, so a limit of 1 runs exactly one frame, and the last frame is
        // not followed by a wait.
        if (frameLimit && frames >= frameLimit) break;
        if (!headless) {
            double spent = double(SDL_GetPerformanceCounter() - start) / double(frequency);
            double rest = director->getAnimationInterval() - spent;
            // A frame that overran its interval skips the wait; converting a negative rest to
            // unsigned would not give a usable delay. The fraction is cut off: with an interval of
            // 1/60 s and 5 ms spent, 11.67 ms becomes 11.
            if (rest > 0) SDL_Delay(Uint32(rest * 1000));
        }
    }
    return frames;
}

}  // namespace eng
