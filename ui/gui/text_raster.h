// The text rasteriser of DrawTextInto on the window layer: the style's font, white on
// black in a memory bitmap, word-wrapped and aligned, without anti-aliasing.
#pragma once
#include "settings/text_style.h"

#include <cstdint>
#include <vector>

// Fills `ink` with width x height bytes, top row first (non-zero: ink). False when a
// device context, the bitmap or the font cannot be made.
bool GdiRasterizeText(const TextStyle& style, int width, int height, std::vector<uint8_t>& ink);
