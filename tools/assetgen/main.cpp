// assetgen: draws every picture of the game into a folder and synthesises its sounds as WAV.
//   assetgen --pictures DIR [--sounds DIR] [--font FILE] [--only NAME]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetgen/PictureTable.h"
#include "tools/assetgen/SoundTable.h"

namespace {

// Used unless --font names another file.
const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Exit code 2 marks a wrong command line; 1 is kept for failures while working.
int Usage() {
    std::fprintf(stderr,
                 "usage: assetgen --pictures DIR [--sounds DIR] [--font FILE] [--only NAME]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pictures, sounds, font = kDefaultFont, only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // All options take a value, so an argument in last place here has none. The branches below
        // step over the value with ++i.
        if (i + 1 >= argc) return Usage();
        if (a == "--pictures")
            pictures = argv[++i];
        else if (a == "--sounds")
            sounds = argv[++i];
        else if (a == "--font")
            font = argv[++i];
        else if (a == "--only")
            only = argv[++i];
        else
            return Usage();
    }
    // Either folder may be left out, and an empty one switches off its loop below, but not both.
    if (pictures.empty() && sounds.empty()) return Usage();
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: %s\n", TTF_GetError());
        return 1;
    }
    // Set once on the class, before the first picture is drawn.
    assetgen::Canvas::SetFontFile(font);
    // A file that can't be written is counted and the work goes on; the count decides the exit
    // code.
    int failures = 0;
    for (const auto& p : assetgen::Pictures()) {
        if (pictures.empty() || (!only.empty() && only != p.name)) continue;
        assetgen::Canvas canvas(p.width, p.height);
        p.draw(canvas);
        if (!canvas.SavePng(pictures + "/" + p.name)) {
            std::fprintf(stderr, "assetgen: cannot write %s: %s\n", p.name.c_str(), IMG_GetError());
            ++failures;
        }
    }
    for (const auto& s : assetgen::Sounds()) {
        // --only matches the bare sound name, as in "right", because .wav is added on saving. A
        // picture's name is used as its file name unchanged.
        if (sounds.empty() || (!only.empty() && only != s.name)) continue;
        assetgen::Track track(s.seconds, s.loop);
        s.compose(track);
        // Loops are levelled lower than the single effects.
        track.Normalize(s.loop ? 0.7f : 0.85f);
        if (!track.SaveWav(sounds + "/" + s.name + ".wav")) {
            std::fprintf(stderr, "assetgen: cannot write %s.wav\n", s.name.c_str());
            ++failures;
        }
    }
    TTF_Quit();
    return failures == 0 ? 0 : 1;
}
