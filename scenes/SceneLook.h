#pragma once
// What every screen of the game shares in its look: the font, the window size, the
// full-window background and the press-to-zoom picture button. Makers return new
// autoreleased nodes that the caller adds to a parent.

#include "engine/MenuItem.h"
#include "engine/Types.h"

namespace eng {
class MenuItemLabel;
class Node;
}  // namespace eng

namespace look {

// Every screen text uses this font.
extern const char* const kFont;

// The window in design units.
eng::Size WinSize();

// Scales a node separately in width and height to cover the window, and centres it.
void FillWindow(eng::Node* node);

// A press-to-zoom button showing `picture`, calling `handler` on `target`, at `position`.
eng::MenuItemLabel* ZoomButton(const char* picture, eng::Ref* target, eng::MenuHandler handler,
                               const eng::Vec2& position);

}  // namespace look
