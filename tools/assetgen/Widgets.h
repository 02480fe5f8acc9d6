// Panels, buttons, title plates and slots: the framed pieces of the game's screens.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Night: the cream panel's frame around a deep blue field, for the dialogs' blue texts.
enum class PanelStyle { Cream, Sky, Dusk, Night };

// A rounded, bordered panel filling (x, y, w, h), with room left for its shadow.
void DrawPanel(Canvas& c, float x, float y, float w, float h, PanelStyle style);
// A glossy pill-shaped button filling the whole canvas, with an optional caption.
void DrawButton(Canvas& c, Rgba colour, const std::string& caption, int captionSize = 0);
// The same button in a given box.
void DrawButtonAt(Canvas& c, float x, float y, float w, float h, Rgba colour,
                  const std::string& caption, int captionSize = 0);
// A ribbon plate with a title, centred on (cx, cy).
void DrawPlate(Canvas& c, float cx, float cy, float w, float h, Rgba colour,
               const std::string& title, int size);
// A sunken slot, for numbers and bars.
void DrawSlot(Canvas& c, float x, float y, float w, float h, Rgba colour);

}  // namespace assetgen
