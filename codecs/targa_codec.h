// TargaCodec: entry points as described in codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace TargaCodec {
int Probe(CodecRun& run);
// The colours of the picture Read would make, from the header alone: a run-length file
// can unpack to a hundred times its size, which need not be decoded to be described.
// False when the header is not enough.
bool Describe(CodecRun& run, HeaderFacts& facts);
bool Read(CodecRun& run);
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);

// The same on a picture: one run over image.FileName() with the program's reporter.
inline int Probe(DIBImage& image) {
    return ProbeCodecOn(image, Probe);
}
inline bool Describe(DIBImage& image, HeaderFacts& facts) {
    CodecRun run(image, CodecMode::Probe, image.FileName(), image.FileName(), ProgramReporter());
    return Describe(run, facts);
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
} // namespace TargaCodec
