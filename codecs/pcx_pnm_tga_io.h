// Byte streams, work blocks and run bookkeeping shared by the PCX, PNM and Targa codecs.
//
// The readers pull bytes through InStream, which keeps its own 64 KiB buffer over a stdio
// stream so that the per-byte path is an inline compare-and-load; whole rows bypass the
// buffer. The writers push bytes through OutStream, a plain descriptor with its own
// buffer whose every write, flush and close is checked: a full disk must never pass for
// a finished file.
#pragma once
#include "document/codec_run.h"
#include "document/dib_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace pptio {

// A picture-sized work buffer taken from the global allocator (which refuses sizes above
// the ceiling); freed by Free or by the destructor, whichever comes first.
class WorkBlock {
public:
    WorkBlock() = default;
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;
    ~WorkBlock() { Free(); }
    bool Alloc(uint64_t bytes); // zero-filled; false when the allocator refuses
    void Free();
    uint8_t* Data() const { return data; }

private:
    HGLOBAL handle = nullptr;
    uint8_t* data = nullptr;
};

// Tests and fuzzers shrink the stream buffer to put its boundaries everywhere in small
// files (0 restores the normal 64 KiB).
void SetInStreamWindow(size_t bytes);

class InStream {
public:
    // Reads from `file` from its current position; the stream is not owned.
    void Attach(FILE* file);
    void Detach();
    int Get() { return pos < end ? buffer[pos++] : Refill(); } // -1 at end of file
    void Unget() {
        if (pos > 0) --pos;
    }
    // Up to n bytes; fewer only at end of file or on a read error.
    size_t Read(uint8_t* dst, size_t n);
    // Direct access for tight decoding loops: the buffered bytes not yet taken (refilled
    // when empty; 0 only at end of file), and how many of them the loop used.
    const uint8_t* Window(size_t& available);
    void Consume(size_t n) { pos += n; }
    bool Seek(long long offset, int whence); // drops the buffer
    long long Tell() const;                  // position of the next byte Get returns

private:
    int Refill();
    static constexpr size_t kCapacity = 64 * 1024;
    static constexpr size_t kDirectRead = 4096; // from here on the buffer is bypassed
    FILE* file = nullptr;
    size_t pos = 0, end = 0;
    uint8_t buffer[kCapacity];
};

class OutStream {
public:
    OutStream() = default;
    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;
    ~OutStream() { Abandon(); }
    bool Open(const char* path); // creates or truncates
    bool IsOpen() const { return fd >= 0; }
    void Put(uint8_t b) {
        if (pos == kCapacity) Drain();
        buffer[pos++] = b;
    }
    void Write(const void* bytes, size_t n);
    // Room for n bytes in the buffer, to be filled in place and then committed; null
    // when n exceeds the buffer (the caller writes through Write instead).
    uint8_t* Reserve(size_t n) {
        if (n > kCapacity) return nullptr;
        if (kCapacity - pos < n) Drain();
        return buffer + pos;
    }
    void Commit(size_t n) { pos += n; }
    // A row of n bytes built in place: room in the buffer when it fits, else `spare`
    // (n bytes of the caller's); PutRow then commits or writes it.
    uint8_t* RowSpace(size_t n, uint8_t* spare) {
        uint8_t* room = Reserve(n);
        return room ? room : spare;
    }
    void PutRow(const uint8_t* row, size_t n) {
        if (row == buffer + pos)
            Commit(n);
        else
            Write(row, n);
    }
    // A write error is remembered; the codec checks it once per row and at the end.
    bool Failed() const { return failed; }
    // Sends what is buffered to the file now; false when that or an earlier write
    // failed.
    bool Flush();
    // Writes what is buffered and closes; false when anything failed on the way.
    bool Finish();
    // Closes without writing the rest (error exits).
    void Abandon();

private:
    void Drain();
    bool WriteAll(const uint8_t* p, size_t n);
    static constexpr size_t kCapacity = 256 * 1024;
    int fd = -1;
    size_t pos = 0;
    bool failed = false;
    uint8_t buffer[kCapacity];
};

// What every run of one of these codecs tracks so that each exit path can undo exactly
// what was done: the image lock, the progress display and the file. A codec derives its
// read and write state from ReadRun and WriteRun; one object lives for one call.
struct RunState {
    explicit RunState(CodecRun& r) : run(r), image(&r.Image()) {}
    virtual ~RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    CodecRun& run;
    DIBImage* image;
    bool quiet = false;    // preview: no boxes, no progress, no polling
    bool locked = false;   // we hold one lock on the image
    bool progress = false; // BeginProgress was called
    FILE* file = nullptr;  // input stream
    bool ownsFile = false; // false for a preview stream, which belongs to the caller

    DIBImage& Picture() const { return *image; }
    void StartProgress();
    bool LockImage();
    // Releases the lock, the progress display and (when owned) the file.
    void Release();
    // Progress rule: a progress step on every `period`-th row, a poll on the others when
    // `poll`. False: the user cancelled. Always true in quiet mode.
    bool Tick(long row, long rows, int period, bool poll);

    // The codec's clean-up of a failed or cancelled run: frees its own blocks and ends
    // the run.
    virtual void Cleanup() = 0;
    // The error exits: the message (none in a quiet run), the clean-up, then the unwind
    // to the entry point. The message goes through a 300-character buffer.
    [[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    [[noreturn]] void FailOutOfMemory();
    // A cancel: the clean-up and the unwind, without a message.
    [[noreturn]] void Abort();
};

// A reader's run: the run state and the input stream over the run's file.
struct ReadRun : RunState {
    using RunState::RunState;
    InStream in;

    // With the stream over `f` (closed at the end when owned).
    void Start(FILE* f, bool owns, bool isQuiet);
    // Releases the row buffer, the lock, the progress display, the file and the stream;
    // the run is over. The codec frees its own work blocks first.
    void End();
    // Header, colours, image and pixels; unwinds (after Cleanup) on any failure.
    virtual void Decode() = 0;
    // Releases the run after a complete decode, keeping the picture.
    virtual void Finish() { Cleanup(); }
};

// A writer's run: the run state and the output stream.
struct WriteRun : RunState {
    using RunState::RunState;
    OutStream out;

    // Closes the output without finishing it, releases the run and, when asked, removes
    // the file; the run is over. The codec frees its own work blocks first.
    void End(bool removeFile);
    // The codec's end of the run: its blocks, then End(removeFile).
    virtual void Close(bool removeFile) { End(removeFile); }
    void Cleanup() override { Close(true); }
    // The picture (locked for the run) to the output; unwinds on any failure.
    virtual void Encode() = 0;
};

// A writer whose only block is one row of the file (PNM, Targa).
struct RowWriteRun : WriteRun {
    using WriteRun::WriteRun;
    WorkBlock rowBlock;

    void Close(bool removeFile) override {
        rowBlock.Free();
        End(removeFile);
    }
    [[noreturn]] void WriteError(const char* text) { Fail("%s", text); }
};

// --- The frame of the entry points ----------------------------------------------------

// The error exit to the entry point.
[[noreturn]] void Unwind();

// Read: the file run.Path(), with messages and progress.
bool RunRead(ReadRun& reader);
// ReadPreview: quiet, from the run's stream; 1 when the reader failed but left part of
// a picture (shrunk like a whole one), 2 when it left none.
int RunPreview(ReadRun& reader, int boxWidth, int boxHeight);
// Write: the picture (locked for the run) to run.Path() through Encode, with progress.
bool RunWrite(WriteRun& writer);

// A codec's entry points over its reader and writer classes: one object per call, on
// the heap (the stream buffers are too large for a worker thread's stack).
template <class ReaderClass> bool Read(CodecRun& run) {
    auto reader = std::make_unique<ReaderClass>(run);
    return RunRead(*reader);
}
template <class ReaderClass> int Preview(CodecRun& run, int boxWidth, int boxHeight) {
    auto reader = std::make_unique<ReaderClass>(run);
    return RunPreview(*reader, boxWidth, boxHeight);
}
template <class WriterClass> bool Write(CodecRun& run) {
    auto writer = std::make_unique<WriterClass>(run);
    return RunWrite(*writer);
}

// Pixels of three bytes with the first and third exchanged (blue, green, red <-> red,
// green, blue); src and dst may be the same row.
void SwapRedBlue(const uint8_t* src, uint8_t* dst, size_t pixels);

// The index a writer stores for each pixel value of a palette picture with `colors`
// colours: itself below the colour count, 0 at or above it (as the readers take such
// values), so that no written index points beyond the colour table.
void SafeIndexMap(int colors, uint8_t map[256]);

// A file of the given name is removed (the writers' failure path); errors are ignored.
void RemoveFile(const char* path);

} // namespace pptio
