#pragma once
// Drawing into a real SDL window (accelerated renderer when there is one, else software).
// The window can be resized by the player down to a small minimum; the frame loop tells the
// view when it was.
//
// Keeping the picture between frames, so that a frame can draw only what changed: an
// accelerated renderer's back buffer is undefined once presented (most drivers swap or
// discard it), so its frames are drawn into a texture of the window's size, the canvas, and
// presenting copies it whole to the window (a cheap copy for a graphics card). The software
// renderer draws on the window's own surface, which stays as drawn, and a partial frame
// shows just its changed boxes. OpenGL done by the processor (no graphics card) is replaced
// by the software renderer, which costs less per frame. An accelerated renderer without
// target textures draws on the back buffer and every frame in full.

#include <string>
#include <vector>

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
    void presentPart(const std::vector<PixelRect>& changed) override;
    bool saveScreenshot(const std::string& path) override;

private:
    void setIcon();
    static bool isSoftwareOpenGl(SDL_Renderer* renderer);

    std::string title_;
    std::string iconPath_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool onWindowSurface_ = false;  // the software renderer, drawing on the window's surface
    SDL_Texture* canvas_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool kept_ = false;  // the picture holds a frame drawn since it was made
};

}  // namespace eng
