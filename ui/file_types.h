// The type lists of the open and save dialogs, the save type a typed extension selects,
// the file type code of each save type, and the remembered file directory.
#pragma once
#include <string>
#include <vector>

struct FileTypeEntry {
    const char* description; // the list's text
    const char* patterns;    // "*.bmp;*.dib"
    const char* extension;   // the default extension ("" for all files)
    int fileType;            // the file type code written (save types; 0 for open types)
};

// The open types (OpenType 1 ... 11: the first nine end with "All Files", PNG and WebP
// follow) and the save types (SaveType 1 ... 12: PNG and WebP after the first ten).
const std::vector<FileTypeEntry>& OpenTypes();
const std::vector<FileTypeEntry>& SaveTypes();
// An index out of range becomes 1.
int ValidOpenType(int index);
int ValidSaveType(int index);
// The file type code a save type writes (1 -> 5 JPEG, 2 -> 1 Windows BMP, ...); 0 when
// out of range.
int FileTypeForSaveType(int saveType);

// The filter string of a type list ("description\0patterns\0" pairs, "\0" at the end).
std::string FilterString(const std::vector<FileTypeEntry>& types);

// The save type for a typed name: its extension (any case) looked up in the extension
// table (".jpg", ".bmp", ".dib", ".gif", ".tga", ".pcx", ".pbm", ".tif", then ".ppm",
// ".pgm", ".jpeg", ".tiff", ".png", ".webp"): ".gif" gives GIF 87a (4) but keeps GIF 89a (5), ".tif" and
// ".tiff" keep TIFF compressed (10), ".bmp" and ".dib" keep OS/2 (3); an unknown
// extension keeps the type.
int SaveTypeFromName(const std::string& path, int saveType);

// The name in a dialog's name box after a pick of type `index` of `types`: the
// extension replaced by the type's default (entry 3 of either list uses entry 2's, "All
// Files" removes it); empty names and names with ';' stay as they are.
std::string NameForType(const std::string& name, const std::vector<FileTypeEntry>& types,
                        int index);

// The directory part of `path` (no trailing '/', except for "/") becomes the current
// directory; returns it, or "" when the path has no directory part.
std::string RememberDirectory(const std::string& path);
