// PNG through libpng: the header probe, the decode into a picture and the encode of one.
// Each call keeps its state in its own frame; the outcome is its result.
#pragma once
#include "codecs/codec_core.h"

#include <cstdint>
#include <cstdio>

class DIBImage;

namespace PngCore {

// Whether the stream starts with the PNG signature; width and height from the header
// (0 when the header is cut short). The stream is read from its current position.
bool ReadHeader(FILE* file, int& width, int& height);

// The whole picture of `file` into `image`: palette pictures, and grey ones of up to 8
// bits without an alpha channel, as palette pictures; everything else as 24 bits.
// Transparency (tRNS, alpha) is composed over `backgroundRgb` (0x00RRGGBB) and 16-bit
// samples are rounded to 8 bits. On failure the image may hold the rows read so far.
CoreResult Decode(FILE* file, DIBImage& image, uint32_t backgroundRgb, CoreProgress* progress);

struct WriteOptions {
    int level = 6; // zlib compression level, 0 ... 9
};
// `image` into `file`: a palette picture as a palette PNG of 1, 2, 4 or 8 bits, a
// true-colour one as 8-bit RGB. The caller checks that the stream reached the file.
CoreResult Encode(DIBImage& image, FILE* file, const WriteOptions& options, CoreProgress* progress);

} // namespace PngCore
