// GifCodec: entry points as described in codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace GifCodec {
int Probe(CodecRun& run);
bool Read(CodecRun& run);
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);
// The images in the file, counted without decoding them (0: not a GIF).
int CountFrames(CodecRun& run);
// What Read makes of the frame to read, from the blocks before its data alone.
bool Describe(CodecRun& run, HeaderFacts& facts);

// The same on a picture: one run over image.FileName() with the program's reporter.
inline int Probe(DIBImage& image) {
    return ProbeCodecOn(image, Probe);
}
inline bool Read(DIBImage& image) {
    return RunCodecOn(image, CodecMode::Read, Read);
}
inline int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight) {
    return PreviewCodecOn(image, stream, boxWidth, boxHeight, ReadPreview);
}
inline bool Write(DIBImage& image) {
    return RunCodecOn(image, CodecMode::Write, Write);
}

// A picture read from a GIF without a transparent colour stays opaque when it is saved
// as GIF89a (the reader sets DIBImage::FromOpaqueGif); other palette pictures get their
// background colour as the transparent one.
} // namespace GifCodec
