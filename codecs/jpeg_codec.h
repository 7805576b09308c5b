// JpegCodec: JFIF/JPEG files through libjpeg; entry points as described in
// codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace JpegCodec {
int Probe(CodecRun& run);
// The probe DetectType uses only checks the 0xFF 0xD8 signature; ProbeFile uses this one
// that also reads the frame size.
int ProbeWithSize(CodecRun& run);
bool Read(CodecRun& run);
// Quiet read shrunk into a box from the run's stream, which stays open.
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight);
bool Write(CodecRun& run);
// The library's text for a failed write ("Output file write error --- out of disk space?").
const char* WriteErrorText();

// The same on a picture: one run over image.FileName() with the program's reporter.
inline int Probe(DIBImage& image) {
    return ProbeCodecOn(image, Probe);
}
inline int ProbeWithSize(DIBImage& image) {
    return ProbeCodecOn(image, ProbeWithSize);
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
} // namespace JpegCodec
