#include "codecs/pcx_pnm_tga_io.h"

#include "base/global_blocks.h"
#include "codecs/codec_common.h"
#include "platform/kernel.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace pptio {

bool WorkBlock::Alloc(uint64_t bytes) {
    Free();
    data = static_cast<uint8_t*>(AllocLockedBlock(bytes ? bytes : 1, handle));
    return data != nullptr;
}

void WorkBlock::Free() {
    FreeLockedBlock(handle);
    data = nullptr;
}

// --- InStream --------------------------------------------------------------------------

namespace {
// A test setting, not the state of a run: every stream of every run reads it.
std::atomic<size_t> window{0}; // bytes per refill; 0 = the whole buffer

size_t RefillBytes(size_t capacity) {
    const size_t w = window.load(std::memory_order_relaxed);
    return w && w < capacity ? w : capacity;
}
} // namespace

void SetInStreamWindow(size_t bytes) {
    window.store(bytes, std::memory_order_relaxed);
}

void InStream::Attach(FILE* f) {
    file = f;
    pos = end = 0;
}

void InStream::Detach() {
    file = nullptr;
    pos = end = 0;
}

int InStream::Refill() {
    if (!file) return -1;
    pos = 0;
    end = std::fread(buffer, 1, RefillBytes(kCapacity), file);
    if (end == 0) return -1;
    return buffer[pos++];
}

// Lends the unread bytes without consuming them, and refills only once the buffer is empty. A
// single leftover byte therefore comes back as a window of one, so a caller decoding pairs must
// handle a split. Zero available means end of file, a read error or no file.
const uint8_t* InStream::Window(size_t& available) {
    if (pos == end && file) {
        pos = 0;
        end = std::fread(buffer, 1, RefillBytes(kCapacity), file);
    }
    available = end - pos;
    return buffer + pos;
}

size_t InStream::Read(uint8_t* dst, size_t n) {
    size_t done = 0;
    size_t have = end - pos;
    if (have) {
        size_t k = have < n ? have : n;
        std::memcpy(dst, buffer + pos, k);
        pos += k;
        done = k;
    }
    if (done == n || !file) return done;
    if (n - done >= kDirectRead && !window) {
        // Rows and other large requests go straight into the caller's memory.
        done += std::fread(dst + done, 1, n - done, file);
        return done;
    }
    // The buffer is empty here, so each refill may overwrite it. The last one can leave unread
    // bytes behind pos for the next call; a short count is returned only when fread delivers
    // nothing more.
    while (done < n) {
        pos = 0;
        end = std::fread(buffer, 1, RefillBytes(kCapacity), file);
        if (end == 0) break;
        size_t k = end < n - done ? end : n - done;
        std::memcpy(dst + done, buffer, k);
        pos = k;
        done += k;
    }
    return done;
}

bool InStream::Seek(long long offset, int whence) {
    if (!file) return false;
    // The file position runs ahead of the reader by the unread bytes. With 4096 bytes buffered and
    // 100 consumed, a seek of +10 becomes 10 - 3996 = -3986, landing at 110.
    if (whence == SEEK_CUR) offset -= (long long)(end - pos);
    pos = end = 0;
    return fseeko(file, off_t(offset), whence) == 0;
}

long long InStream::Tell() const {
    if (!file) return -1;
    long long at = ftello(file);
    return at < 0 ? at : at - (long long)(end - pos);
}

// --- OutStream -------------------------------------------------------------------------

bool OutStream::Open(const char* path) {
    Abandon();
    fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pos = 0;
    failed = false;
    return fd >= 0;
}

// A write may accept only part of the bytes, so this continues from where it stopped and retries
// after a signal. A result of zero counts as failure, which keeps the loop from spinning.
bool OutStream::WriteAll(const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Failure is sticky: later data is dropped, not written after a gap. The position is reset even
// then, so Write finds an empty buffer and cannot run past its end.
void OutStream::Drain() {
    if (fd >= 0 && !failed && pos > 0 && !WriteAll(buffer, pos)) failed = true;
    if (fd < 0) failed = true;
    pos = 0;
}

void OutStream::Write(const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (pos + n <= kCapacity) {
        std::memcpy(buffer + pos, p, n);
        pos += n;
        return;
    }
    // Draining first keeps the bytes in order, since a block of at least the buffer's capacity
    // then goes directly to the file.
    Drain();
    if (n >= kCapacity) {
        if (fd >= 0 && !failed && !WriteAll(p, n)) failed = true;
        return;
    }
    std::memcpy(buffer, p, n);
    pos = n;
}

bool OutStream::Flush() {
    Drain();
    return !failed;
}

bool OutStream::Finish() {
    Drain();
    bool ok = !failed && fd >= 0;
    // Some errors surface only at close, so its result counts too. Clearing the descriptor makes
    // the later Abandon in WriteRun::End skip a second close.
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    fd = -1;
    failed = !ok;
    return ok;
}

void OutStream::Abandon() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    pos = 0;
}

// --- RunState --------------------------------------------------------------------------

void RunState::StartProgress() {
    if (quiet || progress) return;
    run.BeginProgress();
    progress = true;
}

bool RunState::LockImage() {
    if (locked) return true;
    locked = image->Lock();
    return locked;
}

void RunState::Release() {
    if (locked) image->Unlock();
    locked = false;
    if (progress) run.EndProgress();
    progress = false;
    if (file && ownsFile) std::fclose(file);
    file = nullptr;
    ownsFile = false;
}

bool RunState::Tick(long row, long rows, int period, bool poll) {
    if (quiet) return true;
    if (period <= 1 || row % period == 0) return run.Step(row, rows);
    return poll ? run.Poll() : true;
}

void RunState::Fail(const char* format, ...) {
    char text[300];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!quiet) run.WarnText(text);
    Cleanup();
    Unwind();
}

void RunState::FailOutOfMemory() {
    if (!quiet) run.OutOfMemory();
    Cleanup();
    Unwind();
}

void RunState::Abort() {
    Cleanup();
    Unwind();
}

void ReadRun::Start(FILE* f, bool owns, bool isQuiet) {
    quiet = isQuiet;
    file = f;
    ownsFile = owns;
    in.Attach(f);
}

void ReadRun::End() {
    run.FreeRowBuffer();
    Release();
    in.Detach();
}

void WriteRun::End(bool removeFile) {
    out.Abandon();
    Release();
    if (removeFile) RemoveFile(run.Path());
}

// --- Entry frames ----------------------------------------------------------------------

void Unwind() {
    throw CodecAbort{};
}

bool RunRead(ReadRun& reader) {
    FILE* f = std::fopen(reader.run.Path(), "rb");
    if (!f) return false;
    reader.Start(f, true, false);
    try {
        reader.Decode();
        reader.Finish();
        return true;
    } catch (const CodecAbort&) {
        return false;
    }
}

int RunPreview(ReadRun& reader, int boxWidth, int boxHeight) {
    FILE* stream = reader.run.Stream();
    if (!stream) return 2;
    DIBImage& image = reader.Picture();
    reader.Start(stream, false, true);
    try {
        reader.Decode();
        reader.Finish();
    } catch (const CodecAbort&) {
        if (!image.HasBlock()) return 2;
        image.ShrinkToFit(boxWidth, boxHeight);
        return 1;
    }
    image.ShrinkToFit(boxWidth, boxHeight);
    return 0;
}

bool RunWrite(WriteRun& writer) {
    CodecRun& run = writer.run;
    if (!writer.Picture().HasBlock() || !writer.LockImage()) {
        run.OutOfMemory();
        return false;
    }
    if (!writer.out.Open(run.Path())) {
        run.Warn("Cannot create:\n\n%s", run.Name().c_str());
        writer.Close(false);
        return false;
    }
    try {
        writer.StartProgress();
        writer.Encode();
        writer.Close(false);
        return true;
    } catch (const CodecAbort&) {
        return false;
    }
}

namespace {

void SwapRedBlueScalar(const uint8_t* src, uint8_t* dst, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, src += 3, dst += 3) {
        // All three bytes are loaded before any is stored, so src and dst may be the same row.
        uint8_t r = src[0], g = src[1], b = src[2];
        dst[0] = b;
        dst[1] = g;
        dst[2] = r;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Five pixels per shuffle. The sixteenth byte is carried over unchanged, which keeps an
// in-place conversion correct; the loop stops while sixteen bytes still remain.
__attribute__((target("ssse3"))) void SwapRedBlueSsse3(const uint8_t* src, uint8_t* dst,
                                                       size_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    size_t i = 0;
    // Each load touches 16 bytes but advances 15, hence six pixels (18 bytes) must remain. Seven
    // pixels take one shuffle for five and leave two to the scalar loop.
    for (; i + 6 <= pixels; i += 5) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), _mm_shuffle_epi8(v, order));
    }
    SwapRedBlueScalar(src + 3 * i, dst + 3 * i, pixels - i);
}
#endif

} // namespace

void SwapRedBlue(const uint8_t* src, uint8_t* dst, size_t pixels) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        SwapRedBlueSsse3(src, dst, pixels);
        return;
    }
#endif
    SwapRedBlueScalar(src, dst, pixels);
}

void SafeIndexMap(int colors, uint8_t map[256]) {
    // With 200 colours, index 199 stays 199 and 200 to 255 become 0.
    for (int i = 0; i < 256; ++i)
        map[i] = uint8_t(i < colors ? i : 0);
}

void RemoveFile(const char* path) {
    if (path && *path) ::unlink(path);
}

} // namespace pptio
