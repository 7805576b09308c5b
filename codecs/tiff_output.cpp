// The buffered output file of the TIFF writer.
#include "codecs/tiff_internal.h"

#include "base/global_blocks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace TiffCodec::detail {
namespace {
// Sequential writes from libtiff gather in one block and reach the file as large positioned
// writes. The callbacks handed out by Io share the position, the end and the buffered range of one
// object, so it must outlive the TIFF handle. A write elsewhere or a read flushes that range
// first. A write error sticks and makes later writes and reads fail. Open comes first, and Finish
// only after the TIFF handle is closed, because closing it can still write.
constexpr uint64_t kBufferBytes = uint64_t(1) << 20;
}

// Without Finish, buffered bytes are dropped here, not written.
TiffOutputFile::~TiffOutputFile() {
    if (fd >= 0) ::close(fd);
    FreeLockedBlock(block);
}

bool TiffOutputFile::Open(const char* path) {
    // Allocated before the file is touched, so running out of memory here leaves an existing file
    // untruncated.
    buffer = static_cast<uint8_t*>(AllocLockedBlock(kBufferBytes, block));
    if (!buffer) {
        error = ENOMEM;
        return false;
    }
    fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) error = errno;
    return fd >= 0;
}

ClientIo TiffOutputFile::Io() {
    ClientIo io;
    io.handle = this;
    io.read = ReadProc;
    io.write = WriteProc;
    io.seek = SeekProc;
    io.close = CloseProc;
    io.size = SizeProc;
    io.map = [](thandle_t, void**, toff_t*) { return 0; };
    io.unmap = [](thandle_t, void*, toff_t) {};
    return io;
}

bool TiffOutputFile::WriteAt(uint64_t offset, const uint8_t* data, uint64_t n) {
    while (n > 0) {
        ssize_t done = ::pwrite(fd, data, size_t(n), off_t(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // A write of zero bytes sets no errno; counting it as a full disk also keeps the loop
            // from spinning.
            error = done < 0 ? errno : ENOSPC;
            return false;
        }
        data += done;
        offset += uint64_t(done);
        n -= uint64_t(done);
    }
    return true;
}

bool TiffOutputFile::Flush() {
    if (error) return false;
    bool ok = bufferLength == 0 || WriteAt(bufferStart, buffer, bufferLength);
    bufferLength = 0;
    return ok;
}

tmsize_t TiffOutputFile::WriteProc(thandle_t h, void* data, tmsize_t n) {
    auto* f = static_cast<TiffOutputFile*>(h);
    if (f->error || n < 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint64_t count = uint64_t(n);
    const bool appends = f->bufferLength > 0 && f->position == f->bufferStart + f->bufferLength;
    // With 1,048,000 bytes buffered, an appended 1,000 would pass 1,048,576, so the old bytes go
    // out and the new ones start a fresh range at the current position.
    if (!(appends && f->bufferLength + count <= kBufferBytes)) {
        if (!f->Flush()) return 0;
        f->bufferStart = f->position;
    }
    // The buffer is always empty here, since such a count can't fit and forced the flush above.
    if (count > kBufferBytes) {
        if (!f->WriteAt(f->position, bytes, count)) return 0;
        f->bufferStart = f->position + count;
    } else {
        std::memcpy(f->buffer + f->bufferLength, bytes, size_t(count));
        f->bufferLength += count;
    }
    f->position += count;
    if (f->position > f->end) f->end = f->position;
    return n;
}

tmsize_t TiffOutputFile::ReadProc(thandle_t h, void* data, tmsize_t n) {
    auto* f = static_cast<TiffOutputFile*>(h);
    if (!f->Flush() || n < 0) return -1;
    ssize_t got = ::pread(f->fd, data, size_t(n), off_t(f->position));
    if (got > 0) f->position += uint64_t(got);
    return got;
}

toff_t TiffOutputFile::SeekProc(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<TiffOutputFile*>(h);
    uint64_t target;
    switch (whence) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        // Offsets are unsigned, so a negative one arrives wrapped and the addition wraps back to
        // the right place.
        target = f->position + offset;
        break;
    case SEEK_END:
        target = f->end + offset;
        break;
    default:
        return toff_t(-1);
    }
    // Leaving the end of the buffered data: write it out now, inside this libtiff call.
    if (f->bufferLength > 0 && target != f->bufferStart + f->bufferLength && !f->Flush())
        return toff_t(-1);
    f->position = target;
    return target;
}

int TiffOutputFile::CloseProc(thandle_t) {
    return 0;
} // Finish closes

toff_t TiffOutputFile::SizeProc(thandle_t h) {
    // Counts bytes still in the buffer, so no flush is needed.
    return static_cast<TiffOutputFile*>(h)->end;
}

bool TiffOutputFile::Finish() {
    bool ok = Flush();
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    // Keeps the destructor from closing the descriptor again.
    fd = -1;
    return ok && !error;
}

} // namespace TiffCodec::detail
