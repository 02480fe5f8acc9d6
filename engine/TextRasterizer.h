#pragma once
// Draws laid-out text into a new picture: white glyphs on transparent pixels, so that the
// label's node colour tints the text. Each line is aligned inside the box on its own.

#include <string>

#include "engine/TextAlignment.h"
#include "engine/Types.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class TextRasterizer {
public:
    // Renders `text` with `font`. The box is `dimensions` where a side is > 0; a side of 0
    // takes the text's own extent, and the width grows past `dimensions.width` only for a
    // word that does not fit. The text wraps at dimensions.width when it is > 0.
    // Returns a new ARGB surface owned by the caller, or null for an empty text with an empty
    // box or when rendering fails.
    static SDL_Surface* render(TTF_Font* font, const std::string& text, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment);

    // The size render() would give, without drawing.
    static Size measure(TTF_Font* font, const std::string& text, const Size& dimensions);
    // The number of lines render() would draw (0 for an empty text or no font).
    static int lineCount(TTF_Font* font, const std::string& text, const Size& dimensions);
};

}  // namespace eng
