#pragma once
// A short-lived text that tells what a tap did ("-400" at the coin count, "+2" at an item):
// it rises a little, fades out and removes itself. It takes no touches, so the screen
// beneath stays usable while it shows.

#include <string>

#include "engine/Types.h"

namespace eng {
class Label;
class Node;
}  // namespace eng

// Seconds a floating text stays on screen; its size and how far it rises unless told.
constexpr float kFloatingTextSeconds = 1.2f;
constexpr float kFloatingTextSize = 30;
constexpr float kFloatingTextRise = 40;

// Adds the text to `parent` at `position` (its centre) with z-order `z`, in `colour` with a
// dark outline, `points` in size, rising `rise` units. The parent owns it until it removes itself;
// the returned label is borrowed.
eng::Label* ShowFloatingText(eng::Node* parent, const std::string& text, const eng::Vec2& position,
                             const eng::Color3B& colour, int z, float points = kFloatingTextSize,
                             float rise = kFloatingTextRise);
