#pragma once
// Measures how well every text on the screen as drawn now reads. Each visible label is drawn
// without what it carries (its outline or shadow) and not at all: the pixels that change are
// its glyphs' ink, and those of them nearest the label's colour its glyphs. What lies right
// around the glyphs on the screen as shown (its own outline, or the picture) is what they are
// read against. The contrast is the WCAG ratio of the two (relative luminance, medians), and a
// text of 24 points or more counts as large. Labels lying under a modal dialog's dimming are
// left out: they recede behind the dialog by design. Used by the screen recorder to report the
// screens tour.

#include <string>
#include <vector>

namespace eng {
class Label;
class Node;
}  // namespace eng

struct TextContrast {
    std::string text;
    float points = 0;    // the text's size on screen, in design points
    float ratio = 0;     // 1 … 21; 0 when the label drew no pixel
    bool large = false;  // 24 points or more: 3:1 is enough

    bool readable() const { return ratio >= (large ? 3.0f : 4.5f); }
};

class ContrastProbe {
public:
    // Every visible label under `root`, in drawing order, measured on the running director's
    // renderer. Empty when the frame cannot be read back.
    static std::vector<TextContrast> measure(eng::Node* root);

    // WCAG relative luminance of an sRGB colour (0 … 1) and the ratio of two luminances.
    static double luminance(unsigned r, unsigned g, unsigned b);
    static double ratio(double a, double b);
};
