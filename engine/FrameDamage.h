#pragma once
// Which parts of the screen a frame must draw again. The renderer's fingerprint walk lists
// every draw call of a frame as a record (a hash of everything that decides its pixels, and
// the pixel box it can touch, clip included). Comparing that list with the one of the frame
// on screen gives the boxes of the calls that appeared, disappeared or changed; every pixel
// outside them is covered by the same calls in the same order as before, so it is unchanged.
//
// The calls are matched by their common beginning and end; what lies between is matched
// call by call when both frames have as many there (things that changed in place), and
// counts as changed whole otherwise (things added or removed). Boxes grow to take in whole
// the calls that cannot be cut. When the boxes cover a large part of the frame, a full
// redraw is cheaper and is asked for instead.
//
// Owned by the director; holds the list of the frame last drawn.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// A pixel rectangle of the frame (origin upper left).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : long(w) * long(h); }
    PixelRect intersect(const PixelRect& o) const;
    PixelRect unite(const PixelRect& o) const;
    bool intersects(const PixelRect& o) const { return !intersect(o).empty(); }
};

struct DrawRecord {
    uint64_t hash;
    PixelRect bounds;
    // The call's pixels depend on where a clip cuts it (a software renderer's scaled or
    // turned copy samples from the clipped edge): a box that reaches into it must take it
    // whole, or a partial frame would differ from a full one.
    bool uncuttable = false;
};

class FrameDamage {
public:
    // Boxes cover at most this part of the frame before a full redraw is asked for.
    static constexpr double kFullRedrawShare = 0.4;
    // Boxes kept apart at most; more are merged.
    static constexpr size_t kMaxRects = 4;

    struct Result {
        bool full = true;              // draw the whole frame
        std::vector<PixelRect> rects;  // else these (none: nothing changed)
    };

    // Compares the frame's records with the last frame's, for a frame of this many pixels,
    // and keeps them as the last frame's; `records` gets the list they replace (its storage
    // is reused for a later frame). Without a last frame the result is a full redraw.
    Result update(std::vector<DrawRecord>& records, int frameWidth, int frameHeight);
    // The frame on screen is no longer known (a full redraw comes next).
    void forget() { known_ = false; }
    bool isKnown() const { return known_; }

private:
    std::vector<DrawRecord> last_;
    bool known_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
