// WebP through libwebp: the header probe, the decode into a picture (lossy, lossless,
// and any frame of an animation) and the encode of one. Each call keeps its state
// in its own frame; the outcome is its result.
#pragma once
#include "codecs/codec_core.h"

#include <cstdint>
#include <cstdio>

class DIBImage;

namespace WebpCore {

// Whether the stream is a RIFF file of the WebP form; width and height of the picture
// (of the canvas for an animation; 0 when the header does not give them). The stream
// is read from its current position.
bool ReadHeader(FILE* file, int& width, int& height);

// The whole picture of `file` into a 24-bit `image`, its alpha composed over
// `backgroundRgb` (0x00RRGGBB). An animation gives the frame image.PageToRead() as it
// shows on its canvas; a still picture has only frame 0. On failure the image may hold
// the rows decoded so far.
CoreResult Decode(FILE* file, DIBImage& image, uint32_t backgroundRgb, CoreProgress* progress);

struct WriteOptions {
    int quality = 75; // lossy quality 1 ... 100 (the effort when lossless)
    bool lossless = false;
};
// `image` into `file` as a still WebP picture. The caller checks that the stream
// reached the file.
CoreResult Encode(DIBImage& image, FILE* file, const WriteOptions& options, CoreProgress* progress);

// The largest side a WebP picture can have.
constexpr int kMaxSide = 16383;

} // namespace WebpCore
