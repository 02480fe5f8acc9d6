// The two player avatars: a boy's and a girl's head on a round badge filling an s × s box, and
// the neutral head of a player whose avatar is not known yet.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace assetgen {

void DrawHead(Canvas& c, float cx, float cy, float s, bool boy);
void DrawUnknownHead(Canvas& c, float cx, float cy, float s);

}  // namespace assetgen
