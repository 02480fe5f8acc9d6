#pragma once
// The quiz screens' own makers of pictures, buttons and labels, over the game's look
// (ui/Look.h). Each maker returns a new autoreleased node that
// the caller adds to a parent.

#include <string>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Types.h"
#include "ui/Look.h"

namespace eng {
class Label;
class MenuItemImage;
class Node;
}  // namespace eng

namespace quiz {

using look::FillWindow;
using look::Format;
using look::kBlue;
using look::kBrown;
using look::kFont;
using look::WinSize;

// A label of the screen font; default anchor (0.5, 0.5).
eng::Label* MakeLabel(const std::string& text, float size, const eng::Color3B& colour);

// The label tagged `tag` on `parent` shows `text`: made at `position` on first use, only
// given the new text afterwards.
eng::Label* ShowLabel(eng::Node* parent, int tag, const std::string& text, float size,
                      const eng::Color3B& colour, const eng::Vec2& position);

// ShowLabel for a count on a picture: centred in `slot` (the parent's coordinates) and scaled
// down to the slot's width, so that the largest count stays inside the slot drawn for it.
eng::Label* ShowCount(eng::Node* parent, int tag, const std::string& text, float size,
                      const eng::Color3B& colour, const eng::Rect& slot);

// A picture button calling `handler` on `target`, at `position`.
eng::MenuItemImage* ImageButton(const char* picture, eng::Ref* target, eng::MenuHandler handler,
                                const eng::Vec2& position);

// A picture shown as a button that takes no presses.
eng::MenuItemImage* DisabledPicture(const char* picture);

// A black layer of opacity 150 the size of the window, added to `panel` at z -1 with tag
// 1000 so that it covers the whole window behind the panel (whose parent is at the origin).
void AddDimmer(eng::Node* panel);

}  // namespace quiz
