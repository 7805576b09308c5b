// Open and save dispatch: recognising a file, routing it to its reader or writer, the
// resize-on-load policy, and the save that only replaces a file by a complete one.
#include "codecs/codec_table.h"
#include "document/dib_image.h"
#include "document/screen_box.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"
#include "platform/text.h"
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
// Only a regular file is probed: a FIFO would wait for a writer for ever and a device
// could be read without end.
int RunProbes(DIBImage& image, bool withSize) {
    if (!IsRegularFile(image.IoPath())) return kTypeCannotOpen;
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
// link stays a link. "" for a loop of links (or one too deep to follow), which no
// save may replace.
std::string ResolveTarget(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buffer[PATH_MAX];
        ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return path;
        std::string link(buffer, size_t(n));
        path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    return std::string();
}

// A new, empty file beside the target; "" when none can be made there. Its name is the
// target's with a dot before and a tag after, the target's part cut so that the whole
// stays within the folder's name limit (a target of 250 bytes must still be savable).
std::string CreateTemporaryBeside(const std::string& target, int& fd) {
    const size_t slash = target.rfind('/');
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string dir = DirectoryOf(target);
    const std::string tag = ".tamso-XXXXXX";
    long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0 || nameMax > 4096) nameMax = NAME_MAX;
    const size_t room = size_t(nameMax) - 1 - tag.size();
    std::string pattern = dir + "/." + text::CutToBytes(base, room) + tag;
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
    width = height = 0;
    if (!IsRegularFile(ioPath.c_str())) return kTypeCannotOpen;
    int type = RunProbes(*this, true);
    width = fileWidth;
    height = fileHeight;
    return type;
}

bool DIBImage::Load(const char* name) {
    // The name is used exactly as given; only what is shown may be lower-cased.
    const std::string path = name ? name : "";
    SetFileName(path);
    // Only a regular file is a picture: a FIFO would block the first probe forever, a
    // device never ends, a folder holds no picture.
    if (!IsRegularFile(path.c_str())) {
        ShowWarning("Cannot open:\n\n%s", path.c_str());
        return false;
    }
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
    const bool exists = !target.empty() && stat(target.c_str(), &old) == 0;
    if (target.empty() ||
        (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))) {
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
    const int fd = OpenRegularFileForReading(ioPath.c_str());
    FILE* stream = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (fd >= 0 && !stream) close(fd);
    if (stream) {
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
