/*
 * Gathers the job's bytes in a buffer and writes them to the replacement's descriptor. A failed
 * write sets a flag that refuses later writes and makes Finish give up the replacement. Begin
 * comes first; destruction without Finish abandons the job.
 */
#include "platform/qt/pdf_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// The PDF engine writes in small pieces; they reach the file in blocks of this size.
constexpr size_t kBlock = 256 * 1024;
} // namespace

PdfOutput::~PdfOutput() {
    Abandon();
}

bool PdfOutput::Begin(const std::string& path) {
    Abandon();
    fd = BeginReplacement(path, replacement);
    if (fd < 0) return false;
    failed = false;
    buffer.clear();
    buffer.reserve(kBlock);
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 PdfOutput::writeData(const char* data, qint64 size) {
    if (failed || fd < 0 || size < 0) return -1;
    const size_t n = size_t(size);
    // With 200 KiB held, a piece of 100 KiB would pass the block, so the held bytes go out first.
    // This also leaves the buffer empty before the assign below.
    if (buffer.size() + n > kBlock && !Flush()) return -1;
    if (n >= kBlock) {
        // A large piece goes straight to the file.
        buffer.assign(data, data + n);
        if (!Flush()) return -1;
    } else {
        buffer.insert(buffer.end(), data, data + n);
    }
    return size;
}

bool PdfOutput::Flush() {
    const char* p = buffer.data();
    size_t left = buffer.size();
    while (left > 0) {
        // A write may take only part of the bytes; the loop goes on after them.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = true;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    buffer.clear();
    return true;
}

bool PdfOutput::Finish() {
    if (fd < 0) return false;
    bool ok = !failed && Flush();
    if (isOpen()) close();
    // Closing can report a late write error, so it counts too.
    if (::close(fd) != 0) ok = false;
    fd = -1;
    if (ok && FinishReplacement(replacement)) return true;
    AbandonReplacement(replacement);
    return false;
}

void PdfOutput::Abandon() {
    if (isOpen()) close();
    if (fd >= 0) ::close(fd);
    fd = -1;
    AbandonReplacement(replacement);
    buffer.clear();
}
