// Text drawn into a picture (DIBImage::DrawTextInto): a rasteriser renders the text
// white on black with the style's font, word-wrapped and aligned, and the rendering is
// blended into the picture here. Fonts belong to the window layer, so the rasteriser is
// installed by the program that has one (the desktop at start-up); without one,
// DrawTextInto fails with 2 and leaves the picture as it was.
#pragma once
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

class DIBImage;
struct TextStyle;

// Fills `ink` with width x height bytes, top row first: non-zero where the rendering of
// style.text (white text on black, no anti-aliasing) is not black. False on failure.
using TextRasterizer = bool (*)(const TextStyle& style, int width, int height,
                                std::vector<uint8_t>& ink);
void InstallTextRasterizer(TextRasterizer rasterizer); // null removes it
TextRasterizer InstalledTextRasterizer();

// Blends a rendering into `region` (inclusive, picture coordinates) of a locked image:
// ink takes the foreground, the rest the background when the style is opaque. For the
// vertical directions the rendering is region height x region width and is turned a
// quarter: direction 1 reads from bottom to top, direction 2 from top to bottom.
// Pixels of the region outside the picture are skipped.
void BlendTextBits(DIBImage& image, const RECT& region, const TextStyle& style,
                   const uint8_t* ink, int renderWidth, int renderHeight);
