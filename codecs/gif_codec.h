// GifCodec: entry points as described in codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace GifCodec {
int Probe(DIBImage& image);
bool Read(DIBImage& image);
int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight);
bool Write(DIBImage& image);
void AbortRead(DIBImage& image);
void AbortWrite(DIBImage& image);

// A picture read from a GIF without a transparent colour stays opaque when it is saved
// as GIF89a (the reader sets DIBImage::FromOpaqueGif); other palette pictures get their
// background colour as the transparent one.
} // namespace GifCodec
