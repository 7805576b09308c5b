// Replacing a file so that only a complete new file ever takes its place: the bytes go
// to a temporary file beside the target (in the same folder, so the rename is atomic),
// which is renamed over the target once it is complete. A symbolic link is followed, so
// it stays a link; an existing target keeps its permission bits (and owner where
// allowed), a new one gets what the umask gives.
//
// Where the file system allows it the temporary file has no name until it is complete
// (O_TMPFILE), so a process killed in the middle leaves nothing behind; elsewhere it is
// a new file of a name of its own, made exclusively. The finished file and then its
// folder are flushed to the disk, so a machine that stops after the rename finds the
// new file whole.
//
// The halves may run on different threads: the temporary file made and filled on one,
// the rename on another.
#pragma once
#include <cstddef>
#include <string>
#include <sys/stat.h>

struct FileReplacement {
    std::string target;    // the file that will be replaced (links followed)
    std::string temporary; // the name the writer may open the temporary file by; "" when
                           // nothing is pending
    int fd = -1;           // the replacement's own descriptor of the temporary file
    bool unnamed = false;  // the temporary file has no name of its own yet
    bool existed = false;
    struct stat old {};
};

// Resolves `path`, checks that an existing target is a writable regular file (one marked
// read-only for everybody counts as not writable, also for a privileged process) and creates
// an empty temporary file beside it: a descriptor of it for the caller (who writes and
// closes it; the replacement keeps a descriptor of its own), or -1 with nothing pending
// when no replacement of `path` can be made.
int BeginReplacement(const std::string& path, FileReplacement& replacement);
// Gives the complete temporary file the target's permissions, flushes it to the disk and
// renames it over the target; false, with the temporary file removed, when a step fails.
bool FinishReplacement(FileReplacement& replacement);
// Removes a temporary file that will not be renamed.
void AbandonReplacement(FileReplacement& replacement);

// Writes `size` bytes into the temporary file through the descriptor BeginReplacement
// gave and closes that descriptor; false when a write or the close failed, or when test
// steering makes writes to this target fail as on a full disk (the caller then abandons
// the replacement).
bool FillReplacement(int fd, const FileReplacement& replacement, const void* bytes, size_t size);

// Whether a replacement of `path` can be made: an existing target must be a writable
// regular file in a writable folder, a new one needs a writable folder.
bool CanReplace(const std::string& path);
