// Small symbols drawn into many pictures: clouds, suns, hearts, stars, coins, ticks, crosses,
// the stamina bolt, the speaker, the pointing hand and the busy spinner. Each is centred on
// (cx, cy) and sized by s, the height of the box it fills.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace assetgen {

void DrawCloud(Canvas& c, float x, float y, float w, float h, Rgba tint, float outline);
// The same look on TextCloudShape: the quiz's choice clouds.
void DrawTextCloud(Canvas& c, float x, float y, float w, float h, Rgba tint, float outline);
void DrawSun(Canvas& c, float cx, float cy, float s, bool lit);
void DrawHeart(Canvas& c, float cx, float cy, float s, bool red);
void DrawStar(Canvas& c, float cx, float cy, float s, Rgba colour);
void DrawCoin(Canvas& c, float cx, float cy, float s);
void DrawTick(Canvas& c, float cx, float cy, float s, Rgba colour);
void DrawCross(Canvas& c, float cx, float cy, float s, Rgba colour);
void DrawBolt(Canvas& c, float cx, float cy, float s);
void DrawSpeaker(Canvas& c, float cx, float cy, float s, Rgba colour);
void DrawHand(Canvas& c, float cx, float cy, float s);
void DrawSpinner(Canvas& c, float cx, float cy, float s);

}  // namespace assetgen
