// PngCodec: entry points as described in codecs/codec_common.h, over PngCore.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace PngCodec {
int Probe(DIBImage& image);
bool Read(DIBImage& image);
int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight);
bool Write(DIBImage& image);
void AbortRead(DIBImage& image);
void AbortWrite(DIBImage& image);
} // namespace PngCodec
