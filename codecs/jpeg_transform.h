// Lossless quarter turns and flips of a JPEG file through libjpeg-turbo's transform: the
// DCT blocks are moved, never decoded and compressed again, and every marker (EXIF,
// ICC profile, comments) is copied.
#pragma once
#include "codecs/codec_core.h"

#include <cstdint>
#include <vector>

enum class JpegTurn { FlipHorizontal, FlipVertical, Right, Left };

// The JPEG file `in` turned into `out`. When the picture's size is not a whole number of
// blocks in the direction that moves, the partial blocks at the edge cannot move
// losslessly: without `trim` the turn is refused (the message says why), with it they
// are dropped (the picture loses those rows or columns).
CoreResult TurnJpegLosslessly(const std::vector<uint8_t>& in, JpegTurn turn, bool trim,
                              std::vector<uint8_t>& out);

// Whether the bytes start as a JPEG file does.
bool LooksLikeJpeg(const std::vector<uint8_t>& bytes);
