#pragma once
// Headless drawing: SDL's dummy video driver for events and a software renderer drawing into
// a surface, which holds the finished frame (and keeps it for the next one).

#include "engine/RenderBackend.h"

struct SDL_Surface;

namespace eng {

class HeadlessBackend : public RenderBackend {
public:
    HeadlessBackend() = default;
    ~HeadlessBackend() override;
    bool open(int width, int height) override;
    void resize(int width, int height) override;
    SDL_Renderer* renderer() const override { return renderer_; }
    bool isHeadless() const override { return true; }
    bool beginFrame() override;
    void present() override;
    bool saveScreenshot(const std::string& path) override;

private:
    void close();
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool kept_ = false;  // the surface holds a frame drawn since it was made
};

}  // namespace eng
