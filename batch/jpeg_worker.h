// JPEG decoding and encoding that may run on worker threads: every call has its own
// library object, error manager and buffers, touches no settings, images, messages or
// busy state, and stops when asked through `stop`. Anything unusual (a library warning,
// an error) only fails the call; the caller then takes the ordinary path.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A picture as rows of blue, green, red bytes, top row first, no padding.
struct BgrPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

struct JpegDecodeChoice {
    bool gray = false;       // decode to grey (stored as equal blue, green, red)
    bool fancyUpsampling = true;
    int dctMethod = 0;       // 0 accurate integer, 1 fast integer, 2 floating point
};

// Full size, never quantized. False on any warning, error, a size the picture memory
// may not take, or a stop.
bool DecodeJpegPicture(const std::string& path, const JpegDecodeChoice& choice, BgrPicture& out,
                       const std::atomic<bool>& stop);

struct JpegEncodeChoice {
    int quality = 75;
    bool gray = false;     // write a grayscale file
    bool optimize = true;  // entropy-coding optimisation
};

// Rows are asked for top to bottom; each answer is width × 3 bytes of blue, green, red
// and stays valid until the next call. `scratch` holds width × 3 bytes for the source's use.
using BgrRowFn = std::function<const uint8_t*(int y, uint8_t* scratch)>;

// The JPEG file in memory. False on an error (its text in `error`) or a stop.
bool EncodeJpegPicture(int width, int height, const BgrRowFn& row, const JpegEncodeChoice& choice,
                       std::vector<uint8_t>& out, std::string& error, const std::atomic<bool>& stop);

// The library's text for a failed write ("Output file write error --- out of disk space?").
const char* JpegWriteErrorText();
// Binary 8-bit portable pixmaps (P6, maxval 255), full size. False for any other
// variant and for a short or odd file: the codec then reads it and says what is wrong.
bool DecodePpmPicture(const std::string& path, BgrPicture& out, const std::atomic<bool>& stop);

// The sources a worker can decode by itself, recognised by their first bytes: an index
// into the table below, or -1 for a file the codecs must read.
struct WorkerDecoder {
    const char* name;
    bool (*recognise)(const uint8_t* head, size_t size);
    bool (*decode)(const std::string& path, const JpegDecodeChoice& jpeg, BgrPicture& out,
                   const std::atomic<bool>& stop);
};
int WorkerDecoderFor(const std::string& path);
const WorkerDecoder& WorkerDecoderAt(int index);
