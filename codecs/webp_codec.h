// WebpCodec: entry points as described in codecs/codec_common.h, over WebpCore.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace WebpCodec {
int Probe(CodecRun& run);
bool Read(CodecRun& run);
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);
// The frames of an animation (1 for a still picture, 0 when the file cannot tell).
int CountFrames(CodecRun& run);
// What Read makes of the file's first frame, from its chunk headers alone.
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
} // namespace WebpCodec
