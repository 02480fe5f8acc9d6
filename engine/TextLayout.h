#pragma once
// Breaks UTF-8 text into lines for a label. Line breaks come from "\n" and, when a wrapping
// width is given, from the width: Latin words (runs without spaces) stay whole, and every
// CJK character is a break opportunity of its own, except right after a digit: a number and
// the character after it (its unit, "3点") stay on one line. A paragraph's last line never
// holds one character alone (with its full stop): it takes the last word of the line before
// along, when that line keeps a word of its own. A single word wider than the
// width keeps its line and makes the text wider than the width. Measuring is left to the
// caller (the font), so the layout itself can be tested without one.

#include <functional>
#include <string>
#include <vector>

namespace eng {

class TextLayout {
public:
    // Width in pixels of a piece of UTF-8 text in the font being laid out.
    using Measure = std::function<int(const std::string& text)>;

    struct Line {
        std::string text;
        int width = 0;
    };

    // wrapWidth <= 0 means no wrapping: only "\n" breaks lines. Spaces at a wrap point are
    // dropped; an empty text gives no lines.
    static std::vector<Line> breakLines(const std::string& text, int wrapWidth,
                                        const Measure& measure);

    // The widest line, 0 for none.
    static int widest(const std::vector<Line>& lines);

    // Splits UTF-8 text into code points (as byte strings). Bytes that do not start a valid
    // sequence become one-byte pieces, so nothing is lost.
    static std::vector<std::string> codePoints(const std::string& text);

    // The value of one piece from codePoints() (a stray byte stands for itself).
    static unsigned codePointValue(const std::string& piece);

    // Number of code points in UTF-8 text (as codePoints() counts them).
    static size_t codePointCount(const std::string& text);
};

}  // namespace eng
