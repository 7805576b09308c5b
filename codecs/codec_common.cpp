// Helpers shared by the codecs: display names, the owned stdio stream, quiet-aware
// warnings and the picture-size check.
#include "codecs/codec_common.h"

#include "document/dib_image.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Gives the codecs stdio and POSIX file access, warnings and a size check. CodecFile holds one
// stream and a write-failure flag that outlives the failing call: opening drops any earlier stream
// and clears the flag, Write sets it, and Close folds it into its answer. A writer should
// therefore end with Close, since Discard reports nothing. The free functions keep no state
// between calls.
int ProbeFileWith(CodecRun& run, int (*probeStream)(FILE*, DIBImage&)) {
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return kTypeCannotOpen;
    int type = probeStream(f, run.Image());
    std::fclose(f);
    return type;
}

bool CanOpenForReading(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

long long FileBytes(FILE* file) {
    struct stat st {};
    return file && fstat(fileno(file), &st) == 0 ? (long long)st.st_size : -1;
}

bool ReadFileAt(int fd, long long offset, void* data, size_t size) {
    auto* p = static_cast<uint8_t*>(data);
    // pread may deliver less than asked, so the loop resumes where it stopped: 60 bytes of 100
    // leave 40 to fetch at offset + 60.
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, off_t(offset));
        // End of file counts as failure too, and data may then be partly filled.
        if (n <= 0) return false;
        p += n, offset += n, size -= size_t(n);
    }
    return true;
}

bool CodecFile::OpenRead(const char* path) {
    Discard();
    file = std::fopen(path, "rb");
    failed = false;
    return file != nullptr;
}

bool CodecFile::OpenWrite(const char* path) {
    Discard();
    file = std::fopen(path, "wb");
    failed = false;
    return file != nullptr;
}

uint64_t CodecFile::Read(void* dst, uint64_t n) {
    if (!file) return 0;
    auto* p = static_cast<uint8_t*>(dst);
    uint64_t done = 0;
    // fread takes size_t; large blocks go in slices so that nothing is cut on 32 bits.
    while (done < n) {
        size_t chunk = size_t(std::min<uint64_t>(n - done, uint64_t(1) << 30));
        size_t got = std::fread(p + done, 1, chunk, file);
        done += got;
        if (got < chunk) break;
    }
    return done;
}

bool CodecFile::Write(const void* src, uint64_t n) {
    if (!file || failed) return false;
    const auto* p = static_cast<const uint8_t*>(src);
    uint64_t done = 0;
    while (done < n) {
        size_t chunk = size_t(std::min<uint64_t>(n - done, uint64_t(1) << 30));
        if (std::fwrite(p + done, 1, chunk, file) != chunk) {
            failed = true;
            return false;
        }
        done += chunk;
    }
    return true;
}

bool CodecFile::Seek(uint64_t offset) {
    // off_t is signed, so a larger offset could turn negative in the cast.
    if (!file || offset > uint64_t(INT64_MAX)) return false;
    return fseeko(file, off_t(offset), SEEK_SET) == 0;
}

bool CodecFile::Close() {
    if (!file) return false;
    // Buffered bytes may meet their first write error, such as a full disk, only in this flush.
    bool ok = !failed && std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands first so that an earlier failure cannot short-circuit it and leak the stream.
    ok = (std::fclose(file) == 0) && ok;
    file = nullptr;
    failed = false;
    return ok;
}

void CodecFile::Discard() {
    if (file) std::fclose(file);
    file = nullptr;
    failed = false;
}

void CodecShowWarning(CodecRun& run, bool quiet, const char* format, ...) {
    if (quiet) return;
    char buffer[300];
    va_list a;
    va_start(a, format);
    // Longer text is cut to 299 characters and the terminating null.
    std::vsnprintf(buffer, sizeof buffer, format, a);
    va_end(a);
    run.WarnText(buffer);
}

PictureSize CheckPictureSize(int64_t width, int64_t height, int bitCount) {
    if (width < 1 || height < 1) return PictureSize::Invalid;
    // Both sides are bounded before the narrowing to int below; a width of 2^32 + 1 would
    // otherwise typically become 1.
    if (width > kMaxImageSide || height > kMaxImageSide) return PictureSize::TooLarge;
    return DibBlockBytes(int(width), int(height), bitCount) ? PictureSize::Ok
                                                            : PictureSize::TooLarge;
}
