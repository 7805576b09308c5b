// JpegCodec: JFIF/JPEG files through libjpeg; entry points as described in
// codecs/codec_common.h.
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
// Quiet read shrunk into a box; the stream belongs to the caller and stays open.
int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight);
bool Write(DIBImage& image);
// Clean-up of an interrupted read or write. Both only mark the run as cancelled: the
// codec unwinds itself as soon as the progress call that led here returns false.
void AbortRead(DIBImage& image);
void AbortWrite(DIBImage& image);

// Shows "starting decompression...", "finishing compression..." and the like as the
// main window's caption. The desktop program sets it; by default nothing is shown.
extern void (*captionHook)(const char* text);
} // namespace JpegCodec
