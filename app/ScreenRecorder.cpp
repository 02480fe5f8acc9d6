/*
 * Runs as a small state machine, stepped once per frame by the director's listener. A change of
 * screen name starts a wait, during which every frame is read back and reduced to a digest; equal
 * digests in a row mean the picture is at rest. The wait ends in a fresh screenshot, or, if the
 * name changes first, in the last pixels read. Both ways of saving share one counter, which
 * numbers the files.
 */
#include "app/ScreenRecorder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cxxabi.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "app/ContrastProbe.h"
#include "engine/AutomationSurface.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderBackend.h"
#include "engine/Scene.h"
#include "engine/View.h"

namespace {

// Gives the bare class name, so "ui::LoginLayer" becomes "LoginLayer"; if demangling fails, the
// node's description stands in. The demangled buffer comes from malloc, hence the free, which also
// accepts null.
std::string ClassName(const eng::Node* node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : node->getDescription();
    std::free(demangled);
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

// Screen names become file names: anything but letters, digits and '-' turns into '_'.
std::string FileSafe(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    return name;
}

}  // namespace

ScreenRecorder::ScreenRecorder(std::string directory) : directory_(std::move(directory)) {
    // The closing slash also makes the loop below create the last folder: "shots/a/" makes
    // "shots", then "shots/a". A folder that already exists just makes mkdir fail, which is
    // ignored.
    if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
    // Parents one by one, like mkdir -p.
    for (size_t i = 1; i < directory_.size(); ++i)
        if (directory_[i] == '/') mkdir(directory_.substr(0, i).c_str(), 0755);
}

void ScreenRecorder::attach() {
    eng::Director::getInstance()->addFrameListener([this](unsigned) { afterFrame(); });
}

std::string ScreenRecorder::screenOf(const eng::Scene* scene) {
    if (const eng::AutomationSurface* surface = scene->automation()) return surface->screen();
    return scene->getChildren().empty() ? ClassName(scene) : ClassName(scene->getChildren()[0]);
}

uint64_t ScreenRecorder::readFrame() {
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = director->getView();
    SDL_Renderer* renderer = view && view->getBackend() ? view->getBackend()->renderer() : nullptr;
    if (!renderer) return 0;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return 0;
    // Drawn afresh: a window's back buffer is undefined once presented.
    director->drawScene();
    lastFrame_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    lastWidth_ = width;
    lastHeight_ = height;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, lastFrame_.data(),
                             width * 4) != 0) {
        lastFrame_.clear();
        return 0;
    }
    // Zero is reserved for a failed read, so a digest that happens to be 0 is returned as 1.
    uint64_t digest = 1469598103934665603ull;  // FNV-1a
    for (uint32_t pixel : lastFrame_) digest = (digest ^ pixel) * 1099511628211ull;
    return digest == 0 ? 1 : digest;
}

void ScreenRecorder::afterFrame() {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const std::string screen = screenOf(scene);
    if (screen.empty()) return;
    // Only the latest name is remembered, so going from A to B and back to A records A twice.
    if (screen != shown_) {
        // The frame on display already shows the next screen: one left before it came to rest
        // is kept as the last frame read while it was shown.
        if (pending_) saveLastFrame(shown_);
        shown_ = screen;
        pending_ = true;
        waited_ = unchanged_ = 0;
        lastDigest_ = 0;
    }
    if (!pending_) return;
    const uint64_t digest = readFrame();
    // Counts matching neighbours, not frames: three equal frames give 0, 1, 2, and 2 + 1 reaches
    // kRestFrames. Clearing lastDigest_ on a new screen keeps its first frame from matching the
    // previous screen's last.
    unchanged_ = digest != 0 && digest == lastDigest_ ? unchanged_ + 1 : 0;
    lastDigest_ = digest;
    // A failed read ends the wait at once, since without digests rest could never be detected.
    if (unchanged_ + 1 >= kRestFrames || ++waited_ >= kLongestWait || digest == 0) {
        save(shown_);
        pending_ = false;
    }
}

// Uses the number after the last success, so a failed save leaves no gap: with two saved, "Main
// Menu" becomes "003_Main_Menu.png".
std::string ScreenRecorder::nextPath(const std::string& screen) const {
    char number[16];
    std::snprintf(number, sizeof number, "%03u_", saved_ + 1);
    return directory_ + number + FileSafe(screen) + ".png";
}

void ScreenRecorder::saveLastFrame(const std::string& screen) {
    if (lastFrame_.empty()) return;
    const std::string path = nextPath(screen);
    // The surface borrows lastFrame_'s memory without copying it, so the vector must not change
    // until the surface is freed. Freeing it leaves the pixels alone.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        lastFrame_.data(), lastWidth_, lastHeight_, 32, lastWidth_ * 4, SDL_PIXELFORMAT_ARGB8888);
    if (frame && IMG_SavePNG(frame, path.c_str()) == 0)
        ++saved_;
    else
        eng::LogWarning("screenshot %s failed", path.c_str());
    SDL_FreeSurface(frame);
}

void ScreenRecorder::save(const std::string& screen) {
    const std::string path = nextPath(screen);
    if (eng::Director::getInstance()->saveScreenshot(path))
        ++saved_;
    else
        eng::LogWarning("screenshot %s failed", path.c_str());
    if (!contrastReport_.empty()) reportContrast(screen);
}

// Measures the running scene rather than stored pixels, so it is called only from save(), while
// that screen is still up. Opening for append keeps lines already in the file.
void ScreenRecorder::reportContrast(const std::string& screen) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    FILE* out = std::fopen(contrastReport_.c_str(), "a");
    if (!out) {
        eng::LogWarning("contrast report %s cannot be written", contrastReport_.c_str());
        return;
    }
    for (const TextContrast& text : ContrastProbe::measure(scene)) {
        std::string escaped;
        for (char c : text.text) {
            if (c == '\n')
                escaped += "\\n";
            else if (c == '\t')
                escaped += "\\t";
            else
                escaped += c;
        }
        std::fprintf(out, "%s\t%.2f\t%.1f\t%s\n", screen.c_str(), text.ratio, text.points,
                     escaped.c_str());
    }
    std::fclose(out);
}
