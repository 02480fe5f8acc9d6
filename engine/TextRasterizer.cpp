/*
 * Draws text in two steps: layOut breaks it into lines and works out the box, then render aligns
 * each line inside that box and copies its glyphs there. measure and lineCount stop after the
 * first step, so they agree with the box and lines that render uses for the same arguments.
 * Nothing is kept between calls, so each call lays the text out again.
 */
#include "engine/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/TextLayout.h"

namespace eng {

namespace {

struct Layout {
    std::vector<TextLayout::Line> lines;
    int lineSkip = 0;
    int width = 0;
    int height = 0;
};

Layout layOut(TTF_Font* font, const std::string& text, const Size& dimensions) {
    Layout layout;
    // Without a font the layout stays empty and 0 by 0, which makes render return null before it
    // would use the font.
    if (!font) return layout;
    int wrapWidth = dimensions.width > 0 ? static_cast<int>(dimensions.width) : 0;
    layout.lines = TextLayout::breakLines(text, wrapWidth, [font](const std::string& piece) {
        int w = 0, h = 0;
        // TTF_SizeUTF8 returns 0 on success. A piece that cannot be measured counts as zero wide.
        return TTF_SizeUTF8(font, piece.c_str(), &w, &h) == 0 ? w : 0;
    });
    layout.lineSkip = TTF_FontLineSkip(font);
    int textWidth = TextLayout::widest(layout.lines);
    int textHeight = static_cast<int>(layout.lines.size()) * layout.lineSkip;
    // With a wrap width of 100, lines up to 60 wide still give a box of 100, while a single word
    // of 130 widens it to 130.
    layout.width = textWidth > wrapWidth ? textWidth : wrapWidth;
    layout.height = dimensions.height > 0 ? static_cast<int>(dimensions.height) : textHeight;
    return layout;
}

}  // namespace

Size TextRasterizer::measure(TTF_Font* font, const std::string& text, const Size& dimensions) {
    Layout layout = layOut(font, text, dimensions);
    return Size(static_cast<float>(layout.width), static_cast<float>(layout.height));
}

int TextRasterizer::lineCount(TTF_Font* font, const std::string& text, const Size& dimensions) {
    return static_cast<int>(layOut(font, text, dimensions).lines.size());
}

SDL_Surface* TextRasterizer::render(TTF_Font* font, const std::string& text, const Size& dimensions,
                                    TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Layout layout = layOut(font, text, dimensions);
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!box) return nullptr;
    SDL_FillRect(box, nullptr, SDL_MapRGBA(box->format, 255, 255, 255, 0));

    int textHeight = static_cast<int>(layout.lines.size()) * layout.lineSkip;
    int top = 0;
    // A given height does not grow with the text, so top can be negative: 100 pixels of text in a
    // box of 60 start at -20 when centred and at -40 at the bottom, and the blit clips what lies
    // outside.
    if (vAlignment == TextVAlignment::CENTER) top = (layout.height - textHeight) / 2;
    if (vAlignment == TextVAlignment::BOTTOM) top = layout.height - textHeight;

    const SDL_Color white = {255, 255, 255, 255};
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLayout::Line& line = layout.lines[i];
        // Skipping an empty line still advances i, so it keeps its height as a blank row.
        if (line.text.empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
        if (!glyphs) continue;
        int left = 0;
        if (hAlignment == TextHAlignment::CENTER) left = (layout.width - line.width) / 2;
        if (hAlignment == TextHAlignment::RIGHT) left = layout.width - line.width;
        SDL_Rect at = {left, top + static_cast<int>(i) * layout.lineSkip, glyphs->w, glyphs->h};
        // Lines never overlap, so their pixels (alpha included) are copied, not blended.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(glyphs, nullptr, box, &at);
        SDL_FreeSurface(glyphs);
    }
    return box;
}

}  // namespace eng
