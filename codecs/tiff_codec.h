// TiffCodec: TIFF files through libtiff; entry points as described in
// codecs/codec_common.h.
#pragma once
#include "codecs/codec_common.h"
#include "document/dib_image.h"

#include <cstdio>

namespace TiffCodec {
int Probe(DIBImage& image);
bool Read(DIBImage& image);
// Quiet read shrunk into a box. The file is opened by name; the stream is not used.
int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight);
bool Write(DIBImage& image);
// Clean-up of an interrupted read or write. Both only mark the run as cancelled: the
// codec unwinds itself as soon as the progress call that led here returns false.
void AbortRead(DIBImage& image);
void AbortWrite(DIBImage& image);
} // namespace TiffCodec
