// Shared by the TIFF reader and writer: opening through libtiff with our message
// handlers.
//
// libtiff expects its handlers to return, so they only keep the first error text; the
// codec checks every library result and ends the operation itself, in its own frames.
// Warnings are dropped: libtiff warns about many files it then reads correctly.
#pragma once
#include "document/codec_run.h"
#include "platform/win_types.h"

#include <tiffio.h>

namespace TiffCodec::detail {

struct LibraryMessages {
    char text[256];
    bool have;
};

// TIFFOpen with the handlers above bound to `messages` and libtiff's single allocations
// held to the allocator's ceiling. Null on failure (the reason is in `messages`).
TIFF* OpenTiff(const char* path, const char* mode, LibraryMessages& messages);
// The same on a file of our own (TIFFClientOpen).
struct ClientIo {
    thandle_t handle = nullptr;
    TIFFReadWriteProc read = nullptr, write = nullptr;
    TIFFSeekProc seek = nullptr;
    TIFFCloseProc close = nullptr;
    TIFFSizeProc size = nullptr;
    TIFFMapFileProc map = nullptr;
    TIFFUnmapFileProc unmap = nullptr;
};
TIFF* OpenTiffClient(const char* name, const char* mode, const ClientIo& io,
                     LibraryMessages& messages);
// Closes a handle from OpenTiff (a failing flush still reports to its messages).
void CloseTiff(TIFF*& tif);

} // namespace TiffCodec::detail

#include <cstdint>

namespace TiffCodec::detail {

// Strips or tiles decoded on several threads, each with its own handle on the file.
// `convert` receives decoded rows of rowBytes bytes, a whole tile or one row of a strip,
// and must only write the picture rows y0 ... y0 + rows - 1 at columns x0 ... x0 + cols - 1:
// chunks never overlap, so the threads never write the same bytes. Strips are decoded
// row by row (a thread holds no more than a row of them beside libtiff's compressed
// bytes), or with `place` whole, straight into the memory of their rows in the picture:
// `place` gives where (rows x rowBytes fit there), and `settle` then puts the decoded rows
// in order in that memory, given a scratch row of rowBytes, or clears it (scratch null)
// after a failed decode.
struct ChunkJob {
    const char* path = nullptr;
    bool jpegToRgb = false; // set JPEGCOLORMODE_RGB on every handle
    tdir_t directory = 0;   // the page read
    bool tiled = false;
    uint32_t width = 0, height = 0;
    uint32_t chunkWidth = 0, chunkHeight = 0; // tile size, or width x rows per strip
    uint64_t rowBytes = 0, chunkBytes = 0;    // as libtiff lays out a decoded chunk
    uint32_t chunks = 0;                      // of the first plane
    void (*convert)(void* context, const uint8_t* chunk, uint32_t x0, uint32_t y0, uint32_t cols,
                    uint32_t rows) = nullptr;
    uint8_t* (*place)(void* context, uint32_t y0, uint32_t rows) = nullptr;
    void (*settle)(void* context, uint8_t* at, uint32_t y0, uint32_t rows,
                   uint8_t* scratch) = nullptr;
    void* context = nullptr;
};
enum class ChunkResult { Done, Failed, Cancelled, OutOfMemory };

// Worth it for compressed files of several chunks; returns the number of threads to
// use, 1 meaning "read on this thread".
unsigned ChunkThreads(uint32_t chunks, uint64_t pixels, uint16_t compression);
// On Failed, `failure` holds libtiff's text for the first chunk that failed (or is
// empty). With a run for progress, progress is shown there and a cancel is honoured.
ChunkResult ReadChunks(const ChunkJob& job, unsigned threads, CodecRun* progress,
                       LibraryMessages& failure);

} // namespace TiffCodec::detail

namespace TiffCodec::detail {

// The file a TIFF is written to, through a buffer of its own: libtiff hands over every
// one-row strip in a call of its own, and a system call per row costs more than the
// row. A seek away from the end of what was written sends the buffer out, so that a
// write error shows up inside the libtiff call that caused it.
class TiffOutputFile {
  public:
    TiffOutputFile() = default;
    ~TiffOutputFile();
    TiffOutputFile(const TiffOutputFile&) = delete;
    TiffOutputFile& operator=(const TiffOutputFile&) = delete;

    bool Open(const char* path); // create or truncate
    ClientIo Io();
    // Sends what is buffered and closes; false when any write or the close failed.
    bool Finish();
    int Error() const { return error; }

  private:
    static tmsize_t ReadProc(thandle_t h, void* data, tmsize_t n);
    static tmsize_t WriteProc(thandle_t h, void* data, tmsize_t n);
    static toff_t SeekProc(thandle_t h, toff_t offset, int whence);
    static int CloseProc(thandle_t h);
    static toff_t SizeProc(thandle_t h);
    bool Flush();
    bool WriteAt(uint64_t offset, const uint8_t* data, uint64_t n);

    int fd = -1;
    uint8_t* buffer = nullptr;
    HGLOBAL block = nullptr;
    uint64_t bufferStart = 0, bufferLength = 0;
    uint64_t position = 0, end = 0;
    int error = 0;
};

} // namespace TiffCodec::detail
