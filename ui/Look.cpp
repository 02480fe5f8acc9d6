/*
 * Defines the shared font name and the small helpers for texts, window size, backgrounds and
 * buttons; none of them keeps state.
 */
#include "ui/Look.h"

#include <cstdarg>
#include <cstdio>

#include "engine/Director.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"

namespace look {

const char* const kFont = "GillSans-Bold";

std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // The size limit cuts a longer text to 255 bytes plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

eng::Size WinSize() {
    return eng::Director::getInstance()->getWinSize();
}

void FillWindow(eng::Node* node) {
    eng::Size win = WinSize();
    const eng::Size& size = node->getContentSize();
    // An empty node keeps its scale, as dividing by zero would spoil it. A 480x320 picture in a
    // 960x480 window gets 2 and 1.5.
    if (size.width > 0 && size.height > 0) {
        node->setScaleX(win.width / size.width);
        node->setScaleY(win.height / size.height);
    }
    node->setPosition(eng::Vec2(win.width * 0.5f, win.height * 0.5f));
}

eng::MenuItemLabel* ZoomButton(const char* picture, eng::Ref* target, eng::MenuHandler handler,
                               const eng::Vec2& position) {
    // The inner picture has no handler; the outer item carries it.
    eng::MenuItemLabel* item =
        eng::MenuItemLabel::create(eng::MenuItemImage::create(picture), target, handler);
    item->setPosition(position);
    return item;
}

}  // namespace look
