/*
 * Holds the rows of the open and save type lists and converts between list positions, file type
 * codes, extensions and file names. Positions count from 1, so each lookup in a list subtracts
 * one. A typed name becomes a save type through SaveTypeFromName, and FileTypeForSaveType turns
 * that into the code to write; NameForType goes the other way and fits a name to a picked type.
 * The lists are constant, and only RememberDirectory changes anything outside, namely the current
 * directory.
 */
#include "ui/file_types.h"

#include "base/directories.h"
#include "platform/text.h"

namespace {
const std::vector<FileTypeEntry> kOpenTypes = {
    {"JPEG (*.jpg)", "*.jpg;*.jpeg", ".jpg", 0},
    {"Windows (*.bmp,*.dib)", "*.bmp;*.dib", ".bmp", 0},
    {"OS/2 (*.bmp,*.dib)", "*.bmp;*.dib", ".bmp", 0},
    {"GIF 87a/89a (*.gif)", "*.gif", ".gif", 0},
    {"TARGA (*.tga)", "*.tga", ".tga", 0},
    {"PCX (*.pcx)", "*.pcx", ".pcx", 0},
    {"PPM (*.ppm,*.pgm,*.pbm)", "*.ppm;*.pgm;*.pbm", ".ppm", 0},
    {"TIFF (*.tif)", "*.tif;*.tiff", ".tif", 0},
    {"All Files (*.*)", "*.*", "", 0},
    {"PNG (*.png)", "*.png", ".png", 0},
    {"WebP (*.webp)", "*.webp", ".webp", 0},
};
// The last column is the file type code, which differs from the row's position: row 1 has code 5.
// Other code here refers to rows by position, so a row inserted in the middle would shift
// kExtensions and the special cases.
const std::vector<FileTypeEntry> kSaveTypes = {
    {"JPEG (*.jpg)", "*.jpg;*.jpeg", ".jpg", 5},
    {"Windows (*.bmp,*.dib)", "*.bmp;*.dib", ".bmp", 1},
    {"OS/2 (*.bmp,*.dib)", "*.bmp;*.dib", ".bmp", 2},
    {"GIF 87a (*.gif)", "*.gif", ".gif", 3},
    {"GIF 89a (*.gif)", "*.gif", ".gif", 4},
    {"TARGA (*.tga)", "*.tga", ".tga", 6},
    {"PCX (*.pcx)", "*.pcx", ".pcx", 7},
    {"PPM (*.ppm,*.pgm,*.pbm)", "*.ppm;*.pgm;*.pbm", ".pbm", 8},
    {"TIFF uncompressed (*.tif)", "*.tif;*.tiff", ".tif", 9},
    {"TIFF compressed (*.tif)", "*.tif;*.tiff", ".tif", 10},
    {"PNG (*.png)", "*.png", ".png", 12},
    {"WebP (*.webp)", "*.webp", ".webp", 13},
};

// The first matching row wins. ".ppm" and ".pgm" name the portable pixmap family as
// ".pbm" does, and ".jpeg" and ".tiff" are the long spellings: without these rows such
// a name would be written in whatever type the list showed.
struct ExtensionRow {
    const char* extension;
    int saveType;
};
// The numbers are positions in kSaveTypes, not file type codes: ".png" gives 11, and row 11
// carries code 12.
constexpr ExtensionRow kExtensions[] = {
    {".jpg", 1}, {".bmp", 2}, {".dib", 2}, {".gif", 4},  {".tga", 6},  {".pcx", 7},
    {".pbm", 8}, {".tif", 9}, {".ppm", 8}, {".pgm", 8}, {".jpeg", 1}, {".tiff", 9},
    {".png", 11}, {".webp", 12},
};

// The extension of the name part, with its dot; "" when it has none.
std::string ExtensionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so "/a.b/name" has no extension.
    if (dot == std::string::npos || dot < start) return "";
    return path.substr(dot);
}
} // namespace

const std::vector<FileTypeEntry>& OpenTypes() {
    return kOpenTypes;
}
const std::vector<FileTypeEntry>& SaveTypes() {
    return kSaveTypes;
}
int ValidOpenType(int index) {
    return index >= 1 && index <= int(kOpenTypes.size()) ? index : 1;
}
int ValidSaveType(int index) {
    return index >= 1 && index <= int(kSaveTypes.size()) ? index : 1;
}
int FileTypeForSaveType(int saveType) {
    // Checked before the subtraction, which would turn 0 into a huge index.
    if (saveType < 1 || saveType > int(kSaveTypes.size())) return 0;
    return kSaveTypes[size_t(saveType - 1)].fileType;
}

std::string FilterString(const std::vector<FileTypeEntry>& types) {
    std::string out;
    for (const FileTypeEntry& t : types) {
        out += t.description;
        out += '\0';
        out += t.patterns;
        out += '\0';
    }
    // The extra null ends the list. The result contains nulls throughout, so its length must come
    // from size(), not from strlen.
    out += '\0';
    return out;
}

int SaveTypeFromName(const std::string& path, int saveType) {
    std::string ext = text::ToLowerAscii(ExtensionOf(path));
    if (ext.empty()) return saveType;
    for (const ExtensionRow& row : kExtensions) {
        if (ext != row.extension) continue;
        // Some extensions stand for two save types and cannot tell them apart, so a current choice
        // that fits is kept. With ".gif", type 5 stays 5, while type 1 becomes 4.
        if (row.saveType == 4 && saveType == 5) return 5;
        if (row.saveType == 9 && saveType == 10) return 10;
        if (row.saveType == 2 && saveType == 3) return 3;
        return row.saveType;
    }
    return saveType;
}

std::string NameForType(const std::string& name, const std::vector<FileTypeEntry>& types,
                        int index) {
    if (name.empty() || name.find(';') != std::string::npos) return name;
    if (index < 1 || index > int(types.size())) return name;
    if (index == 3) index = 2;
    std::string ext = ExtensionOf(name);
    // Only the last extension is cut off: "a.tar.gif" with type 1 becomes "a.tar.jpg".
    std::string stem = name.substr(0, name.size() - ext.size());
    return stem + types[size_t(index - 1)].extension;
}

std::string RememberDirectory(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // For "/pic.bmp" the part before the slash is empty, so the root is named explicitly.
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    ChangeDirectory(dir);
    return dir;
}
