#pragma once
// Where frames are drawn: a real SDL window, or headless (SDL's dummy video driver and a
// software renderer drawing into a surface). Both give an SDL renderer that draws the same
// frame; the view owns its backend.

#include <memory>
#include <string>
#include <vector>

#include "engine/FrameDamage.h"

struct SDL_Renderer;
struct SDL_Window;

namespace eng {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Creates the surface or window with the frame size in pixels. False on failure (logged).
    virtual bool open(int width, int height) = 0;
    virtual void resize(int width, int height) = 0;
    virtual SDL_Renderer* renderer() const = 0;
    virtual SDL_Window* window() const { return nullptr; }
    virtual bool isHeadless() const = 0;
    // Makes the frame's picture the renderer's target before a frame is drawn. True when it
    // still holds the last frame drawn, so that only what changed needs drawing again; false
    // when its pixels are new or undefined (a new size, a lost target, no way to keep one).
    virtual bool beginFrame() = 0;
    // Shows the finished frame (a window presents; headless keeps it in the surface).
    virtual void present() = 0;
    // Shows a frame of which only these boxes were drawn again; a backend that cannot show a
    // part shows it whole.
    virtual void presentPart(const std::vector<PixelRect>& changed) {
        (void)changed;
        present();
    }
    // Writes the last finished frame as PNG. False when it fails.
    [[nodiscard]] virtual bool saveScreenshot(const std::string& path) = 0;

    static std::unique_ptr<RenderBackend> createHeadless();
    // A resizable window; iconPath (may be empty) names the picture for its icon.
    static std::unique_ptr<RenderBackend> createWindow(const std::string& title,
                                                       const std::string& iconPath);
};

}  // namespace eng
