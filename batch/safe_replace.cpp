// Complete-or-nothing replacement of a file by bytes in memory.
#include "batch/safe_replace.h"

#include "platform/steering.h"

#include <cerrno>
#include <unistd.h>


namespace {
bool WriteAll(int fd, const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
} // namespace

ReplaceResult WriteReplacement(const std::string& path, const void* bytes, size_t size,
                               PendingReplace& pending) {
    int fd = BeginReplacement(path, pending);
    if (fd < 0) return ReplaceResult::CannotCreate;
    bool ok = WriteAll(fd, bytes, size);
    if (ok && steering::ReplacementWriteFails(pending.target)) ok = false;
    if (close(fd) != 0) ok = false;
    if (!ok) {
        DiscardReplacement(pending);
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Ok;
}

ReplaceResult CommitReplacement(PendingReplace& pending) {
    return FinishReplacement(pending) ? ReplaceResult::Ok : ReplaceResult::RenameFailed;
}

void DiscardReplacement(PendingReplace& pending) {
    AbandonReplacement(pending);
}

ReplaceResult ReplaceFileWith(const std::string& path, const void* bytes, size_t size) {
    PendingReplace pending;
    ReplaceResult r = WriteReplacement(path, bytes, size, pending);
    return r == ReplaceResult::Ok ? CommitReplacement(pending) : r;
}
