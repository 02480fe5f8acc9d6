#include "app/ContrastProbe.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/RenderBackend.h"
#include "engine/View.h"

namespace {

// Glyph pixels are those of the ink within this RGB distance of the label's colour; the ring
// read against them lies this many pixels out from the glyphs.
constexpr int kGlyphColourDistance = 90;
constexpr int kRing = 2;
constexpr float kLargeText = 24;
// A full-screen colour layer at least this opaque dims what lies behind it (the dialogs' dim
// is 150 of 255).
constexpr uint8_t kDimOpacity = 100;

struct Frame {
    std::vector<uint32_t> pixels;  // ARGB8888
    int width = 0, height = 0;
};

bool ReadFrame(Frame& frame) {
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = director->getView();
    SDL_Renderer* renderer = view && view->getBackend() ? view->getBackend()->renderer() : nullptr;
    if (!renderer) return false;
    if (SDL_GetRendererOutputSize(renderer, &frame.width, &frame.height) != 0 || frame.width <= 0 ||
        frame.height <= 0)
        return false;
    director->drawScene();
    frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(),
                                frame.width * 4) == 0;
}

bool ShownOnScreen(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible() || node->getDisplayedOpacity() == 0) return false;
    }
    return true;
}

// A modal dialog's dimming: a colour layer over the whole screen, dark enough that what lies
// beneath is meant to recede rather than be read.
bool DimsTheScreen(const eng::Node* node) {
    if (!dynamic_cast<const eng::LayerColor*>(node) || node->getDisplayedOpacity() < kDimOpacity)
        return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Size& size = node->getContentSize();
    const eng::Rect box =
        node->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
    return box.getMinX() <= 1 && box.getMinY() <= 1 && box.getMaxX() >= win.width - 1 &&
           box.getMaxY() >= win.height - 1;
}

// Walks the tree in drawing order (children below zero, the node, the rest). A dimming layer
// drops the labels drawn before it: they lie behind the dialog and are not meant to be read.
void CollectLabels(eng::Node* node, std::vector<eng::Label*>& labels) {
    if (!node->isVisible()) return;
    const std::vector<eng::Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        CollectLabels(children[i], labels);
    if (DimsTheScreen(node) && ShownOnScreen(node)) labels.clear();
    if (auto* label = dynamic_cast<eng::Label*>(node)) {
        if (!label->getString().empty() && ShownOnScreen(label)) labels.push_back(label);
    }
    for (; i < children.size(); ++i) CollectLabels(children[i], labels);
}

unsigned Red(uint32_t p) {
    return (p >> 16) & 0xff;
}
unsigned Green(uint32_t p) {
    return (p >> 8) & 0xff;
}
unsigned Blue(uint32_t p) {
    return p & 0xff;
}

double PixelLuminance(uint32_t p) {
    return ContrastProbe::luminance(Red(p), Green(p), Blue(p));
}

double Median(std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

TextContrast Measure(eng::Label* label, const Frame& shown) {
    TextContrast result;
    result.text = label->getString();
    float scale = 1;
    for (const eng::Node* node = label; node; node = node->getParent()) scale *= node->getScale();
    result.points = label->getFontSize() * scale;
    result.large = result.points >= kLargeText;

    // The glyphs are the pixels the label's own text changes: drawn once without what it
    // carries (its outline or shadow) and once not at all.
    std::vector<eng::Node*> carried;
    for (eng::Node* child : label->getChildren()) {
        if (!child->isVisible()) continue;
        carried.push_back(child);
        child->setVisible(false);
    }
    Frame bare, hidden;
    bool read = ReadFrame(bare);
    for (eng::Node* child : carried) child->setVisible(true);
    label->setVisible(false);
    read = read && ReadFrame(hidden);
    label->setVisible(true);
    if (!read || hidden.width != shown.width || hidden.height != shown.height ||
        bare.width != shown.width || bare.height != shown.height)
        return result;

    const int w = shown.width, h = shown.height;
    const eng::Color3B colour = label->getDisplayedColor();
    std::vector<uint8_t> glyph(shown.pixels.size(), 0);
    bool any = false;
    int left = w, right = -1, top = h, bottom = -1;  // the glyphs' extent
    for (size_t i = 0; i < shown.pixels.size(); ++i) {
        if (bare.pixels[i] == hidden.pixels[i]) continue;
        const uint32_t p = shown.pixels[i];
        const int dr = static_cast<int>(Red(p)) - colour.r;
        const int dg = static_cast<int>(Green(p)) - colour.g;
        const int db = static_cast<int>(Blue(p)) - colour.b;
        if (dr * dr + dg * dg + db * db <= kGlyphColourDistance * kGlyphColourDistance) {
            glyph[i] = 1;
            any = true;
            const int x = static_cast<int>(i % static_cast<size_t>(w));
            const int y = static_cast<int>(i / static_cast<size_t>(w));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (!any) return result;
    std::vector<double> text, around;
    for (int y = std::max(0, top - kRing); y <= std::min(h - 1, bottom + kRing); ++y) {
        for (int x = std::max(0, left - kRing); x <= std::min(w - 1, right + kRing); ++x) {
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (glyph[i]) {
                text.push_back(PixelLuminance(shown.pixels[i]));
                continue;
            }
            // The ring lies past the glyphs' anti-aliased edge: 2 pixels out, not 1.
            bool touching = false, near = false;
            for (int dy = -kRing; dy <= kRing; ++dy) {
                for (int dx = -kRing; dx <= kRing; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (!glyph[static_cast<size_t>(ny) * static_cast<size_t>(w) +
                               static_cast<size_t>(nx)])
                        continue;
                    near = true;
                    touching = touching || (std::abs(dx) <= 1 && std::abs(dy) <= 1);
                }
            }
            near = near && !touching;
            if (near) around.push_back(PixelLuminance(shown.pixels[i]));
        }
    }
    if (text.empty() || around.empty()) return result;
    result.ratio = static_cast<float>(ContrastProbe::ratio(Median(text), Median(around)));
    return result;
}

}  // namespace

double ContrastProbe::luminance(unsigned r, unsigned g, unsigned b) {
    auto linear = [](unsigned channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ContrastProbe::ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<TextContrast> ContrastProbe::measure(eng::Node* root) {
    std::vector<TextContrast> results;
    Frame shown;
    if (!root || !ReadFrame(shown)) return results;
    std::vector<eng::Label*> labels;
    CollectLabels(root, labels);
    for (eng::Label* label : labels) results.push_back(Measure(label, shown));
    return results;
}
