/*
 * Ties together the window or headless backend, the renderer and the mapping from design units to
 * pixels. Frame size, design size and policy are the shared inputs; the methods that change them
 * end in updateScale, which works out the scale factors and hands the renderer its new base
 * transform. The visible area and the point conversions use the same factors, so they stay in step
 * with drawing.
 */
#include "engine/View.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/RenderBackend.h"
#include "engine/Renderer.h"

namespace eng {

namespace {
View* g_view = nullptr;
}

View* View::getInstance() {
    if (!g_view) g_view = new View();
    return g_view;
}

void View::destroyInstance() {
    delete g_view;
    g_view = nullptr;
}

View::View() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    headless_ = driver && std::strcmp(driver, "dummy") == 0;
}

View::~View() {
    // The renderer was built on the backend's own renderer, so it has to go first.
    renderer_.reset();
    backend_.reset();
}

bool View::setFrameSize(float width, float height) {
    if (width < 1 || height < 1) return false;
    frameSize_ = Size(width, height);
    int w = int(width), h = int(height);
    if (!backend_) {
        backend_ = headless_ ? RenderBackend::createHeadless()
                             : RenderBackend::createWindow(title_, iconPath_);
        if (!backend_->open(w, h)) {
            // Dropping the backend lets the next call create and open a new one instead of
            // resizing one that never opened.
            backend_.reset();
            return false;
        }
    } else {
        backend_->resize(w, h);
    }
    // A new Renderer has not been given the base transform, so updateScale has to follow.
    renderer_ = std::make_unique<Renderer>(backend_->renderer());
    updateScale();
    return true;
}

void View::frameResized(float width, float height) {
    if (width < 1 || height < 1) return;
    frameSize_ = Size(width, height);
    // Cropping would cut buttons off screens laid out for the old shape.
    policy_ = ResolutionPolicy::ShowAll;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    designSet_ = true;
    policy_ = policy;
    updateScale();
}

Size View::getDesignResolutionSize() const {
    return designSet_ ? designSize_ : frameSize_;
}

void View::updateScale() {
    Size design = getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0) return;
    // For a frame of 800 by 600 and a design of 400 by 400, sx is 2 and sy is 1.5: NoBorder takes
    // 2 and crops the height, ShowAll takes 1.5 and leaves bars at the sides.
    float sx = frameSize_.width / design.width, sy = frameSize_.height / design.height;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
    }
    if (renderer_) renderer_->setBaseTransform(designToPixelTransform());
}

Size View::getVisibleSize() const {
    Size design = getDesignResolutionSize();
    if (policy_ != ResolutionPolicy::NoBorder) return design;
    // In that NoBorder case the visible size is 400 by 300, and getVisibleOrigin gives (0, 50).
    return Size(std::min(design.width, frameSize_.width / scaleX_),
                std::min(design.height, frameSize_.height / scaleY_));
}

Vec2 View::getVisibleOrigin() const {
    Size design = getDesignResolutionSize(), visible = getVisibleSize();
    return Vec2((design.width - visible.width) / 2, (design.height - visible.height) / 2);
}

AffineTransform View::designToPixelTransform() const {
    Size design = getDesignResolutionSize();
    // Centres the scaled design in the frame. ShowAll at 1.5 makes it 600 wide, so ox is 100;
    // NoBorder at 2 makes it 800 high, so oy is -100 and the overflow is cut evenly.
    float ox = (frameSize_.width - design.width * scaleX_) / 2;
    float oy = (frameSize_.height - design.height * scaleY_) / 2;
    AffineTransform t;
    t.a = scaleX_;
    // Design y grows upwards and pixel y downwards, hence the negative factor; ty then puts design
    // y 0 at the lower edge of the picture.
    t.d = -scaleY_;
    t.tx = ox;
    t.ty = frameSize_.height - oy;
    return t;
}

Vec2 View::designToPixel(const Vec2& design) const {
    return designToPixelTransform().apply(design);
}

Vec2 View::pixelToDesign(const Vec2& pixel) const {
    return designToPixelTransform().inverse().apply(pixel);
}

bool View::saveScreenshot(const std::string& path) {
    // False until setFrameSize has opened a backend.
    return backend_ && backend_->saveScreenshot(path);
}

}  // namespace eng
