#pragma once
// How a button that takes no presses looks: its pictures darken and its labels fade, so that
// a player sees at a glance what cannot be chosen (an erased choice, a product not on sale).

namespace eng {
class MenuItem;
}

// Disables `item` and shows it dimmed, or enables it in its own colours again.
void SetDimmed(eng::MenuItem* item, bool dimmed);
