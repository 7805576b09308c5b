#include "fuzz_support.h"

#include "codecs/codec_table.h"
#include "codecs/pcx_pnm_tga_io.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace fuzzsupport {

namespace {
// This process's scratch folder, in memory where the machine allows it (a disk-backed
// /tmp costs more than the decoding). A plain buffer, so that the exit handler can still
// read it after the statics are gone.
char scratchDir[64];

// Removes the scratch folder and what is in it: a run leaves nothing behind.
void RemoveScratch() {
    if (DIR* d = opendir(scratchDir)) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") unlink((std::string(scratchDir) + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(scratchDir);
}

const char* ScratchDir() {
    if (!scratchDir[0]) {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::snprintf(scratchDir, sizeof scratchDir, "%s/tamso-fuzz-XXXXXX", base);
            if (access(base, W_OK) == 0 && mkdtemp(scratchDir)) break;
            scratchDir[0] = 0;
        }
        if (!scratchDir[0]) std::abort();
        std::atexit(RemoveScratch);
    }
    return scratchDir;
}
} // namespace

void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    steering::SetMessageBoxesHeadless(true);
    SetWindowsDirectoryOverride(ScratchDir());
    // Keep hostile sizes from taking the machine's memory: 256 MiB a block is plenty
    // for what the fuzzers reach, and the ceiling is what the codecs must respect.
    SetAllocationCeiling(uint64_t(256) << 20);
}

std::string ScratchPath(const std::string& tag) {
    return std::string(ScratchDir()) + "/scratch" + tag;
}

const std::string& WriteInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchPath(".in");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

namespace {
// Packs a pixel as red, green, blue from the high byte down, so that true-colour and palette
// images compare equal. Stored bytes 1, 2, 3 (blue first) give 0x030201.
uint32_t PixelAt(DIBImage& image, const uint8_t* row, int x) {
    if (image.IsTrueColor()) return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    const RGBQUAD& c = image.ColorsPtr()[row[x]];
    return c.rgbBlue | c.rgbGreen << 8 | c.rgbRed << 16;
}
} // namespace

bool SamePixels(DIBImage& a, DIBImage& b) {
    int aw, ah, bw, bh;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    // A failed lock counts as a difference, and the first lock is released if the second fails.
    if (aw != bw || ah != bh || !a.Lock()) return false;
    if (!b.Lock()) {
        a.Unlock();
        return false;
    }
    const bool bothTrueColor = a.IsTrueColor() && b.IsTrueColor();
    bool same = true;
    for (int y = 0; y < ah && same; ++y) {
        const uint8_t* p = a.RowPtr(y);
        const uint8_t* q = b.RowPtr(y);
        if (bothTrueColor) {
            // Compares only the three bytes of each pixel, so padding at the end of a row can't
            // cause a mismatch.
            same = std::memcmp(p, q, size_t(aw) * 3) == 0;
            continue;
        }
        for (int x = 0; x < aw && same; ++x)
            same = PixelAt(a, p, x) == PixelAt(b, q, x);
    }
    a.Unlock();
    b.Unlock();
    return same;
}

bool ProbeAndRead(const Codec& codec, DIBImage& image, const std::string& path) {
    image.SetFileName(path);
    codec.probe(image);
    bool read = codec.read(image);
    return read;
}

void CheckRoundTrip(const Codec& codec, DIBImage& image) {
    int w = 0, h = 0;
    if (!image.GetSize(w, h) || uint64_t(w) * uint64_t(h) > (1u << 18)) return;
    const std::string out = ScratchPath(codec.outTag);
    image.SetFileName(out);
    image.SetFileType(codec.writeType);
    bool written = codec.write(image);
    if (!written) __builtin_trap();
    settings.NeedQuantizeRead = settings.UseSysPalette = 0;
    DIBImage again;
    again.SetFileName(out);
    if (!codec.read(again)) __builtin_trap();
    if (codec.keepsDepth && image.IsTrueColor() != again.IsTrueColor()) __builtin_trap();
    if (!SamePixels(image, again)) __builtin_trap();
    std::remove(out.c_str());
}

void PreviewFromMemory(const Codec& codec, const uint8_t* data, size_t size) {
    if (size == 0) return;
    // The cast is needed by the signature only: a stream opened for reading doesn't write to the
    // buffer.
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream) return;
    DIBImage preview;
    codec.readPreview(preview, stream, 64, 48);
    std::fclose(stream);
}

int RunStreamCodecInput(const Codec& codec, const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        Init();
        // Pictures of a few megabytes reach every path; larger headers meet the ceiling
        // instead of zero-filling hundreds of megabytes on every run.
        SetAllocationCeiling(uint64_t(16) << 20);
        ready = true;
    }
    // The last byte also picks the load mode: none, the fixed palette or a built one.
    int mode = size > 0 ? data[size - 1] >> 6 : 0;
    settings.NeedQuantizeRead = mode != 0;
    settings.UseSysPalette = mode == 1;
    settings.NColorsCreatePal = mode == 3 ? 17 : 256;
    settings.UseDithering = size > 0 && (data[size - 1] & 0x20);
    // Small stream buffers for most inputs, so that buffer boundaries fall everywhere.
    pptio::SetInStreamWindow(size % 4 == 0 ? 0 : 1 + size % 67);
    steering::ClearShownMessageBoxes();

    DIBImage image;
    if (ProbeAndRead(codec, image, WriteInput(data, size))) CheckRoundTrip(codec, image);
    PreviewFromMemory(codec, data, size);
    return 0;
}

int RunFileCodecInput(const Codec& codec, const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        Init();
        SetAllocationCeiling(uint64_t(16) << 20);
        ready = true;
    }
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    settings.NeedQuantizeRead = mode & 0x80 ? 1 : 0;
    settings.UseSysPalette = mode & 0x40 ? 1 : 0;
    settings.UseDithering = mode & 0x20 ? 1 : 0;
    settings.NColorsCreatePal = 2 + (mode & 0x1F) * 8;
    settings.CBackR = mode; // transparent pixels composed over changing backgrounds
    steering::ClearShownMessageBoxes();

    DIBImage image;
    const std::string& path = WriteInput(data, size);
    if (ProbeAndRead(codec, image, path)) CheckRoundTrip(codec, image);
    DIBImage preview;
    preview.SetFileName(path);
    codec.readPreview(preview, nullptr, 64, 48);
    // The header describer and the page count of the format's row, on the same input.
    if (const CodecEntry* row = FindCodec(codec.writeType)) {
        DIBImage header;
        header.SetPageToRead(mode & 1);
        CodecRun run(header, CodecMode::Probe, path, path, ProgramReporter());
        HeaderFacts facts;
        if (row->describe) row->describe(run, facts);
        if (row->countPages) row->countPages(run);
        if (header.HasBlock()) std::abort(); // a describer decodes nothing
    }
    steering::ClearShownMessageBoxes();
    return 0;
}

} // namespace fuzzsupport
