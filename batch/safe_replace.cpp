// Complete-or-nothing replacement of a file by bytes in memory.
#include "batch/safe_replace.h"

ReplaceResult WriteReplacement(const std::string& path, const void* bytes, size_t size,
                               PendingReplace& pending) {
    int fd = BeginReplacement(path, pending);
    if (fd < 0) return ReplaceResult::CannotCreate;
    if (!FillReplacement(fd, pending, bytes, size)) {
        // The cleanup happens here, so a caller that gets WriteFailed has nothing left to discard;
        // only an Ok result leaves a pending file to commit or discard.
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
    // A failed write is returned unchanged and does not reach the commit, so the rename is tried
    // only for a fully written file.
    return r == ReplaceResult::Ok ? CommitReplacement(pending) : r;
}
