// Writing a file from bytes in memory so that only a complete new file ever replaces the
// old one (the replacement itself: platform/file_replace.h).
//
// The two halves may run on different threads: the write on a worker, the commit (the
// rename, which decides which file wins when two sources write one target) on the
// thread that keeps the list order.
#pragma once
#include "platform/file_replace.h"

#include <cstddef>
#include <string>

enum class ReplaceResult {
    Ok,
    CannotCreate, // the target is not a writable regular file, or no file can be made beside it
    WriteFailed,  // a write or the close failed (full disk, I/O error)
    RenameFailed,
};

using PendingReplace = FileReplacement;

// Creates the temporary file and writes the bytes into it.
ReplaceResult WriteReplacement(const std::string& path, const void* bytes, size_t size,
                               PendingReplace& pending);
// Renames the temporary file over the target; removes it when that fails.
ReplaceResult CommitReplacement(PendingReplace& pending);
// Removes a temporary file that will not be committed.
void DiscardReplacement(PendingReplace& pending);

// Both halves at once.
ReplaceResult ReplaceFileWith(const std::string& path, const void* bytes, size_t size);
