// Full-screen backgrounds (sky, clouds, hills), the mission map and the logo.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct SkyLook {
    Rgba top, bottom;
    int clouds = 6;      // soft background clouds
    unsigned seed = 1;   // where they drift
    bool sun = false;    // a sun in the upper left
    bool hills = false;  // green hills along the bottom
    bool rays = false;   // light rays from the top centre
    float cloudAlpha = 0.85f;
};

void DrawSky(Canvas& c, const SkyLook& look);
// The map of the six missions; the points are measured from the top-left of the picture.
void DrawMissionMap(Canvas& c, const float (*missions)[2], int count);
void DrawLogo(Canvas& c, const std::string& title, const std::string& subtitle);

}  // namespace assetgen
