// Every picture of the game: its file name, its pixel size and how it is drawn.
// The sizes are chosen for the screen layouts of an 854 × 480 window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct Picture {
    std::string name;
    int width, height;
    std::function<void(Canvas&)> draw;
};

const std::vector<Picture>& Pictures();

}  // namespace assetgen
