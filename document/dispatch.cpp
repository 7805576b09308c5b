// Open and save dispatch: recognising a file, routing it to its reader or writer, the
// resize-on-load policy, and the save that only replaces a file by a complete one.
#include "base/box_fit.h"
#include "base/interface_lock.h"
#include "codecs/codec_table.h"
#include "color/icc_profile.h"
#include "document/codec_run.h"
#include "document/dispatch.h"
#include "document/dib_image.h"
#include "platform/file_replace.h"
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
int RunProbes(CodecRun& run, bool withSize) {
    if (!IsRegularFile(run.Path())) return kTypeCannotOpen;
    for (const CodecEntry* c = CodecsBegin(); c != CodecsEnd(); ++c) {
        run.Image().SetFileSize(0, 0);
        int (*probe)(CodecRun&) = withSize && c->probeWithSize ? c->probeWithSize : c->probe;
        int type = probe(run);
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

// The codec that reads run.Path(), or null after the message.
const CodecEntry* ReaderFor(CodecRun& run, int& type) {
    const char* path = run.Path();
    // Only a regular file is a picture: a FIFO would block the first probe forever, a
    // device never ends, a folder holds no picture.
    if (!IsRegularFile(path)) {
        run.Warn("Cannot open:\n\n%s", path);
        return nullptr;
    }
    type = RunProbes(run, false);
    if (type == kTypeUnknown) {
        run.Warn("File type is not supported:\n\n%s", path);
        return nullptr;
    }
    if (type == kTypeCannotOpen) {
        run.Warn("Cannot open:\n\n%s", path);
        return nullptr;
    }
    const CodecEntry* codec = FindCodec(type);
    if (!codec || !codec->read) {
        run.Warn("File type is not supported:\n\n%s", path);
        return nullptr;
    }
    return codec;
}

// A new picture of the type: no GIF transparency or stored orientation remembered.
void PrepareForRead(DIBImage& image, int type) {
    image.SetFileType(type);
    image.Clear();
    image.SetFromOpaqueGif(false);
    image.SetStoredOrientation(0);
}

// The run works on the picture for one scope: the picture is not shown half read, and
// AbortIo reaches the run.
struct RunOnPicture {
    DIBImage& image;
    RunOnPicture(DIBImage& image, CodecRun& run) : image(image) { image.SetRun(&run); }
    ~RunOnPicture() { image.SetRun(nullptr); }
};

// How many pages or frames the file just read holds, counted by its codec without
// decoding them.
void NotePageCount(CodecRun& run, const CodecEntry& codec) {
    run.Image().SetPageCount(codec.countPages ? codec.countPages(run) : 1);
}

// The colour profile the reader kept is tried with lcms2 once, here: one it cannot use
// is dropped, so that no save carries it on and the view never tries it, and a dropped
// profile is told once (the picture itself reads as it is).
void VetColourProfile(CodecRun& run) {
    DIBImage& image = run.Image();
    if (image.Metadata().iccProfile.empty() && !image.Metadata().iccProfileDropped) return;
    PictureMetadata vetted = image.Metadata();
    if (!vetted.iccProfile.empty() && !IccProfileUsable(vetted.iccProfile)) {
        vetted.iccProfile.clear();
        vetted.iccProfileDropped = true;
    }
    const bool dropped = vetted.iccProfileDropped;
    vetted.iccProfileDropped = false;
    image.SetMetadata(std::move(vetted));
    if (dropped)
        run.Warn("The colour profile of this file is damaged or too large and is ignored:\n\n%s",
                 run.Name().c_str());
}

} // namespace

bool ReadPictureFile(CodecRun& run) {
    int type = kTypeUnknown;
    const CodecEntry* codec = ReaderFor(run, type);
    if (!codec) return false;
    DIBImage& image = run.Image();
    PrepareForRead(image, type);
    bool ok = codec->read(run) && image.HasBlock(); // a reader that built nothing read nothing
    if (ok) VetColourProfile(run);
    if (ok) NotePageCount(run, *codec);
    return ok;
}

bool WritePictureFile(CodecRun& run, int type) {
    const CodecEntry* codec = FindCodec(type);
    if (!codec || !codec->write) {
        run.Warn("File type is not supported:\n\n%s", run.Name().c_str());
        return false;
    }
    return codec->write(run);
}

int DIBImage::DetectType() {
    CodecRun run(*this, CodecMode::Probe, fileName, fileName, ProgramReporter());
    return RunProbes(run, false);
}

int DIBImage::ProbeFile(const char* name, int& width, int& height) {
    SetFileName(name ? name : "");
    width = height = 0;
    if (!IsRegularFile(fileName.c_str())) return kTypeCannotOpen;
    CodecRun run(*this, CodecMode::Probe, fileName, fileName, ProgramReporter());
    int type = RunProbes(run, true);
    width = fileWidth;
    height = fileHeight;
    return type;
}

bool DIBImage::Load(const char* name) {
    return Load(name, ProgramReporter());
}

bool DIBImage::Load(const char* name, CodecReporter& reporter) {
    // The name is used, and shown, exactly as given.
    const std::string path = name ? name : "";
    SetFileName(path);
    CodecRun run(*this, CodecMode::Read, path, path, reporter);
    int type = kTypeUnknown;
    const CodecEntry* codec = ReaderFor(run, type);
    if (!codec) return false;
    PrepareForRead(*this, type);
    bool ok;
    {
        RunOnPicture working(*this, run);
        LockInterface();
        ok = codec->read(run);
        UnlockInterface();
    }
    if (ok && !hDib) ok = false; // a reader that built nothing has not read anything
    if (ok) VetColourProfile(run);

    if (ok) {
        int w, h, boxW, boxH;
        GetSize(w, h);
        GetScreenBox(boxW, boxH);
        if (ResizeWanted(settings.ResizeOnLoad, w, h, boxW, boxH)) {
            FitToBox(w, h, boxW, boxH);
            if (!Resize(w, h)) {
                run.OutOfMemory();
                ok = false;
            }
        }
    }
    if (ok) NotePageCount(run, *codec);
    RebuildPalette();
    return ok;
}

bool DIBImage::Save(const char* name) {
    const std::string path = name ? name : "";
    SetFileName(path);
    CodecRun check(*this, CodecMode::Write, path, path, ProgramReporter());
    // An unknown type is refused before anything is created.
    const CodecEntry* codec = FindCodec(fileType);
    if (!codec || !codec->write) {
        check.Warn("File type is not supported:\n\n%s", path.c_str());
        return false;
    }
    // The writer fills a temporary file beside the target; only a complete file replaces
    // the target, so a failed or cancelled save leaves the old file as it was.
    FileReplacement replacement;
    const int fd = BeginReplacement(path, replacement);
    if (fd < 0) {
        check.Warn("Cannot create:\n\n%s", path.c_str());
        return false;
    }
    close(fd); // the writer opens the temporary file by its name
    CodecRun run(*this, CodecMode::Write, replacement.temporary, path, ProgramReporter());
    bool ok;
    {
        RunOnPicture working(*this, run);
        LockInterface();
        ok = codec->write(run);
        UnlockInterface();
    }
    if (ok && !FinishReplacement(replacement)) {
        run.Warn("Cannot create:\n\n%s", path.c_str());
        ok = false;
    }
    if (!ok) AbandonReplacement(replacement);
    if (ok) pageCount = 1; // the file it names now holds this one picture
    return ok;
}

int DIBImage::LoadFitted(const char* name, int maxWidth, int maxHeight) {
    BeginWait();
    Clear();
    fromOpaqueGif = false;
    storedOrientation = 0;
    SetFileName(name ? name : "");
    int result = 2;
    const int fd = OpenRegularFileForReading(fileName.c_str());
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
            CodecRun run(*this, CodecMode::Preview, fileName, fileName, ProgramReporter());
            run.SetStream(shared ? stream : nullptr);
            result = c->readPreview(run, maxWidth, maxHeight);
            if (result != 2) break;
        }
        std::fclose(stream);
    }
    if (hDib) RebuildPalette();
    EndWait();
    return result;
}

// The codec of the run stops at its next row, cleans up and unwinds in its own frame;
// the codecs do the same themselves when a step of the reporter answers "stop".
void DIBImage::AbortIo() {
    if (run) run->Cancel();
}
