// Open and save dispatch: recognising a file, routing it to its reader or writer, the
// resize-on-load policy, and the save that only replaces a file by a complete one.
#include "codecs/bmp_codec.h"
#include "codecs/codec_common.h"
#include "codecs/gif_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/pnm_codec.h"
#include "codecs/targa_codec.h"
#include "codecs/tiff_codec.h"
#include "document/dib_image.h"
#include "document/screen_box.h"

#include "settings/settings.h"
#include "shell/busy.h"
#include "ui/utilities.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ProbeFn = int (*)(DIBImage&);

// Runs the probes in order; the first non-zero answer (11 included) ends the search.
int RunProbes(DIBImage& image, ProbeFn jpegProbe) {
    const ProbeFn probes[] = {jpegProbe,       GifCodec::Probe,  BmpCodec::Probe,  PcxCodec::Probe,
                              PnmCodec::Probe, TiffCodec::Probe, TargaCodec::Probe};
    for (ProbeFn probe : probes) {
        image.SetFileSize(0, 0);
        int type = probe(image);
        if (type != kTypeUnknown) return type;
    }
    return kTypeUnknown;
}

bool ReadByType(DIBImage& image, int type) {
    switch (type) {
    case kTypeWindowsBmp:
    case kTypeOs2Bmp:
        return BmpCodec::Read(image);
    case kTypeGif87:
    case kTypeGif89:
        return GifCodec::Read(image);
    case kTypeJpeg:
        return JpegCodec::Read(image);
    case kTypeTarga:
        return TargaCodec::Read(image);
    case kTypePcx:
        return PcxCodec::Read(image);
    case kTypePnm:
        return PnmCodec::Read(image);
    case kTypeTiff:
    case kTypeTiffCompressed:
        return TiffCodec::Read(image);
    default:
        ShowWarning("File type is not supported:\n\n%s", image.FileName().c_str());
        return false;
    }
}

bool WriteByType(DIBImage& image, int type) {
    switch (type) {
    case kTypeGif87:
    case kTypeGif89:
        return GifCodec::Write(image);
    case kTypeJpeg:
        return JpegCodec::Write(image);
    case kTypeTarga:
        return TargaCodec::Write(image);
    case kTypePcx:
        return PcxCodec::Write(image);
    case kTypePnm:
        return PnmCodec::Write(image);
    case kTypeTiff:
    case kTypeTiffCompressed:
        return TiffCodec::Write(image);
    case kTypeWindowsBmp:
    case kTypeOs2Bmp:
        return BmpCodec::Write(image);
    default:
        return false;
    }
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
    return RunProbes(*this, JpegCodec::Probe);
}

int DIBImage::ProbeFile(const char* name, int& width, int& height) {
    SetFileName(name ? name : "");
    int type = RunProbes(*this, JpegCodec::ProbeWithSize);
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
    fileType = type;
    Clear();
    GifCodec::ForgetPictureOrigin(*this); // a new picture: no GIF transparency remembered
    ioMode = 1;
    LockInterface();
    bool ok = ReadByType(*this, type);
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
    if (fileType < kTypeWindowsBmp || fileType > kTypeTiffCompressed) {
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
    bool ok = WriteByType(*this, fileType);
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
    using PreviewFn = int (*)(DIBImage&, FILE*, int, int);
    BeginWait();
    Clear();
    GifCodec::ForgetPictureOrigin(*this);
    SetFileName(name ? name : "");
    int result = 2;
    FILE* stream = std::fopen(ioPath.c_str(), "rb");
    if (stream) {
        // Entries that read the shared stream, rewound before each further attempt.
        const PreviewFn streamed[] = {JpegCodec::ReadPreview, GifCodec::ReadPreview,
                                      PcxCodec::ReadPreview, PnmCodec::ReadPreview};
        for (PreviewFn fn : streamed) {
            std::rewind(stream);
            result = fn(*this, stream, maxWidth, maxHeight);
            if (result != 2) break;
        }
        std::fclose(stream);
        stream = nullptr;
        if (result == 2) result = TiffCodec::ReadPreview(*this, nullptr, maxWidth, maxHeight);
        if (result == 2) {
            stream = std::fopen(ioPath.c_str(), "rb");
            if (stream) {
                result = TargaCodec::ReadPreview(*this, stream, maxWidth, maxHeight);
                std::fclose(stream);
                stream = nullptr;
                if (result == 2)
                    result = BmpCodec::ReadPreview(*this, nullptr, maxWidth, maxHeight);
            }
        }
    }
    if (hDib) RebuildPalette(false);
    EndWait();
    return result;
}

void DIBImage::AbortIo() {
    if (ioMode == 1) {
        switch (fileType) {
        case kTypeWindowsBmp:
        case kTypeOs2Bmp:
            BmpCodec::AbortRead(*this);
            break;
        case kTypeGif87:
        case kTypeGif89:
            GifCodec::AbortRead(*this);
            break;
        case kTypeJpeg:
            JpegCodec::AbortRead(*this);
            break;
        case kTypeTarga:
            TargaCodec::AbortRead(*this);
            break;
        case kTypePcx:
            PcxCodec::AbortRead(*this);
            break;
        case kTypePnm:
            PnmCodec::AbortRead(*this);
            break;
        case kTypeTiff:
        case kTypeTiffCompressed:
            TiffCodec::AbortRead(*this);
            break;
        default:
            ioMode = 0;
            break;
        }
    } else if (ioMode == 2) {
        switch (fileType) {
        case kTypeWindowsBmp:
        case kTypeOs2Bmp:
            BmpCodec::AbortWrite(*this);
            break;
        case kTypeGif87:
        case kTypeGif89:
            GifCodec::AbortWrite(*this);
            break;
        case kTypeJpeg:
            JpegCodec::AbortWrite(*this);
            break;
        case kTypeTarga:
            TargaCodec::AbortWrite(*this);
            break;
        case kTypePcx:
            PcxCodec::AbortWrite(*this);
            break;
        case kTypePnm:
            PnmCodec::AbortWrite(*this);
            break;
        case kTypeTiff:
        case kTypeTiffCompressed:
            TiffCodec::AbortWrite(*this);
            break;
        default:
            ioMode = 0;
            break;
        }
    }
}
