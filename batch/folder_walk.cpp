#include "batch/folder_walk.h"

#include "batch/list_file.h"
#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "ui/file_types.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
unsigned char Folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : c;
}
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// The end of the run of digits that starts at `i`.
size_t DigitsEnd(std::string_view s, size_t i) {
    while (i < s.size() && IsDigit((unsigned char)s[i])) ++i;
    return i;
}

// The patterns of the Open dialog's picture types ("*.jpg;*.jpeg;*.bmp;..."), without
// "All Files".
const std::string& PicturePatterns() {
    static const std::string patterns = [] {
        std::string joined;
        for (const FileTypeEntry& t : OpenTypes()) {
            if (!*t.extension) continue;
            if (!joined.empty()) joined += ';';
            joined += t.patterns;
        }
        return joined;
    }();
    return patterns;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The folder part of a path with its last '/' ("" for a bare name).
std::string FolderPrefix(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string FolderOf(const std::string& path) {
    std::string prefix = FolderPrefix(path);
    if (prefix.size() > 1) prefix.pop_back();
    return prefix;
}
std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + '/';
}

} // namespace

int CompareNaturally(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[j];
        if (IsDigit(ca) && IsDigit(cb)) {
            // Numbers by value: without their leading zeros, the longer is the larger, and
            // numbers of one length compare digit by digit.
            size_t ia = i, jb = j;
            while (ia < a.size() && a[ia] == '0') ++ia;
            while (jb < b.size() && b[jb] == '0') ++jb;
            size_t ea = DigitsEnd(a, ia), eb = DigitsEnd(b, jb);
            if (ea - ia != eb - jb) return ea - ia < eb - jb ? -1 : 1;
            int c = std::memcmp(a.data() + ia, b.data() + jb, ea - ia);
            if (c) return Sign(c);
            i = ea;
            j = eb;
            continue;
        }
        if (Folded(ca) != Folded(cb)) return Folded(ca) < Folded(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    bool aLeft = i < a.size(), bLeft = j < b.size();
    return aLeft == bLeft ? 0 : aLeft ? 1 : -1;
}

bool NaturallyBefore(std::string_view a, std::string_view b) {
    int c = CompareNaturally(a, b);
    return c ? c < 0 : a < b;
}

bool HasPictureExtension(const std::string& name) {
    return MatchesPattern(name, PicturePatterns());
}

bool ProbesAsPicture(const std::string& path) {
    // The signatures alone: the header past them is the reader's to judge.
    DIBImage probe;
    probe.EnableUndo(false);
    probe.SetFileName(path);
    int type = probe.DetectType();
    return type != kTypeUnknown && type != kTypeCannotOpen;
}

bool FolderWalk::Unchanged(const std::string& folder) const {
    if (!valid || recent || folder != listed) return false;
    struct stat st {};
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return false;
    return st.st_dev == device && st.st_ino == inode && SameTime(st.st_mtim, modified);
}

bool FolderWalk::Refresh(const std::string& given) {
    // "dir/" is the folder "dir" names.
    std::string folder = given;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (Unchanged(folder)) return true;
    listed = folder;
    names.clear();
    valid = false;
    recent = true;
    const std::string path = folder.empty() ? "." : folder;
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    struct stat before {};
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    if (fstat(dirfd(dir), &before) != 0) {
        closedir(dir);
        return false;
    }
    ++listings;
    const std::string prefix = WithSlash(folder);
    while (dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        // Hidden names stay hidden, as in a file manager; the extension is checked before
        // the file is looked at, so a folder of other files costs no stat.
        if (name[0] == '.' || !HasPictureExtension(name)) continue;
        if (e->d_type != DT_REG) {
            // Links are followed (a link to a picture is a picture); some file systems
            // leave the type unknown.
            struct stat st {};
            if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
            if (stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return NaturallyBefore(a, b);
    });
    device = before.st_dev;
    inode = before.st_ino;
    modified = before.st_mtim;
    // Trusted only when the folder's last change is a clear second older than the
    // listing: the file system's clock runs in coarse ticks.
    recent = before.st_mtim.tv_sec + 1 >= started.tv_sec;
    valid = true;
    return true;
}

std::string FolderWalk::Step(const std::string& path, int direction, const PictureCheck& check) {
    const std::string folder = FolderOf(path);
    if (!Refresh(folder) || names.empty()) return "";
    const std::string name = path.substr(FolderPrefix(path).size());
    auto at = std::lower_bound(names.begin(), names.end(), name,
                               [](const std::string& a, const std::string& b) {
                                   return NaturallyBefore(a, b);
                               });
    const size_t count = names.size();
    const bool listedHere = at != names.end() && *at == name;
    size_t index = size_t(at - names.begin());
    // From an unlisted name, the next picture is the one standing where the name would.
    if (!listedHere && direction > 0) index = (index + count - 1) % count;
    const std::string prefix = FolderPrefix(path);
    for (size_t tried = 0; tried < count; ++tried) {
        index = direction > 0 ? (index + 1) % count : (index + count - 1) % count;
        if (listedHere && names[index] == name) break; // back at the start
        std::string candidate = prefix + names[index];
        if (!check || check(candidate)) return candidate;
    }
    return "";
}

std::string FolderWalk::First(const std::string& folder, const PictureCheck& check) {
    if (!Refresh(folder)) return "";
    const std::string prefix = WithSlash(folder);
    for (const std::string& name : names) {
        std::string candidate = prefix + name;
        if (!check || check(candidate)) return candidate;
    }
    return "";
}
