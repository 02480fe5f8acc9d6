#pragma once
// Drawing into a real SDL window (accelerated renderer when there is one, else software).
// The window can be resized by the player down to a small minimum; the frame loop tells the
// view when it was.

#include <string>

#include "engine/RenderBackend.h"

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
    void present() override;
    bool saveScreenshot(const std::string& path) override;

private:
    void setIcon();

    std::string title_;
    std::string iconPath_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace eng
