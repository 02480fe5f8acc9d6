/*
 * Runs the engine by hand by forwarding to shared singletons: the director for scenes and frames,
 * the input router for touches and keys, the sound player for what was played. The driver holds no
 * state of its own; its constructor sets up the director and view that later calls look up again,
 * and its destructor takes the director down. Input goes to the router at once, while the main
 * loop runs only through step(), so tests alternate the two. Pixel checks read straight from the
 * view's SDL renderer.
 */
#include "engine/TestDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/InputRouter.h"
#include "engine/Node.h"
#include "engine/RecordingSoundBackend.h"
#include "engine/RenderBackend.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SoundPlayer.h"
#include "engine/View.h"

namespace eng {

TestDriver::TestDriver(int frameWidth, int frameHeight, float designWidth, float designHeight,
                       double frameInterval) {
    // A driver starts from a fresh director; the view (and its renderer) is kept between
    // drivers so textures stay valid.
    Director::destroyInstance();
    View* view = View::getInstance();
    view->setHeadless(true);
    // A view already open at this size is left alone, so consecutive drivers with equal frame
    // sizes share it unchanged.
    if (!view->isOpen() || view->getFrameSize() != Size(float(frameWidth), float(frameHeight)))
        view->setFrameSize(float(frameWidth), float(frameHeight));
    // One missing side replaces both: the height becomes 480 and the width follows the frame's
    // aspect ratio, so a 960 × 640 frame gives 720 × 480.
    if (designWidth <= 0 || designHeight <= 0) {
        designHeight = 480;
        designWidth = float(frameWidth) * 480.0f / float(frameHeight);
    }
    view->setDesignResolutionSize(designWidth, designHeight, ResolutionPolicy::NoBorder);
    Director* director = Director::getInstance();
    director->setView(view);
    director->setAnimationInterval(frameInterval);
    director->setManualClock(true);
}

TestDriver::~TestDriver() {
    // Ends a touch the test left down while the director still exists. The pool is drained last so
    // that objects autoreleased during the teardown go too.
    InputRouter::getInstance()->pointerCancel();
    Director::destroyInstance();
    AutoreleasePool::getInstance()->drain();
}

void TestDriver::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

Scene* TestDriver::runningScene() const {
    return Director::getInstance()->getRunningScene();
}

void TestDriver::step(unsigned frames) {
    for (unsigned i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
}

void TestDriver::stepSeconds(double seconds) {
    double interval = Director::getInstance()->getAnimationInterval();
    if (seconds <= 0 || interval <= 0) return;
    // Rounds to the nearest frame: 1.0 s at 0.025 s is 40 frames, while 0.01 s is 0.4 of a frame
    // and steps none.
    step(unsigned(std::lround(seconds / interval)));
}

unsigned TestDriver::frame() const {
    return Director::getInstance()->getTotalFrames();
}
double TestDriver::gameTime() const {
    return Director::getInstance()->getGameTime();
}

bool TestDriver::tap(const Vec2& designPoint) {
    InputRouter* input = InputRouter::getInstance();
    // The result comes from the touch-down alone; the release is sent even when nothing claimed
    // it.
    bool claimed = input->pointerDown(designPoint);
    input->pointerUp(designPoint);
    return claimed;
}

Vec2 TestDriver::worldCentre(const Node* node) {
    if (!node) return Vec2();
    const Size& size = node->getContentSize();
    // The centre is taken in the node's own space, (50, 20) for a 100 × 40 node, and then
    // converted to world space.
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

bool TestDriver::tapNode(const Node* node) {
    if (!node) return false;
    return tap(worldCentre(node));
}

bool TestDriver::touchDown(const Vec2& designPoint) {
    return InputRouter::getInstance()->pointerDown(designPoint);
}

void TestDriver::touchMove(const Vec2& designPoint) {
    InputRouter::getInstance()->pointerMove(designPoint);
}

void TestDriver::touchUp(const Vec2& designPoint) {
    InputRouter::getInstance()->pointerUp(designPoint);
}

bool TestDriver::pressBack() {
    return InputRouter::getInstance()->backKey();
}
bool TestDriver::pressMenu() {
    return InputRouter::getInstance()->menuKey();
}
bool TestDriver::pressReturn() {
    return InputRouter::getInstance()->returnKey();
}
void TestDriver::typeText(const std::string& utf8) {
    InputRouter::getInstance()->typeText(utf8);
}

Node* TestDriver::findFrom(const Node* root, const std::vector<int>& tagPath) {
    const Node* node = root;
    for (int tag : tagPath) {
        // Catches a missing root or a tag not found one level up before it is dereferenced. A miss
        // on the last tag leaves the loop as null, and an empty path gives the root itself.
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return const_cast<Node*>(node);
}

Node* TestDriver::find(std::initializer_list<int> tagPath) const {
    return find(std::vector<int>(tagPath));
}

Node* TestDriver::find(const std::vector<int>& tagPath) const {
    return findFrom(runningScene(), tagPath);
}

std::vector<std::string> TestDriver::soundsPlayed() const {
    std::vector<std::string> names;
    RecordingSoundBackend* recording = SoundPlayer::getInstance()->recording();
    if (!recording) return names;
    for (const RecordingSoundBackend::Event& e : recording->events())
        if (e.call == RecordingSoundBackend::Call::PlayEffect ||
            e.call == RecordingSoundBackend::Call::PlayMusic)
            names.push_back(e.path);
    return names;
}

bool TestDriver::saveScreenshot(const std::string& path) {
    return Director::getInstance()->saveScreenshot(path);
}

std::vector<uint32_t> TestDriver::framePixels() {
    View* view = Director::getInstance()->getView();
    Renderer* renderer = view ? view->getRenderer() : nullptr;
    if (!renderer) return {};
    SDL_Renderer* sdl = renderer->sdl();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) return {};
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    SDL_RenderSetClipRect(sdl, nullptr);
    // The pitch of w * 4 bytes packs rows without padding, so pixel (x, y) is at index y * w + x.
    if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
        return {};
    return pixels;
}

size_t TestDriver::differencesFromFullRedraw(Vec2* firstAt) {
    // The shown frame must be copied before drawScene() replaces it.
    std::vector<uint32_t> shown = framePixels();
    Director::getInstance()->drawScene();
    std::vector<uint32_t> full = framePixels();
    // Frames of different sizes cannot be compared pixel by pixel, so the larger pixel count is
    // returned and firstAt stays untouched.
    if (shown.size() != full.size() || full.empty()) return std::max(shown.size(), full.size());
    int width = 1, height = 0;
    SDL_GetRendererOutputSize(Director::getInstance()->getView()->getRenderer()->sdl(), &width,
                              &height);
    size_t differences = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        if (shown[i] == full[i]) continue;
        // Only the first difference is stored; with none, firstAt keeps its old value. The index
        // turns back into a position: 1000 at width 854 is x 146, y 1.
        if (differences++ == 0 && firstAt)
            *firstAt = Vec2(float(int(i) % width), float(int(i) / width));
    }
    return differences;
}

}  // namespace eng
