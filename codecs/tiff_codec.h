// TiffCodec: TIFF files through libtiff; entry points as described in
// codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace TiffCodec {
int Probe(CodecRun& run);
bool Read(CodecRun& run);
// Quiet read shrunk into a box. The file is opened by name; the run has no stream.
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);
// The pages (directories) of the file, counted without reading their pixels (0: not
// a TIFF libtiff opens).
int CountPages(CodecRun& run);
// What Read makes of the page to read, from its directory alone.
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
} // namespace TiffCodec
