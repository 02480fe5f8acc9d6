#pragma once
// The screen: its frame size in pixels, the design resolution the game lays out in, and the
// backend that draws. With the no-border policy the design area is scaled uniformly to fill
// the whole frame and what overflows is cropped (centred); with exact fit each axis is scaled
// on its own; show-all fits inside with bars.
//
// When the player resizes the window, the scenes on screen keep the layout they were built
// for: the design size stays and the picture is fitted whole (show-all), with black bars
// where the window's shape differs from the design's.
//
// One view per process (getInstance). The director draws through it once attached.

#include <memory>
#include <string>

#include "engine/Types.h"

namespace eng {

class RenderBackend;
class Renderer;

enum class ResolutionPolicy { NoBorder, ExactFit, ShowAll };

class View {
public:
    static View* getInstance();
    // Closes the backend and forgets the view (tests).
    static void destroyInstance();

    // Chooses the backend before the frame size is set (headless by default when the
    // SDL_VIDEODRIVER environment variable is "dummy").
    void setHeadless(bool headless) { headless_ = headless; }
    bool isHeadless() const { return headless_; }
    void setWindowTitle(const std::string& title) { title_ = title; }
    // A picture (full path) for the window's icon, read when the window opens.
    void setWindowIcon(const std::string& fullPath) { iconPath_ = fullPath; }

    // Opens the backend on first call, resizes it afterwards. False when it cannot open.
    bool setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    bool isOpen() const { return renderer_ != nullptr; }
    // The window was resized from outside to this many pixels: the frame follows without
    // touching the window, and the design area is fitted whole from now on.
    void frameResized(float width, float height);

    // Until set, the design size is the frame size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Window pixels (origin upper left) ↔ design units (origin lower left).
    Vec2 pixelToDesign(const Vec2& pixel) const;
    Vec2 designToPixel(const Vec2& design) const;
    AffineTransform designToPixelTransform() const;

    // Null until the frame size is set. Owned by the view.
    Renderer* getRenderer() const { return renderer_.get(); }
    RenderBackend* getBackend() const { return backend_.get(); }
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View();

private:
    View();
    void updateScale();

    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<Renderer> renderer_;
    std::string title_ = "Tesvorika";
    std::string iconPath_;
    bool headless_ = false;
    Size frameSize_;
    Size designSize_;
    bool designSet_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace eng
