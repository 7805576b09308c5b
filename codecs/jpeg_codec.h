// JpegCodec: entry points as described in codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace JpegCodec {
int Probe(DIBImage& image);
// The probe DetectType uses only checks the 0xFF 0xD8 signature; ProbeFile uses this one
// that also reads the frame size.
int ProbeWithSize(DIBImage& image);
bool Read(DIBImage& image);
int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight);
bool Write(DIBImage& image);
void AbortRead(DIBImage& image);
void AbortWrite(DIBImage& image);
} // namespace JpegCodec
