// The entry points of the codec table over a core decode or encode (codecs/codec_core.h):
// the file opened and closed, progress and polling through the busy host, the result
// shown as a message, quantize-on-load, and the cancel that AbortRead and AbortWrite ask
// for.
#pragma once
#include "codecs/codec_core.h"

#include <cstdint>
#include <cstdio>

class DIBImage;

using CoreDecode = CoreResult (*)(FILE* file, DIBImage& image, uint32_t backgroundRgb,
                                  CoreProgress* progress);
using CoreEncode = CoreResult (*)(DIBImage& image, FILE* file, CoreProgress* progress);
using CoreProbe = bool (*)(FILE* file, int& width, int& height);

// The probe on image.IoPath(): `type` when the stream is the format's (the header's size
// stored as the file size), 0 when not, kTypeCannotOpen when it cannot be opened.
int ProbeWithCore(DIBImage& image, CoreProbe probe, int type);
// Read: the file image.IoPath() with messages and progress. False after a message (none
// for a cancel).
bool ReadWithCore(DIBImage& image, int type, CoreDecode decode);
// ReadPreview: quiet, on image.IoPath() after the probe; 0 read, 1 failed with part of
// a picture (shrunk like a whole one), 2 not this format or nothing read.
int PreviewWithCore(DIBImage& image, int boxWidth, int boxHeight, CoreProbe probe, int type,
                    CoreDecode decode);
// Write: image.IoPath() through `encode`, with progress; `writeError` is the message for
// a stream that did not reach the file.
bool WriteWithCore(DIBImage& image, CoreEncode encode, const char* writeError);
// The run in progress on `image`, if any, stops at its next step.
void CancelCoreRun(DIBImage& image);
