// The entry points of the codec table over a core decode or encode (codecs/codec_core.h):
// the run's file opened and closed, steps and polls through the run (so that its
// reporter shows progress and its cancel stops the core), the result's message handed
// to the run's reporter, and quantize-on-load.
#pragma once
#include "codecs/codec_core.h"

#include <cstdint>
#include <cstdio>

class CodecRun;
class DIBImage;

using CoreDecode = CoreResult (*)(FILE* file, DIBImage& image, uint32_t backgroundRgb,
                                  CoreProgress* progress);
using CoreEncode = CoreResult (*)(DIBImage& image, FILE* file, CoreProgress* progress);
using CoreProbe = bool (*)(FILE* file, int& width, int& height);
// The EXIF Orientation (1 ... 8) a file stores, 0 for none; read from the stream's start.
using CoreOrientation = int (*)(FILE* file);

// The probe on run.Path(): `type` when the stream is the format's (the header's size
// stored as the file size), 0 when not, kTypeCannotOpen when it cannot be opened.
int ProbeWithCore(CodecRun& run, CoreProbe probe, int type);
// Read: the run's file with messages and progress. False after a message (none for a
// cancel, nor for a file that cannot be opened). With `orientation`, the picture read
// records what the file stores and is put upright when AutoOrient is on.
bool ReadWithCore(CodecRun& run, int type, CoreDecode decode,
                  CoreOrientation orientation = nullptr);
// ReadPreview: quiet, on the run's file after the probe; 0 read, 1 failed with part of
// a picture (shrunk like a whole one), 2 not this format or nothing read.
int PreviewWithCore(CodecRun& run, int boxWidth, int boxHeight, CoreProbe probe, int type,
                    CoreDecode decode, CoreOrientation orientation = nullptr);
// Write: run.Path() through `encode`, with progress; `writeError` is the message for a
// stream that did not reach the file.
bool WriteWithCore(CodecRun& run, CoreEncode encode, const char* writeError);
