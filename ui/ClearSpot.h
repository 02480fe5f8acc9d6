#pragma once
// Finding room for a box on a screen that covers none of the things it must leave in view (a
// tutorial hint beside the item and the counts it talks about).

#include <vector>

#include "engine/Types.h"

// The area two rectangles share, 0 when they do not overlap (touching edges share none).
float OverlapArea(const eng::Rect& a, const eng::Rect& b);

// The centre for a box of `size` lying wholly inside `area` that overlaps none of
// `keepClear`, the nearest such centre to `preferred`; when every place overlaps one, the
// place overlapping least. A box larger than the area is centred on it.
eng::Vec2 FindClearSpot(const eng::Size& size, const eng::Rect& area,
                        const std::vector<eng::Rect>& keepClear, const eng::Vec2& preferred);
