// Shared set-up and steps of the decoder fuzzers: quiet message boxes, a private config
// folder, the bytes written to a scratch file that the codec opens by name, and the
// probe, read, round-trip and preview steps that the harnesses share.
#pragma once
#include "document/dib_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzsupport {
void Init();
// A scratch file name of this process ending in `tag`, in a folder of its own (in memory
// where the machine allows it) that is removed when the process exits.
std::string ScratchPath(const std::string& tag);
// Writes the input to this process's scratch file and returns its path.
const std::string& WriteInput(const uint8_t* data, size_t size);

// A codec's entry points, and the file its round trip writes.
struct Codec {
    int (*probe)(DIBImage&);
    bool (*read)(DIBImage&);
    bool (*write)(DIBImage&);
    int (*readPreview)(DIBImage&, FILE*, int, int);
    int writeType;           // file type code of the round-trip file
    const char* outTag;      // ending of its scratch name, e.g. "-out.pcx"
    bool keepsDepth = false; // the second read must also give the same depth
};

// The same picture as RGB, whatever the depth of either image.
bool SamePixels(DIBImage& a, DIBImage& b);

// The probe, then a full read of `path` (I/O mode 1). Whether it read.
bool ProbeAndRead(const Codec& codec, DIBImage& image, const std::string& path);

// For a picture that read and is small enough: a write and a second read (without
// load-time reduction) that must give the same pixels back; traps otherwise.
void CheckRoundTrip(const Codec& codec, DIBImage& image);

// A quiet preview of the input from a memory stream.
void PreviewFromMemory(const Codec& codec, const uint8_t* data, size_t size);

// The whole run of a fuzzer of the PCX, PNM and Targa readers, which share their byte
// streams: the last byte picks the load-time reduction, the input size the stream
// window; then probe, read, round trip and preview.
int RunStreamCodecInput(const Codec& codec, const uint8_t* data, size_t size);

// The same for the readers that open the file by name (PNG, WebP): the last byte picks
// quantize on load and the background colour; then probe, read, round trip and a
// preview of the file.
int RunFileCodecInput(const Codec& codec, const uint8_t* data, size_t size);
} // namespace fuzzsupport
