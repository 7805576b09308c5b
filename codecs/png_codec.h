// PngCodec: entry points as described in codecs/codec_common.h, over PngCore.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace PngCodec {
int Probe(CodecRun& run);
bool Read(CodecRun& run);
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);
// What Read makes of the file, from its chunk headers alone.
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
} // namespace PngCodec
