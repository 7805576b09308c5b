// What every codec shares: the file type codes, the error exit and the entry points.
//
// Each format family is one module with the same entry points, in a namespace named
// after it (BmpCodec, GifCodec, PcxCodec, PnmCodec, TargaCodec, JpegCodec, TiffCodec),
// each taking one run (document/codec_run.h) and keeping its working state in it or in
// its own frame, never in the module:
//   int  Probe(CodecRun&)            type code, 0 not this family, 11 cannot open
//   bool Read(CodecRun&)             false: the run's reporter has had the message
//   int  ReadPreview(CodecRun&, int boxW, int boxH)
//                                    0 read, 1 failed with an image, 2 not this format
//   bool Write(CodecRun&)            false: the run's reporter has had the message
// A reader opens run.Path(); messages name run.Name(). A writer writes to run.Path(),
// which during a save is a temporary file beside the target: the dispatch renames it
// over the target only after a successful write and removes it otherwise. A run stops
// (cleans up and returns false) when a step of its reporter answers "stop" or the run
// is cancelled. The run's Message() then holds the text of the failure, word for word as
// the reporter had it (empty after a cancel).
//
// Each module also offers the same entry points on a DIBImage (one run over
// image.FileName() with the program's reporter) for tests, fuzzers and benches.
#pragma once
#include "document/codec_run.h"

#include <cstdint>
#include <cstdio>
#include <string>

class DIBImage;

// What a read of a file would give, told from its header without decoding the picture.
// The describer starts from the probe's size and fills in what its header holds.
struct HeaderFacts {
    int width = 0, height = 0; // as stored, before any turn upright
    int colors = 0;            // colours of the palette picture a read makes; 0: true colour
    int orientation = 0;       // the EXIF or TIFF Orientation stored, 1 ... 8; 0: none
    int type = 0;              // the type the read records where not the probe's; 0: the probe's
};

enum FileTypeCode {
    kTypeUnknown = 0,
    kTypeWindowsBmp = 1,
    kTypeOs2Bmp = 2,
    kTypeGif87 = 3,
    kTypeGif89 = 4,
    kTypeJpeg = 5,
    kTypeTarga = 6,
    kTypePcx = 7,
    kTypePnm = 8,
    kTypeTiff = 9,
    kTypeTiffCompressed = 10,
    kTypeCannotOpen = 11,
    kTypePng = 12,
    kTypeWebp = 13,
};

// Name as shown to the user ("Windows BMP", "GIF89a", ...); "Unknown" for 0 and others.
const char* FileTypeName(int type);

// The error exit: thrown by a codec's CodecError/AbortRead/AbortWrite after its clean-up,
// caught at the codec's own entry point. It never leaves a codec.
struct CodecAbort {};

// --- Helpers shared by the codecs (codecs/codec_common.cpp) ---
// A probe of an open stream run on the file run.Path(); kTypeCannotOpen when the file
// cannot be opened.
int ProbeFileWith(CodecRun& run, int (*probeStream)(FILE* file, DIBImage& image));

// Whether the file can be opened for reading (the readers that hand the name to a
// library check first, so that a missing file fails without a message).
bool CanOpenForReading(const char* path);

// The size of an open file, -1 when it cannot be told.
long long FileBytes(FILE* file);

// `size` bytes at `offset` of an open file, past any stream buffer (for walks that read a
// few bytes per chunk across a whole file, which buffered reads would fetch by the page).
bool ReadFileAt(int fd, long long offset, void* data, size_t size);

// Little-endian fields of file headers.
inline uint16_t GetLE16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A binary stdio stream owned by one codec call. The destructor closes it without
// checks; Close() reports whether everything written reached the file.
class CodecFile {
  public:
    CodecFile() = default;
    ~CodecFile() { Discard(); }
    CodecFile(const CodecFile&) = delete;
    CodecFile& operator=(const CodecFile&) = delete;

    bool OpenRead(const char* path);
    bool OpenWrite(const char* path); // creates or truncates
    bool IsOpen() const { return file != nullptr; }
    FILE* Stream() const { return file; }
    // Reads up to n bytes, as many as the file holds; returns the count.
    uint64_t Read(void* dst, uint64_t n);
    bool ReadExact(void* dst, uint64_t n) { return Read(dst, n) == n; }
    bool Write(const void* src, uint64_t n);
    bool Seek(uint64_t offset);
    bool Close();   // flush and close; false when a write error happened at any point
    void Discard(); // close, ignoring errors

  private:
    FILE* file = nullptr;
    bool failed = false;
};

// printf-style message to the run's reporter unless quiet (a 300-character buffer, as the
// codecs' error reports use).
void CodecShowWarning(CodecRun& run, bool quiet, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The size check every reader makes before Create and before sizing a work buffer from
// header fields: a side below 1 is an invalid file; a side above 65535 or a pixel block
// beyond the allocation ceiling is "Not enough memory !".
enum class PictureSize { Ok, Invalid, TooLarge };
PictureSize CheckPictureSize(int64_t width, int64_t height, int bitCount);
