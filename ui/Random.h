// RandomNum: the game's one source of random numbers (choice placement, tags, letters).
#pragma once

#include <cstdint>

// A draw from the C library's arc4random folded into 0 ... 2^31 - 1; never negative.
int RandomNum();

// The folding step of RandomNum on its own, so that the extreme draws can be checked:
// a draw up to 2^31 - 2 is kept, a larger one is reduced by 2^31 - 1 until it fits.
int FoldRandomDraw(uint32_t draw);
