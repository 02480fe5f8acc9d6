// The widget functions every screen builds with: a pressable button from a picture and/or a
// caption, a dark outline behind a text label, and a nine-slice box in a menu item.
// Each returns a new autoreleased node; whoever adds it to a parent owns it.
#pragma once

#include "engine/MenuItem.h"
#include "engine/Types.h"
#include "ui/Look.h"

namespace eng {
class Label;
class MenuItemLabel;
class MenuItemSprite;
class RenderTexture;
}  // namespace eng

// Tag of a button's caption label, so that a screen can change the caption later.
constexpr int kButtonCaptionTag = look::kCaptionTag;

// A press-to-zoom button showing `image` (a sprite frame of that name when the frame cache
// has one, else the picture file) with `text` drawn over it in `font` at 36 points, tinted
// `color`, scaled to sit inside the picture. With text only, the caption itself is the
// button's content, unscaled. Pressing it calls `callback` on `target` with the button.
// Null when both names are null or empty.
eng::MenuItemLabel* CreateButton(const char* image, const char* text, const char* font,
                                 const eng::Color3B& color, eng::Ref* target,
                                 eng::MenuHandler callback);

// An outline for `label`: twelve copies of its text in `color`, shifted `width` points around
// the centre, drawn into a new render texture. The label is left exactly as it was. Place the
// result at the label's centre (label width / 2, label height / 2) and add it to the label at
// z-order -1. Null only when no renderer exists yet.
eng::RenderTexture* CreateStroke(eng::Label* label, float width, const eng::Color3B& color);

// Gives `label` an outline made by CreateStroke as its child (z -1, tag kOutlineTag), in
// place of the one it had, `width` units wide on screen whatever the label's own scale: call
// again whenever the label's text or scale changes.
constexpr int kOutlineTag = 7007;
void SetOutline(eng::Label* label, float width, const eng::Color3B& color);

// A menu item showing a nine-slice box of `image` stretched to width × height, anchored at
// its centre; the box comes from the sprite-frame cache when `fromFrame` is set, else from
// the picture file. The item has no target.
eng::MenuItemSprite* Create9Box(const char* image, int width, int height, bool fromFrame);
