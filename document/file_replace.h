// Replacing a file so that only a complete new file ever takes its place: the bytes go
// to a temporary file beside the target (in the same folder, so the rename is atomic),
// which is renamed over the target once it is complete. A symbolic link is followed, so
// it stays a link; an existing target keeps its permission bits (and owner where
// allowed), a new one gets what the umask gives.
//
// The halves may run on different threads: the temporary file made and filled on one,
// the rename on another.
#pragma once
#include <string>
#include <sys/stat.h>

struct FileReplacement {
    std::string target;    // the file that will be replaced (links followed)
    std::string temporary; // "" when nothing is pending
    bool existed = false;
    struct stat old {};
};

// Resolves `path`, checks that an existing target is a writable regular file and creates
// an empty temporary file beside it: its descriptor (the caller writes and closes it),
// or -1 with nothing pending when no replacement of `path` can be made.
int BeginReplacement(const std::string& path, FileReplacement& replacement);
// Gives the complete temporary file the target's permissions and renames it over the
// target; false, with the temporary file removed, when the rename fails.
bool FinishReplacement(FileReplacement& replacement);
// Removes a temporary file that will not be renamed.
void AbandonReplacement(FileReplacement& replacement);

// Whether a replacement of `path` can be made: an existing target must be a writable
// regular file in a writable folder, a new one needs a writable folder.
bool CanReplace(const std::string& path);
