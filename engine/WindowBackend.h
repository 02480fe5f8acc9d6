#pragma once
// Drawing into a real SDL window (accelerated renderer when there is one, else software).
// The window can be resized by the player down to a small minimum; the frame loop tells the
// view when it was.
//
// A window's back buffer is undefined once presented (most drivers swap or discard it), so
// frames are drawn into a texture of the window's size, the canvas, which keeps the picture
// from frame to frame; presenting copies it whole to the window. A renderer without target
// textures draws on the back buffer and every frame in full.

#include <string>

#include "engine/RenderBackend.h"

struct SDL_Texture;

namespace eng {

class WindowBackend : public RenderBackend {
public:
    WindowBackend(std::string title, std::string iconPath)
        : title_(std::move(title)), iconPath_(std::move(iconPath)) {}
    ~WindowBackend() override;
    bool open(int width, int height) override;
    void resize(int width, int height) override;
    SDL_Renderer* renderer() const override { return renderer_; }
    SDL_Window* window() const override { return window_; }
    bool isHeadless() const override { return false; }
    bool beginFrame() override;
    void present() override;
    bool saveScreenshot(const std::string& path) override;

private:
    void setIcon();

    std::string title_;
    std::string iconPath_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* canvas_ = nullptr;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    bool canvasKept_ = false;  // the canvas holds a frame drawn since it was made
};

}  // namespace eng
