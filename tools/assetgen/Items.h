// The play items and gifts: the red water bottle (lives), the clock (time), the eraser,
// the money bag and the gift box. Each fills a box of height s centred on (cx, cy).
#pragma once

#include "tools/assetgen/Canvas.h"

namespace assetgen {

void DrawWaterBottle(Canvas& c, float cx, float cy, float s);
void DrawClock(Canvas& c, float cx, float cy, float s);
void DrawEraser(Canvas& c, float cx, float cy, float s);
void DrawMoneyBag(Canvas& c, float cx, float cy, float s);
void DrawGiftBox(Canvas& c, float cx, float cy, float s);

}  // namespace assetgen
