// Open and save dispatch: recognising a file, routing it to its reader or writer, the
// resize-on-load policy, and the save that only replaces a file by a complete one.
#include "base/box_fit.h"
#include "base/interface_lock.h"
#include "base/message_boxes.h"
#include "codecs/codec_table.h"
#include "document/dib_image.h"
#include "document/file_replace.h"
#include "document/screen_box.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdio>
#include <string>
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
    FileReplacement replacement;
    const int fd = BeginReplacement(path, replacement);
    if (fd < 0) {
        ShowWarning("Cannot create:\n\n%s", path.c_str());
        return false;
    }
    CloseFile();
    hFile = fd;
    ioPath = replacement.temporary;
    ioMode = 2;
    LockInterface();
    bool ok = codec->write(*this);
    UnlockInterface();
    ioMode = 0;
    CloseFile();

    if (ok && !FinishReplacement(replacement)) {
        ShowWarning("Cannot create:\n\n%s", path.c_str());
        ok = false;
    }
    if (!ok) AbandonReplacement(replacement);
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
    if (hDib) RebuildPalette();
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
