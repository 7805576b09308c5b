/*
 * Holds the document's paths, shown name and modified flag in file-level variables. documentPath
 * and displayName change together in SetDocumentPath, which leaves reopenPath and fileDirectory
 * for callers to set. Setting the modified flag, on or off, also drops the view's prepared copies.
 * The path helpers work on the text alone, splitting at the last '/'; only AbsolutePath may ask
 * for the current directory.
 */
#include "shell/document_state.h"
#include "shell/view.h"

#include "base/directories.h"
#include "platform/text.h"
#include "shell/view.h"

namespace {
std::string documentPath = kUntitled;
// A document without a file is shown as "untitled"; a file by its name as on disk.
const char* const kUntitledShown = "untitled";
std::string displayName = kUntitledShown;
std::string reopenPath;
bool modified = false;
std::string fileDirectory;
} // namespace

const std::string& DocumentPath() {
    return documentPath;
}
void SetDocumentPath(const std::string& path) {
    // Stored first, because DocumentUntitled reads it on the next line; "/pics/Cat.gif" then shows
    // as "Cat.gif".
    documentPath = path;
    displayName = DocumentUntitled() ? kUntitledShown : ShownFileName(path);
}
void SetDocumentUntitled() {
    SetDocumentPath(kUntitled);
}
bool DocumentUntitled() {
    return text::EqualsNoCase(documentPath, kUntitled);
}
const std::string& DisplayName() {
    return displayName;
}

const std::string& ReopenPath() {
    return reopenPath;
}
void SetReopenPath(const std::string& path) {
    reopenPath = path;
}

bool DocumentModified() {
    return modified;
}
void SetDocumentModified(bool m) {
    modified = m;
    // Every change of the picture marks the document (a load unmarks it): what the view
    // shows is made afresh, its colour-managed copy and its scaled copies.
    DropViewSource();
    ForgetScreenCopies();
}

const std::string& FileDirectory() {
    return fileDirectory;
}
void SetFileDirectory(const std::string& dir) {
    fileDirectory = dir;
}
void SetFileDirectoryFrom(const std::string& path) {
    std::string dir = DirectoryOf(path);
    // A bare name has no directory part and leaves the old directory in place.
    if (!dir.empty()) fileDirectory = dir;
}

// Types 3 and 4 share filter 4, and 9 and 10 share filter 8; a code not listed, such as 5, gets
// filter 1.
int OpenFilterIndexForType(int fileType) {
    switch (fileType) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
    case 4:
        return 4;
    case 6:
        return 5;
    case 7:
        return 6;
    case 8:
        return 7;
    case 9:
    case 10:
        return 8;
    case 12:
        return 10;
    case 13:
        return 11;
    default:
        return 1;
    }
}

std::string ShownFileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    // For "/a.gif" the substr below would give "", which callers take as no directory.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path, const std::string& base) {
    if (path.empty() || path[0] == '/') return path;
    std::string dir = base;
    // When the current directory cannot be read, the path comes back still relative.
    if (dir.empty() && !CurrentDirectory(dir)) return path;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::string rest = path;
    // With base "/pics", "././a.gif" becomes "/pics/a.gif", while "../a.gif" becomes
    // "/pics/../a.gif".
    while (rest.size() >= 2 && rest[0] == '.' && rest[1] == '/')
        rest.erase(0, 2);
    return dir + rest;
}

void ResetDocumentState() {
    // This resets the shown name along with the path.
    SetDocumentUntitled();
    reopenPath.clear();
    modified = false;
    fileDirectory.clear();
}
