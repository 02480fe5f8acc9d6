#pragma once
// Fitting a label into a fixed slot of a screen (a question line, a choice cloud, a name in a
// list cell). The label keeps its font size and is scaled down, never up, until it fits, as
// the alert layer fits its notices; a text that fits is left at scale 1.

namespace eng {
class Label;
}

// Scales `label` so that its content is at most `width` wide and, when `height` > 0, at most
// `height` high.
void ShrinkToFit(eng::Label* label, float width, float height = 0);

// Lays the label's text out in at most `maxLines` lines inside `width` (and `height`, when
// > 0). A text that fits on one line at no less than 0.8 of its size stays on one line;
// a longer one is broken into lines of about equal length, wrapped wider when that takes more
// than `maxLines`, and the label scaled back into the slot. Lines keep the label's horizontal
// alignment. Returns the number of lines.
int FitInLines(eng::Label* label, float width, float height, int maxLines);
