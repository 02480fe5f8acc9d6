#pragma once
// The game's look, shared by every screen and dialog: the font, the palette, the dimming of
// what lies behind a dialog, the tag of a button's caption, number texts and the makers of
// the full-window picture and the press-to-zoom button. It belongs to this game, so it lives
// with the toolkit and not in the engine, whose widgets take the font and the tags they
// need as parameters. Makers return new autoreleased
// nodes that the caller adds to a parent.

#include <cstdint>
#include <string>

#include "engine/MenuItem.h"
#include "engine/Types.h"

namespace eng {
class MenuItemLabel;
class Node;
}  // namespace eng

namespace look {

// Every text of the game uses this font (mapped to a font file by the settings).
extern const char* const kFont;

// The palette.
inline const eng::Color3B kBlue{48, 181, 238};     // captions, headings, dialog texts
inline const eng::Color3B kBrown{107, 59, 19};     // numbers, names, choice and title texts
inline const eng::Color3B kYellow{255, 255, 0};    // counts on buttons, the player's own row
inline const eng::Color3B kWhite{255, 255, 255};   // input texts, plain pictures
inline const eng::Color3B kGrey{166, 166, 166};    // pressed buttons, hints in input fields
inline const eng::Color3B kBlack{0, 0, 0};         // outlines
inline const eng::Color3B kSpent{255, 90, 70};     // coins going out, floating up from a buy
inline const eng::Color3B kGain{120, 255, 120};    // what a buy brought in
inline const eng::Color3B kDimmed{126, 126, 126};  // tint of a button that cannot be pressed
// The black layer behind a dialog or a panel, and one that only takes touches.
inline constexpr uint8_t kDimAlpha = 150;
inline const eng::Color4B kDim{0, 0, 0, kDimAlpha};
inline const eng::Color4B kClear{0, 0, 0, 0};
// The lighter veil over an item card that is used up.
inline const eng::Color4B kVeil{0, 0, 0, 130};

// The tag of the caption label a button maker puts on a picture button.
inline constexpr int kCaptionTag = eng::kMenuItemCaptionTag;

// printf into a text: the game's number formats ("x%d", "%d分"); texts stay below 256 bytes.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The window in design units.
eng::Size WinSize();

// Scales a node separately in width and height to cover the window, and centres it.
void FillWindow(eng::Node* node);

// A press-to-zoom button showing `picture`, calling `handler` on `target`, at `position`.
eng::MenuItemLabel* ZoomButton(const char* picture, eng::Ref* target, eng::MenuHandler handler,
                               const eng::Vec2& position);

}  // namespace look
