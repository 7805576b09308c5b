// Open and save dispatch: recognising a file, routing it to its reader or writer, the
// resize-on-load policy, and the save that only replaces a file by a complete one.
#include "codecs/codec_table.h"
#include "document/dib_image.h"
#include "document/screen_box.h"
#include "platform/busy_host.h"
#include "settings/settings.h"
#include "ui/utilities.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the probes in table order; the first non-zero answer (11 included) ends the search.
// FIFOs, devices and sockets are never opened: a FIFO would wait for a writer for ever
// and a device could be read without end. (Missing names and folders go to the probes,
// which report them.)
bool SpecialFile(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int RunProbes(DIBImage& image, bool withSize) {
    if (SpecialFile(image.IoPath())) return kTypeCannotOpen;
    for (const CodecEntry* c = CodecsBegin(); c != CodecsEnd(); ++c) {
        image.SetFileSize(0, 0);
        int (*probe)(DIBImage&) = withSize && c->probeWithSize ? c->probeWithSize : c->probe;
        int type = probe(image);
        if (type != kTypeUnknown) return type;
    }
    return kTypeUnknown;
}

// Whether the resize-on-load policy asks for a resize of a w x h picture.
bool ResizeWanted(int policy, int w, int h, int boxW, int boxH) {
    switch (policy) {
    case 102:
        return w > boxW || h > boxH;
    case 103:
        return w < boxW || h < boxH;
    case 104:
        return true;
    default:
        return false;
    }
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save really replaces: a symbolic link is followed to what it names, so the
// link stays a link.
std::string ResolveTarget(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buffer[PATH_MAX];
        ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) break;
        std::string link(buffer, size_t(n));
        path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    return path;
}

// A new, empty file beside the target; "" when none can be made there.
std::string CreateTemporaryBeside(const std::string& target, int& fd) {
    std::string base =
        target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    std::string pattern = DirectoryOf(target) + "/." + base + ".tamso-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    return fd < 0 ? std::string() : pattern;
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

int DIBImage::DetectType() {
    return RunProbes(*this, false);
}

int DIBImage::ProbeFile(const char* name, int& width, int& height) {
    SetFileName(name ? name : "");
    int type = RunProbes(*this, true);
    width = fileWidth;
    height = fileHeight;
    return type;
}

bool DIBImage::Load(const char* name) {
    // The name is used exactly as given; only what is shown may be lower-cased.
    const std::string path = name ? name : "";
    SetFileName(path);
    const int type = DetectType();
    if (type == kTypeUnknown) {
        ShowWarning("File type is not supported:\n\n%s", path.c_str());
        return false;
    }
    if (type == kTypeCannotOpen) {
        ShowWarning("Cannot open:\n\n%s", path.c_str());
        return false;
    }
    const CodecEntry* codec = FindCodec(type);
    if (!codec || !codec->read) {
        ShowWarning("File type is not supported:\n\n%s", path.c_str());
        return false;
    }
    fileType = type;
    Clear();
    fromOpaqueGif = false; // a new picture: no GIF transparency remembered
    ioMode = 1;
    LockInterface();
    bool ok = codec->read(*this);
    UnlockInterface();
    ioMode = 0;
    CloseFile();
    if (ok && !hDib) ok = false; // a reader that built nothing has not read anything

    if (ok) {
        int w, h, boxW, boxH;
        GetSize(w, h);
        GetScreenBox(boxW, boxH);
        if (ResizeWanted(settings.ResizeOnLoad, w, h, boxW, boxH)) {
            FitToBox(w, h, boxW, boxH);
            if (!Resize(w, h)) {
                ShowOutOfMemory();
                ok = false;
            }
        }
    }
    RebuildPalette();
    return ok;
}

bool DIBImage::Save(const char* name) {
    const std::string path = name ? name : "";
    SetFileName(path);
    // An unknown type is refused before anything is created.
    const CodecEntry* codec = FindCodec(fileType);
    if (!codec || !codec->write) {
        ShowWarning("File type is not supported:\n\n%s", path.c_str());
        return false;
    }
    // The writer fills a temporary file beside the target; only a complete file replaces
    // the target, so a failed or cancelled save leaves the old file as it was.
    const std::string target = ResolveTarget(path);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if ((exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))) {
        ShowWarning("Cannot create:\n\n%s", path.c_str());
        return false;
    }
    int fd = -1;
    const std::string temporary = CreateTemporaryBeside(target, fd);
    if (temporary.empty()) {
        ShowWarning("Cannot create:\n\n%s", path.c_str());
        return false;
    }
    CloseFile();
    hFile = fd;
    ioPath = temporary;
    ioMode = 2;
    LockInterface();
    bool ok = codec->write(*this);
    UnlockInterface();
    ioMode = 0;
    CloseFile();

    if (ok) {
        // Keep the target's permission bits (and owner where allowed); a new file gets
        // what the umask gives.
        if (exists) {
            chmod(temporary.c_str(), old.st_mode & 07777);
            if (chown(temporary.c_str(), old.st_uid, old.st_gid) != 0) {
                // Not permitted for other owners: the file stays ours.
            }
        } else {
            chmod(temporary.c_str(), NewFileMode());
        }
        if (rename(temporary.c_str(), target.c_str()) != 0) {
            ShowWarning("Cannot create:\n\n%s", path.c_str());
            ok = false;
        }
    }
    if (!ok) unlink(temporary.c_str());
    ioPath = fileName;
    return ok;
}

int DIBImage::LoadFitted(const char* name, int maxWidth, int maxHeight) {
    BeginWait();
    Clear();
    fromOpaqueGif = false;
    SetFileName(name ? name : "");
    int result = 2;
    if (FILE* stream = !SpecialFile(ioPath.c_str()) ? std::fopen(ioPath.c_str(), "rb") : nullptr) {
        // Readers that take the shared stream get it rewound; the others open the file.
        std::vector<const CodecEntry*> order;
        for (const CodecEntry* c = CodecsBegin(); c != CodecsEnd(); ++c)
            if (c->readPreview) order.push_back(c);
        std::stable_sort(order.begin(), order.end(), [](const CodecEntry* a, const CodecEntry* b) {
            return a->previewRank < b->previewRank;
        });
        for (const CodecEntry* c : order) {
            const bool shared = c->previewInput == PreviewInput::SharedStream;
            if (shared) std::rewind(stream);
            result = c->readPreview(*this, shared ? stream : nullptr, maxWidth, maxHeight);
            if (result != 2) break;
        }
        std::fclose(stream);
    }
    if (hDib) RebuildPalette(false);
    EndWait();
    return result;
}

// Cleans up the read or write in progress through its codec, which unwinds it; the
// codecs do the same themselves when a step of the busy host answers "stop".
void DIBImage::AbortIo() {
    const CodecEntry* codec = FindCodec(fileType);
    void (*abort)(DIBImage&) = !codec ? nullptr
                               : ioMode == 1 ? codec->abortRead
                               : ioMode == 2 ? codec->abortWrite
                                             : nullptr;
    if (abort)
        abort(*this);
    else if (ioMode != 0 && !codec)
        ioMode = 0;
}
