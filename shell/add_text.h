// Edit > Add Text: a text drawn into a floating copy of a region of the picture (the
// detached selection area), edited in dialog 54 while the result shows on the picture.
#pragma once
#include "platform/win_types.h"

#include <cstdint>

void AddTextCommand(); // 169

// The region the text goes into: the area's rectangle, or (0, 0)-(200, 200) without one,
// clipped to a picture of width x height.
RECT AddTextRegion(bool hasArea, const RECT& area, int width, int height);
