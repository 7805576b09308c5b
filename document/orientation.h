// Pictures stored turned, as cameras store them: the EXIF / TIFF Orientation values
// 1 ... 8 and the turn that shows such a picture upright.
#pragma once

class DIBImage;

// 1 upright; 2 mirrored left to right; 3 turned half round; 4 mirrored top to bottom;
// 5 mirrored along the main diagonal (transposed); 6 to be turned a quarter clockwise;
// 7 mirrored along the other diagonal; 8 to be turned a quarter anticlockwise.
constexpr int kOrientationUpright = 1;

// Puts a picture stored with `orientation` upright, in one pass into a new block (any
// value outside 2 ... 8 leaves it as it is). Calls nothing above the picture (no busy
// host), so a reader on any thread may use it. False: out of memory, picture unchanged.
bool TurnUpright(DIBImage& image, int orientation);
