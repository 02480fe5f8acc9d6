/*
 * Tries the preferred centre first and, when that fails, scans a grid of centres over the area and
 * keeps the best one found. Overlaps are summed over the rectangles to keep clear, so ground
 * shared by two of them counts twice. Nothing is remembered between calls.
 */
#include "ui/ClearSpot.h"

#include <algorithm>
#include <limits>

namespace {

// Points between two tried centres: fine enough for a hint, a few thousand tries a screen.
constexpr float kStep = 4;

}  // namespace

float OverlapArea(const eng::Rect& a, const eng::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    // Both spans need the test: rectangles apart on both axes give two negative spans, whose
    // product would pass for a shared area.
    return w > 0 && h > 0 ? w * h : 0;
}

eng::Vec2 FindClearSpot(const eng::Size& size, const eng::Rect& area,
                        const std::vector<eng::Rect>& keepClear, const eng::Vec2& preferred) {
    const float halfW = size.width / 2, halfH = size.height / 2;
    // Without this return the scan would have no centre to try on the oversized axis.
    if (size.width > area.size.width || size.height > area.size.height) {
        return eng::Vec2(area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2);
    }
    auto overlapAt = [&](float x, float y) {
        const eng::Rect box(x - halfW, y - halfH, size.width, size.height);
        float overlap = 0;
        for (const eng::Rect& keep : keepClear) overlap += OverlapArea(box, keep);
        return overlap;
    };
    const bool preferredInside =
        preferred.x - halfW >= area.getMinX() && preferred.x + halfW <= area.getMaxX() &&
        preferred.y - halfH >= area.getMinY() && preferred.y + halfH <= area.getMaxY();
    if (preferredInside && overlapAt(preferred.x, preferred.y) == 0) return preferred;
    eng::Vec2 best = preferred;
    float bestOverlap = std::numeric_limits<float>::max();
    float bestDistance = std::numeric_limits<float>::max();
    // For an area from 0 to 100 and a box 30 wide, x runs 15, 19 and so on to 83.
    for (float y = area.getMinY() + halfH; y <= area.getMaxY() - halfH; y += kStep) {
        for (float x = area.getMinX() + halfW; x <= area.getMaxX() - halfW; x += kStep) {
            const float overlap = overlapAt(x, y);
            const float dx = x - preferred.x, dy = y - preferred.y;
            const float distance = dx * dx + dy * dy;
            // Distance only breaks ties in overlap.
            if (overlap < bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
                best = eng::Vec2(x, y);
                bestOverlap = overlap;
                bestDistance = distance;
            }
        }
    }
    return best;
}
