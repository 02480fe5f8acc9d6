#include "ui/TextFit.h"

#include <algorithm>

#include "engine/Label.h"

namespace {

// How much wider each try wraps, and how far: a text that needs more than this is shrunk to
// its slot as it stands.
constexpr float kWidenStep = 1.05f;
constexpr float kWidestWrap = 8;
// The least scale a text is kept on one line with when it could break.
constexpr float kOneLineShrink = 0.8f;

}  // namespace

void ShrinkToFit(eng::Label* label, float width, float height) {
    if (!label) return;
    const eng::Size size = label->getContentSize();
    float scale = 1;
    if (width > 0 && size.width > width) scale = width / size.width;
    if (height > 0 && size.height > height) scale = std::min(scale, height / size.height);
    label->setScale(scale);
}

int FitInLines(eng::Label* label, float width, float height, int maxLines) {
    if (!label || width <= 0) return 0;
    maxLines = std::max(maxLines, 1);
    label->setDimensions(eng::Size());
    const float natural = label->getContentSize().width;
    // A text a little too long reads better on one line, slightly smaller, than broken
    // before its last character.
    if (maxLines == 1 || natural <= width / kOneLineShrink) {
        if (label->getLineCount() <= maxLines) {
            ShrinkToFit(label, width, height);
            return label->getLineCount();
        }
    }
    // Lines of about equal length: start from an even share of the text and widen until the
    // lines are few enough.
    float wrap = std::min(width, std::max(natural / maxLines, 1.0f));
    label->setDimensions(eng::Size(wrap, 0));
    while (label->getLineCount() > maxLines && wrap < width * kWidestWrap) {
        wrap *= kWidenStep;
        label->setDimensions(eng::Size(wrap, 0));
    }
    ShrinkToFit(label, width, height);
    return label->getLineCount();
}
