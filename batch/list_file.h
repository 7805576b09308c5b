// List files (plain text, one name per line) and the directory listing of the Multiple
// File Open dialog, without windows.
#pragma once
#include <string>
#include <vector>

// Writes one name per line ("%s\n") into a temporary file beside `path` and renames it
// over `path` only after every byte reached the disk, so a failed write leaves the old
// list as it was. Messages: "Error creating: %s !" when the file cannot be made, "Error
// writing: %s !" when a write or the close fails.
bool SaveNamesToFile(const std::string& path, const std::vector<std::string>& names);

// Appends every line of the file to `names`: the line break removed (LF, CR LF or a
// lone CR at the end), a relative name made absolute against the list file's own
// folder, an empty line kept empty. "Error opening: %s !" when the file cannot be read.
bool LoadNamesFromFile(const std::string& path, std::vector<std::string>& names);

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
