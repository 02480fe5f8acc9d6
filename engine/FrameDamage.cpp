/*
 * Compares the draw calls of two successive frames and returns the pixel boxes to draw again, or
 * asks for a full redraw. update() swaps the new records in, finds the stretch that differs,
 * collects its bounds through addRect(), cuts them to the frame, widens them around uncuttable
 * calls and finally weighs their area. addRect() keeps the boxes disjoint, so adding up their
 * areas counts no pixel twice.
 */
#include "engine/FrameDamage.h"

#include <algorithm>
#include <utility>

namespace eng {

PixelRect PixelRect::intersect(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Boxes that are apart or only touch give a zero side, not a negative one: spans 0..10 and
    // 20..30 yield x0 = 20, x1 = 10 and width 0.
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect PixelRect::unite(const PixelRect& o) const {
    // An empty box must not take part, or its position would stretch the result, for instance back
    // to the origin.
    if (empty()) return o;
    if (o.empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Adds a box to the set: boxes that overlap are merged (a pixel is drawn once), and past
// the limit the new box joins the one it grows least.
void addRect(std::vector<PixelRect>& rects, PixelRect r) {
    if (r.empty()) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].intersects(r)) {
                r = r.unite(rects[i]);
                rects.erase(rects.begin() + long(i));
                merged = true;
                // The search restarts because the grown box may now meet one already passed over:
                // 0..10 misses 20..30, but after joining 5..25 it reaches it.
                break;
            }
        }
    }
    if (rects.size() < FrameDamage::kMaxRects) {
        rects.push_back(r);
        return;
    }
    size_t best = 0;
    // -1 means no candidate yet; a real growth is never negative, since the union contains the
    // box.
    long bestGrowth = -1;
    for (size_t i = 0; i < rects.size(); ++i) {
        long growth = rects[i].unite(r).area() - rects[i].area();
        if (bestGrowth < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    PixelRect joined = rects[best].unite(r);
    rects.erase(rects.begin() + long(best));
    // The joined box may overlap others, so it goes through the whole procedure again; with one
    // box fewer in the list there is room, and the recursion ends.
    addRect(rects, joined);
}

void clampTo(std::vector<PixelRect>& rects, const PixelRect& frame) {
    for (PixelRect& r : rects) r = r.intersect(frame);
    rects.erase(
        std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }),
        rects.end());
}

}  // namespace

FrameDamage::Result FrameDamage::update(std::vector<DrawRecord>& records, int frameWidth,
                                        int frameHeight) {
    Result result;
    bool comparable = known_ && frameWidth == width_ && frameHeight == height_;
    // From here `records` holds the previous frame's list, which is why `old` refers to it;
    // `comparable` had to be worked out before the state is overwritten.
    last_.swap(records);
    const std::vector<DrawRecord>& old = records;
    known_ = true;
    width_ = frameWidth;
    height_ = frameHeight;
    if (!comparable) return result;

    const std::vector<DrawRecord>& now = last_;
    size_t n = old.size(), m = now.size();
    size_t prefix = 0;
    while (prefix < n && prefix < m && old[prefix].hash == now[prefix].hash) ++prefix;
    size_t suffix = 0;
    // The suffix stops where the prefix ended, so no record is matched twice. For old A B C D and
    // new A X D, prefix and suffix are both 1, leaving B, C against X.
    while (suffix < n - prefix && suffix < m - prefix &&
           old[n - 1 - suffix].hash == now[m - 1 - suffix].hash)
        ++suffix;

    std::vector<PixelRect> rects;
    if (n == m) {
        for (size_t i = prefix; i < n - suffix; ++i) {
            if (old[i].hash == now[i].hash) continue;
            // The old bounds uncover what the call leaves behind, the new ones cover where it
            // draws now.
            addRect(rects, old[i].bounds);
            addRect(rects, now[i].bounds);
        }
    } else {
        for (size_t i = prefix; i < n - suffix; ++i) addRect(rects, old[i].bounds);
        for (size_t i = prefix; i < m - suffix; ++i) addRect(rects, now[i].bounds);
    }

    const PixelRect frame{0, 0, frameWidth, frameHeight};
    // Changes wholly outside the frame vanish here; if nothing remains, the result is a partial
    // redraw with no boxes.
    clampTo(rects, frame);
    // The new frame's calls that cannot be cut are taken in whole, which may make boxes
    // meet and reach further calls: repeated until nothing grows.
    for (bool grown = !rects.empty(); grown;) {
        grown = false;
        for (const DrawRecord& call : now) {
            if (!call.uncuttable) continue;
            PixelRect whole = call.bounds.intersect(frame);
            for (PixelRect& r : rects) {
                // The area test skips calls already inside the box, so the loop ends: boxes only
                // grow, and never beyond the frame.
                if (r.intersects(whole) && r.unite(whole).area() != r.area()) {
                    r = r.unite(whole);
                    grown = true;
                }
            }
        }
        if (grown) {
            std::vector<PixelRect> merged;
            for (const PixelRect& r : rects) addRect(merged, r);
            rects = std::move(merged);
        }
    }
    long area = 0;
    for (const PixelRect& r : rects) area += r.area();
    // In an 800 by 600 frame the limit is 192000 pixels, so boxes totalling 200000 return the
    // default result, a full redraw.
    if (double(area) > kFullRedrawShare * double(frame.area())) return result;
    result.full = false;
    result.rects = std::move(rects);
    return result;
}

}  // namespace eng
