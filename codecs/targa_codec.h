// TargaCodec: entry points as described in codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace TargaCodec {
int Probe(DIBImage& image);
// The colours of the picture Read would make (0: true colour), from the header alone: a
// run-length file can unpack to a hundred times its size, which need not be decoded to
// be described. False when the header is not enough.
bool Describe(DIBImage& image, int& colors);
bool Read(DIBImage& image);
int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight);
bool Write(DIBImage& image);
void AbortRead(DIBImage& image);
void AbortWrite(DIBImage& image);
} // namespace TargaCodec
