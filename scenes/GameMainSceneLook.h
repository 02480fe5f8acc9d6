#pragma once
// The lobby's shared look: its font, the window size and the few ways its screens make
// pictures and buttons. Each maker returns a new autoreleased node that the caller adds to a
// parent.

#include <string>

#include "engine/MenuItem.h"
#include "engine/Types.h"
#include "ui/Look.h"

namespace eng {
class MenuItemImage;
class MenuItemLabel;
class Node;
}  // namespace eng

namespace lobby {

using look::FillWindow;
using look::Format;
using look::kFont;
using look::WinSize;
using look::ZoomButton;

// A picture shown as a menu item that takes no presses, centred in the window.
eng::MenuItemImage* CentredPicture(const char* picture);

// Adds `child` to `parent` centred on it.
void AddCentred(eng::Node* parent, eng::Node* child, int z = 0, int tag = -1);

}  // namespace lobby
