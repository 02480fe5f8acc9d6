#pragma once
// Drawing into a real SDL window (accelerated renderer when there is one, else software).

#include <string>

#include "engine/RenderBackend.h"

namespace eng {

class WindowBackend : public RenderBackend {
public:
    explicit WindowBackend(std::string title) : title_(std::move(title)) {}
    ~WindowBackend() override;
    bool open(int width, int height) override;
    void resize(int width, int height) override;
    SDL_Renderer* renderer() const override { return renderer_; }
    SDL_Window* window() const override { return window_; }
    bool isHeadless() const override { return false; }
    void present() override;
    bool saveScreenshot(const std::string& path) override;

private:
    std::string title_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace eng
