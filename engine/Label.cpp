/*
 * A sprite whose texture is a picture of its text. Each setter stores its value and calls render,
 * which gets the font from FontCache, has TextRasterizer draw the text and replaces the texture.
 * Nothing is deferred, so changing three properties one after another renders three times.
 */
#include "engine/Label.h"

#include <SDL.h>

#include "engine/FontCache.h"
#include "engine/TextRasterizer.h"
#include "engine/Texture2D.h"

namespace eng {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::LEFT, TextVAlignment::TOP);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = new Label();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        // Deleted directly, since the label has not yet been handed to autorelease.
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    // The sprite starts without a texture. The fields are all stored before render, which reads
    // every one of them.
    if (!Sprite::initWithTexture(nullptr, Rect())) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    render();
    return true;
}

void Label::render() {
    // The cast drops the fraction, so 24.9 asks for size 24; FontCache raises anything below 1 to
    // 1.
    TTF_Font* font = FontCache::getInstance()->getFont(fontName_, static_cast<int>(fontSize_));
    SDL_Surface* pixels =
        font ? TextRasterizer::render(font, text_, dimensions_, hAlignment_, vAlignment_) : nullptr;
    Texture2D* texture = pixels ? Texture2D::createWithSurface(pixels) : nullptr;
    if (texture) {
        setTexture(texture);
    } else {
        // Nothing to draw: an empty text still occupies its box when it has one.
        setTexture(nullptr);
        setTextureRect(Rect());
        // A missing font or a failed texture ends here as well, leaving an invisible label of the
        // requested size.
        setContentSize(dimensions_);
    }
}

int Label::getLineCount() const {
    TTF_Font* font = FontCache::getInstance()->getFont(fontName_, static_cast<int>(fontSize_));
    return TextRasterizer::lineCount(font, text_, dimensions_);
}

void Label::setString(const std::string& text) {
    // Skips the rendering when the text is unchanged; the other setters render even for an equal
    // value.
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    render();
}

void Label::setFontSize(float fontSize) {
    fontSize_ = fontSize;
    render();
}

void Label::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    render();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    hAlignment_ = alignment;
    render();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    vAlignment_ = alignment;
    render();
}

Size Label::getTextureSize() const {
    Texture2D* texture = getTexture();
    // Gives a zero size when render left no texture, even if the label's content size still holds
    // its box.
    return texture ? texture->getContentSize() : Size();
}

}  // namespace eng
