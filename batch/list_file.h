// List files (plain text, one name per line) and the directory listing of the Multiple
// File Open dialog, without windows.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Writes one name per line ("%s\n") into a temporary file beside `path` and renames it
// over `path` only after every byte reached the disk, so a failed write leaves the old
// list as it was. Messages: "Error creating: %s !" when the file cannot be made, "Error
// writing: %s !" when a write or the close fails.
bool SaveNamesToFile(const std::string& path, const std::vector<std::string>& names);

// What a list box holds, and the most of a list file read at once: a list of names
// can be a file of any size, and neither the names nor the box may take the memory.
constexpr size_t kListBoxCapacity = 32767;
constexpr size_t kListFileByteLimit = size_t(32) << 20;

// Appends the lines of the file to `names`: the line break removed (LF, CR LF or a
// lone CR at the end), a relative name made absolute against the list file's own
// folder, an empty line kept empty. "Error opening: %s !" when the file cannot be read.
// Reading stops after `room` names or kListFileByteLimit bytes, whichever comes first;
// then "Only the first %zu names of %s were loaded: the rest was left out." says so
// (and the call still succeeds).
bool LoadNamesFromFile(const std::string& path, std::vector<std::string>& names,
                       size_t room = kListBoxCapacity);

// One entry of the file list of a folder: its text and whether it is a folder (shown
// as "[name]"); the kind travels with the text, so files whose names begin with "["
// are files like any other.
struct FolderEntry {
    std::string text;
    bool isFolder = false;
};
// The regular files of `folder` that match `pattern` ("*.jpg", "*.*", "*"; '*' and '?'
// as wildcards, letters compared without regard to case), sorted, then its folders as
// "[name]", sorted, with "[..]" first. Names beginning with '.' (other than "..") and
// anything that is neither a regular file nor a folder are left out. False when the
// folder cannot be read.
bool ListFolder(const std::string& folder, const std::string& pattern,
                std::vector<FolderEntry>& entries);

// The case-insensitive wildcard match ListFolder uses; "*.*" also matches names
// without a dot, and patterns joined by ';' match a name any of them matches.
bool MatchesPattern(const std::string& name, const std::string& pattern);
