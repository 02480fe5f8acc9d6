// The two player avatars: a boy's and a girl's head on a round badge filling an s × s box.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace assetgen {

void DrawHead(Canvas& c, float cx, float cy, float s, bool boy);

}  // namespace assetgen
