// PnmCodec: entry points as described in codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace PnmCodec {
int Probe(CodecRun& run);
// What Read makes of the file, from its header alone.
bool Describe(CodecRun& run, HeaderFacts& facts);
bool Read(CodecRun& run);
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);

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
} // namespace PnmCodec
