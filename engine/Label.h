#pragma once
// A text label: UTF-8 text drawn with a TrueType font (see FontCache for how font names map
// to files). The label is a sprite of its rendered text, so the node colour tints the text
// and getTexture() is the rendered text.
//
// Size: without dimensions the content size is the rendered text's size. With dimensions
// (w, h), the text wraps at w (Latin words stay whole, Chinese breaks anywhere), lines are
// aligned horizontally in w and the block vertically in h; a side of 0 takes the text's own
// extent. Only a word wider than w makes the label wider than w.
// setString and the other setters render again at once.

#include <string>

#include "engine/Sprite.h"
#include "engine/TextAlignment.h"

namespace eng {

class Label : public Sprite {
public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment,
                         TextVAlignment vAlignment = TextVAlignment::TOP);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment,
                        TextVAlignment vAlignment);

    const std::string& getString() const { return text_; }
    void setString(const std::string& text);

    const std::string& getFontName() const { return fontName_; }
    void setFontName(const std::string& fontName);
    float getFontSize() const { return fontSize_; }
    void setFontSize(float fontSize);
    const Size& getDimensions() const { return dimensions_; }
    void setDimensions(const Size& dimensions);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);

    // Size in pixels of the rendered text picture (0 × 0 for an empty text in no box).
    Size getTextureSize() const;
    // Lines the text takes as laid out now (explicit breaks and wrapping), 0 when empty.
    int getLineCount() const;

    const char* getDescription() const override { return "Label"; }

private:
    void render();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
};

}  // namespace eng
