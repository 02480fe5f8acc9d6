// Every sound of the game: its base file name (the MP3 is made from "<name>.wav") and how
// it is synthesised.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Synth.h"

namespace assetgen {

struct Sound {
    std::string name;  // without extension
    float seconds;
    bool loop;
    std::function<void(Track&)> compose;
};

const std::vector<Sound>& Sounds();

}  // namespace assetgen
