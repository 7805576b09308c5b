// BMP and DIB files: Windows (40-byte header, also the 52-, 56-, 108- and 124-byte
// headers that begin with it) and OS/2 (12-byte core header), 1, 4, 8 and 24 bits
// uncompressed, and 16 and 32 bits read as true colour (uncompressed, or with the
// BI_BITFIELDS / BI_ALPHABITFIELDS masks; alpha is dropped). Run-length compressed
// files are refused. Every failure is a return value: the file is closed, what was
// allocated is freed.
#include "codecs/bmp_codec.h"

#include "base/dib_layout.h"
#include "codecs/bmp_bitfields.h"
#include "color/quantizer.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace BmpCodec {
namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV2HeaderSize = 52; // the 40-byte header and three masks
constexpr uint32_t kV3HeaderSize = 56; // ... and the alpha mask
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

// The file of one read or write, and whether the run was cancelled.
struct Session {
    CodecFile file;
    bool aborted = false;
};

// What the headers say, already checked.
struct BmpHeader {
    uint32_t headerSize = 0;
    uint32_t pixelOffset = 0;
    int width = 0;
    int rows = 0; // |height|
    bool topDown = false;
    int bits = 0;
    int colors = 0; // colour-table entries to read (0 for 24 bits and more)
    bool os2 = false;
    detail::BitfieldMasks masks = detail::BitfieldMasks::Defaults(16); // 16 and 32 bits
};

enum class HeaderStatus { Ok, Short, NotBitmap, NotWindowsOrOs2, Compressed, BadDepth, TooLarge };

bool IsInfoHeaderSize(uint32_t size) {
    return size == kInfoHeaderSize || size == kV2HeaderSize || size == kV3HeaderSize ||
           size == kV4HeaderSize || size == kV5HeaderSize;
}

// The masks of a 16- or 32-bit file, right after the 40-byte header: inside the newer
// headers, or in the three (four with alpha) double words that follow a 40-byte one.
bool ReadMasks(CodecFile& file, BmpHeader& h, uint32_t compression) {
    if (compression == kBiRgb) {
        h.masks = detail::BitfieldMasks::Defaults(h.bits);
        return true;
    }
    uint8_t m[12];
    if (!file.ReadExact(m, sizeof m)) return false;
    h.masks = detail::BitfieldMasks(GetLE32(m), GetLE32(m + 4), GetLE32(m + 8));
    return true;
}

// Reads the file header and the info header, sizing nothing from a field before it was
// checked. The size field is read first so that a small OS/2 file is not "short".
HeaderStatus ReadHeaders(CodecFile& file, BmpHeader& h) {
    uint8_t fh[kFileHeaderSize];
    if (!file.ReadExact(fh, sizeof fh)) return HeaderStatus::Short;
    if (fh[0] != 'B' || fh[1] != 'M') return HeaderStatus::NotBitmap;
    h.pixelOffset = GetLE32(fh + 10);

    uint8_t ih[kInfoHeaderSize];
    if (!file.ReadExact(ih, 4)) return HeaderStatus::Short;
    h.headerSize = GetLE32(ih);
    int64_t width, height;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    if (h.headerSize == kCoreHeaderSize) {
        if (!file.ReadExact(ih + 4, kCoreHeaderSize - 4)) return HeaderStatus::Short;
        h.os2 = true;
        width = GetLE16(ih + 4);
        height = GetLE16(ih + 6);
        h.bits = GetLE16(ih + 10);
    } else if (IsInfoHeaderSize(h.headerSize)) {
        // The newer headers begin with the 40-byte one; their extra fields (masks, colour
        // space) mean nothing for uncompressed files.
        if (!file.ReadExact(ih + 4, kInfoHeaderSize - 4)) return HeaderStatus::Short;
        width = int32_t(GetLE32(ih + 4));
        height = int32_t(GetLE32(ih + 8));
        h.bits = GetLE16(ih + 14);
        compression = GetLE32(ih + 16);
        clrUsed = GetLE32(ih + 32);
    } else {
        return HeaderStatus::NotWindowsOrOs2;
    }
    const bool deep = h.bits == 16 || h.bits == 32;
    const bool masked = compression == kBiBitfields || compression == kBiAlphaBitfields;
    if (compression != kBiRgb && !(masked && deep && !h.os2)) return HeaderStatus::Compressed;
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && !deep)
        return HeaderStatus::BadDepth;
    // Pixels that would start inside the headers (an offset of 0 included) are header
    // bytes: the file is damaged.
    if (h.pixelOffset < kFileHeaderSize + h.headerSize) return HeaderStatus::Short;

    // Top-down files store their rows top first; -2^31 has no magnitude.
    h.topDown = height < 0;
    if (height == INT32_MIN) return HeaderStatus::NotWindowsOrOs2;
    height = height < 0 ? -height : height;
    switch (CheckPictureSize(width, height, h.bits >= 16 ? 24 : 8)) {
    case PictureSize::Invalid:
        return HeaderStatus::NotWindowsOrOs2;
    case PictureSize::TooLarge:
        return HeaderStatus::TooLarge;
    case PictureSize::Ok:
        break;
    }
    h.width = int(width);
    h.rows = int(height);
    if (h.bits <= 8) {
        // More entries than the depth can address would overflow the colour slot.
        int full = 1 << h.bits;
        h.colors = (clrUsed == 0 || clrUsed > uint32_t(full)) ? full : int(clrUsed);
    }
    if (deep && !ReadMasks(file, h, compression)) return HeaderStatus::Short;
    return HeaderStatus::Ok;
}

// Storage row (bottom-up, as in memory) of the n-th row of the file.
uint8_t* StorageRow(DIBImage& image, const BmpHeader& h, int fileRow) {
    int storageRow = h.topDown ? h.rows - 1 - fileRow : fileRow;
    return image.BitsPtr() + uint64_t(storageRow) * image.RowBytes();
}

// A top-down block read in one piece is put into bottom-up order in place.
void ReverseRows(uint8_t* bits, uint64_t stride, int rows) {
    for (int i = 0, j = rows - 1; i < j; ++i, --j) {
        uint8_t* a = bits + uint64_t(i) * stride;
        uint8_t* b = bits + uint64_t(j) * stride;
        std::swap_ranges(a, a + stride, b);
    }
}

class Reader {
  public:
    Reader(CodecRun& run, bool quiet) : run(run), image(run.Image()), quiet(quiet) {}

    // Read's results: false with the message shown (unless quiet).
    bool Run(bool& headerFailed);

  private:
    void ShortFile() { CodecShowWarning(run, quiet, "Short file: %s", name().c_str()); }
    void OutOfMemory() {
        if (!quiet) run.OutOfMemory();
    }
    std::string name() const { return run.Name(); }
    // Progress before a row; false when the user cancelled (the image is then gone).
    bool Step(long done, long total) {
        if (quiet) return true;
        if (run.Step(done, total)) return true;
        Cancel();
        return false;
    }
    // A cancelled read leaves no picture and no file open.
    void Cancel() {
        run.FreeRowBuffer();
        image.Clear();
        session.file.Discard();
        session.aborted = true;
    }
    bool ReadPaletteRows();
    bool CreateTrueColor(); // false: out of memory, shown
    bool ReadTrueColorBlock();
    bool ReadMaskedRows();
    // One file row of 16 or 32 bits into blue, green, red at bgr; false: short file.
    bool ReadMaskedRow(uint8_t* bgr);
    bool QuantizeWhileReading();
    bool RemapToSystemPalette(bool afterRowLoop);
    void FailPixels() {
        run.FreeRowBuffer();
        image.Clear();
    }

    CodecRun& run;
    DIBImage& image;
    bool quiet;
    Session session;
    BmpHeader h;
    RGBQUAD table[256] = {};
    std::vector<uint8_t> fileRow; // a 16- or 32-bit row as stored
};

bool Reader::Run(bool& headerFailed) {
    headerFailed = true;
    if (!session.file.OpenRead(run.Path())) return false;
    image.SetFileType(kTypeWindowsBmp);
    switch (ReadHeaders(session.file, h)) {
    case HeaderStatus::Ok:
        break;
    case HeaderStatus::Short:
        ShortFile();
        return false;
    case HeaderStatus::NotBitmap:
        CodecShowWarning(run, quiet, "Not a BITMAP file:\n\n%s", name().c_str());
        return false;
    case HeaderStatus::NotWindowsOrOs2:
        CodecShowWarning(run, quiet, "Not a MS Windows or OS/2 Bitmap file:\n\n%s", name().c_str());
        return false;
    case HeaderStatus::Compressed:
        CodecShowWarning(run, quiet, "Compressed Bitmap files are not supported:\n\n%s",
                         name().c_str());
        return false;
    case HeaderStatus::BadDepth:
        CodecShowWarning(run, quiet, "Only 24, 8, 4, or 1 bit bitmaps are supported:\n\n%s",
                         name().c_str());
        return false;
    case HeaderStatus::TooLarge:
        OutOfMemory();
        return false;
    }
    headerFailed = false;
    if (h.os2) image.SetFileType(kTypeOs2Bmp);
    image.SetNaturalSize(h.width, h.rows);

    if (!quiet) run.BeginProgress();
    if (h.bits >= 16) fileRow.resize(DibStride(h.width, h.bits));
    bool ok = h.bits >= 16
                  ? ((settings.NeedQuantizeRead || settings.UseSysPalette) ? QuantizeWhileReading()
                     : h.bits == 24                                        ? ReadTrueColorBlock()
                                                                           : ReadMaskedRows())
                  : ReadPaletteRows();
    if (ok) image.Unlock();
    run.FreeRowBuffer();
    session.file.Discard();
    if (!quiet) run.EndProgress();
    return ok;
}

bool Reader::ReadPaletteRows() {
    // The colour table sits right after the header, whatever the header's size.
    if (!session.file.Seek(kFileHeaderSize + h.headerSize)) {
        ShortFile();
        return false;
    }
    const int entryBytes = h.os2 ? 3 : 4;
    uint8_t raw[256 * 4];
    if (!session.file.ReadExact(raw, uint64_t(h.colors) * entryBytes)) {
        ShortFile();
        return false;
    }
    for (int i = 0; i < h.colors; ++i)
        table[i] =
            RGBQUAD{raw[i * entryBytes], raw[i * entryBytes + 1], raw[i * entryBytes + 2], 0};
    if (!image.Create(h.width, h.rows, false, table, h.colors, 0) || !image.Lock()) {
        image.Clear();
        OutOfMemory();
        return false;
    }
    if (!session.file.Seek(h.pixelOffset)) {
        ShortFile();
        FailPixels();
        return false;
    }
    // Indices the table does not define become 0, so that no later step (a 1-bit save,
    // a GIF code) meets an index beyond the colour count.
    uint8_t valid[256];
    for (int i = 0; i < 256; ++i)
        valid[i] = i < h.colors ? uint8_t(i) : 0;
    const bool remap = settings.UseSysPalette && h.colors > 1;
    const int width = h.width;

    if (h.bits == 8) {
        uint64_t stride = image.RowBytes();
        if (!session.file.ReadExact(image.BitsPtr(), stride * uint64_t(h.rows))) {
            ShortFile();
            FailPixels();
            return false;
        }
        if (h.topDown) ReverseRows(image.BitsPtr(), stride, h.rows);
        if (h.colors < 256) {
            for (int row = 0; row < h.rows; ++row) {
                uint8_t* p = image.BitsPtr() + uint64_t(row) * stride;
                for (int x = 0; x < width; ++x)
                    p[x] = valid[p[x]];
            }
        }
    } else {
        const uint64_t fileRowBytes = DibStride(width, h.bits);
        if (!run.AllocRowBuffer(width, false)) {
            OutOfMemory();
            FailPixels();
            return false;
        }
        const long total = remap ? 2L * h.rows : h.rows;
        for (int row = 0; row < h.rows; ++row) {
            if (!Step(row, total)) return false;
            uint8_t* in = run.RowBuffer();
            if (!session.file.ReadExact(in, fileRowBytes)) {
                ShortFile();
                FailPixels();
                return false;
            }
            uint8_t* out = StorageRow(image, h, row);
            if (h.bits == 1) {
                for (int x = 0; x < width; ++x)
                    out[x] = valid[(in[x >> 3] >> (7 - (x & 7))) & 1];
            } else {
                for (int x = 0; x < width; ++x)
                    out[x] = valid[(x & 1) ? (in[x >> 1] & 15) : (in[x >> 1] >> 4)];
            }
        }
        run.FreeRowBuffer();
    }
    return !remap || RemapToSystemPalette(h.bits != 8);
}

// A 16-colour display: the picture is mapped in place to the fixed palette.
bool Reader::RemapToSystemPalette(bool afterRowLoop) {
    Quantizer quantizer;
    const bool dither = settings.UseDithering != 0;
    if (!quantizer.Ready() || (dither && !quantizer.PrepareDither(h.width))) {
        OutOfMemory();
        FailPixels();
        return false;
    }
    quantizer.UseVga16Palette();
    quantizer.SetSourcePalette(table, h.colors);
    if (dither) quantizer.ResetDither();
    const uint64_t stride = image.RowBytes();
    for (int row = 0; row < h.rows; ++row) {
        uint8_t* p = image.BitsPtr() + uint64_t(row) * stride;
        if (dither)
            quantizer.DitherIndexRow(p, p, h.width);
        else
            quantizer.MapIndexRow(p, p, h.width);
        bool go = afterRowLoop ? Step(h.rows + row, 2L * h.rows) : Step(row, h.rows);
        if (!go) return false;
    }
    BITMAPINFOHEADER* header = image.HeaderPtr();
    header->biClrUsed = header->biClrImportant = 16;
    image.SetColorTable(quantizer.ColorMap());
    return true;
}

bool Reader::CreateTrueColor() {
    if (!image.Create(h.width, h.rows, true) || !image.Lock()) {
        image.Clear();
        OutOfMemory();
        return false;
    }
    return true;
}

bool Reader::ReadTrueColorBlock() {
    if (!CreateTrueColor()) return false;
    uint64_t stride = image.RowBytes();
    if (!session.file.Seek(h.pixelOffset) ||
        !session.file.ReadExact(image.BitsPtr(), stride * uint64_t(h.rows))) {
        ShortFile();
        FailPixels();
        return false;
    }
    if (h.topDown) ReverseRows(image.BitsPtr(), stride, h.rows);
    return true;
}

bool Reader::ReadMaskedRow(uint8_t* bgr) {
    if (!session.file.ReadExact(fileRow.data(), fileRow.size())) return false;
    h.masks.ToBgr(fileRow.data(), bgr, h.width, h.bits);
    return true;
}

bool Reader::ReadMaskedRows() {
    if (!CreateTrueColor()) return false;
    if (!session.file.Seek(h.pixelOffset)) {
        ShortFile();
        FailPixels();
        return false;
    }
    for (int row = 0; row < h.rows; ++row) {
        if (!Step(row, h.rows)) return false;
        if (!ReadMaskedRow(StorageRow(image, h, row))) {
            ShortFile();
            FailPixels();
            return false;
        }
    }
    return true;
}

// 24-bit file into a palette image: the fixed palette in one pass, or a built palette
// from a counting pass and a mapping pass (the file is read twice, never held in true
// colour). A short file keeps the rows read so far.
bool Reader::QuantizeWhileReading() {
    Quantizer quantizer;
    if (!quantizer.Ready()) {
        OutOfMemory();
        return false;
    }
    const bool system = settings.UseSysPalette != 0;
    const bool dither = settings.UseDithering != 0;
    if (system) quantizer.UseVga16Palette();
    if (!image.Create(h.width, h.rows, false, system ? quantizer.ColorMap() : nullptr,
                      system ? 16 : 256, 0) ||
        !image.Lock() || !run.AllocRowBuffer(h.width, true) ||
        (dither && !quantizer.PrepareDither(h.width))) {
        run.FreeRowBuffer();
        image.Clear();
        OutOfMemory();
        return false;
    }
    const uint64_t fileRowBytes = DibStride(h.width, 24);
    auto readRow = [&]() {
        if (h.bits == 24 ? session.file.ReadExact(run.RowBuffer(), fileRowBytes)
                         : ReadMaskedRow(run.RowBuffer()))
            return true;
        ShortFile();
        run.FreeRowBuffer();
        image.Unlock();
        return false;
    };
    if (!session.file.Seek(h.pixelOffset)) {
        ShortFile();
        run.FreeRowBuffer();
        image.Unlock();
        return false;
    }
    long total = h.rows;
    long first = 0;
    if (!system) {
        total = 2L * h.rows;
        first = h.rows;
        quantizer.ClearHistogram();
        for (int row = 0; row < h.rows; ++row) {
            if (!Step(row, total)) return false;
            if (!readRow()) return false;
            quantizer.AddRgbRow(run.RowBuffer(), h.width);
        }
        if (!session.file.Seek(h.pixelOffset)) {
            ShortFile();
            run.FreeRowBuffer();
            image.Unlock();
            return false;
        }
        quantizer.SelectColors(settings.NColorsCreatePal);
        BITMAPINFOHEADER* header = image.HeaderPtr();
        header->biClrUsed = header->biClrImportant = uint32_t(quantizer.ColorCount());
        image.SetColorTable(quantizer.ColorMap());
    }
    if (dither) quantizer.ResetDither();
    for (int row = 0; row < h.rows; ++row) {
        if (!Step(first + row, total)) return false;
        if (!readRow()) return false;
        uint8_t* out = StorageRow(image, h, row);
        if (dither)
            quantizer.DitherRgbRow(run.RowBuffer(), out, h.width);
        else
            quantizer.MapRgbRow(run.RowBuffer(), out, h.width);
    }
    return true;
}

// --- Writing -------------------------------------------------------------------------

// A partial output is removed; only ever a regular file (never a device such as
// /dev/full that a write was pointed at).
void RemovePartialFile(const char* path) {
    struct stat st {};
    if (lstat(path, &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path);
}

bool WriteFile(CodecRun& run, Session& session) {
    DIBImage& image = run.Image();
    const bool os2 = image.FileType() != kTypeWindowsBmp;
    const int bits = image.SaveBitCount();
    const int colors = image.NumColors();
    const int width = image.Width(), height = image.Height();
    // A core header has no colour count: its table always has 2^bits entries.
    const int entries = bits == 24 ? 0 : (os2 ? (1 << bits) : colors);
    const uint32_t headerSize = os2 ? kCoreHeaderSize : kInfoHeaderSize;
    const uint64_t tableBytes = uint64_t(entries) * (os2 ? 3 : 4);
    const uint64_t pixelBytes = image.SaveBitsBytes();
    const uint64_t offset = kFileHeaderSize + headerSize + tableBytes;
    const uint64_t fileSize = offset + pixelBytes;

    uint8_t fh[kFileHeaderSize] = {'B', 'M'};
    PutLE32(fh + 2, uint32_t(std::min<uint64_t>(fileSize, 0xFFFFFFFFu)));
    PutLE32(fh + 10, uint32_t(offset));
    if (!session.file.Write(fh, sizeof fh)) return false;

    const BITMAPINFOHEADER& mem = *image.HeaderPtr();
    if (os2) {
        uint8_t core[kCoreHeaderSize];
        PutLE32(core, kCoreHeaderSize);
        PutLE16(core + 4, uint16_t(width));
        PutLE16(core + 6, uint16_t(height));
        PutLE16(core + 8, mem.biPlanes);
        PutLE16(core + 10, uint16_t(bits));
        if (!session.file.Write(core, sizeof core)) return false;
    } else {
        BITMAPINFOHEADER info = mem;
        info.biSize = kInfoHeaderSize;
        info.biBitCount = uint16_t(bits);
        info.biCompression = 0;
        info.biSizeImage = uint32_t(std::min<uint64_t>(pixelBytes, 0xFFFFFFFFu));
        info.biClrUsed = info.biClrImportant = uint32_t(colors);
        uint8_t raw[kInfoHeaderSize];
        std::memcpy(raw, &info, sizeof raw); // the structure is little-endian and packed
        if (!session.file.Write(raw, sizeof raw)) return false;
    }

    if (entries) {
        uint8_t raw[256 * 4] = {};
        const RGBQUAD* c = image.ColorsPtr();
        for (int i = 0; i < entries; ++i) {
            RGBQUAD e = i < colors ? c[i] : RGBQUAD{0, 0, 0, 0};
            uint8_t* p = raw + i * (os2 ? 3 : 4);
            p[0] = e.rgbBlue;
            p[1] = e.rgbGreen;
            p[2] = e.rgbRed;
            if (!os2) p[3] = e.rgbReserved;
        }
        if (!session.file.Write(raw, tableBytes)) return false;
    }

    if (bits == 8 || bits == 24) return session.file.Write(image.BitsPtr(), pixelBytes);

    // 1 and 4 bits: packed row by row; indices are masked to the depth written.
    const uint64_t rowBytes = image.SaveRowBytes();
    const uint64_t stride = image.RowBytes();
    run.BeginProgress();
    for (int row = 0; row < height; ++row) {
        if (!run.Step(row, height)) {
            run.FreeRowBuffer();
            session.file.Discard();
            session.aborted = true;
            return false;
        }
        uint8_t* out = run.RowBuffer();
        std::memset(out, 0, rowBytes);
        const uint8_t* in = image.BitsPtr() + uint64_t(row) * stride;
        if (bits == 1) {
            for (int x = 0; x < width; ++x)
                out[x >> 3] |= uint8_t((in[x] & 1) << (7 - (x & 7)));
        } else {
            for (int x = 0; x < width; ++x)
                out[x >> 1] |= uint8_t((in[x] & 15) << ((x & 1) ? 0 : 4));
        }
        if (!session.file.Write(out, rowBytes)) {
            run.EndProgress();
            return false;
        }
    }
    run.EndProgress();
    run.FreeRowBuffer();
    return true;
}

} // namespace

int Probe(CodecRun& run) {
    CodecFile file;
    if (!file.OpenRead(run.Path())) return kTypeCannotOpen;
    uint8_t fh[kFileHeaderSize];
    if (!file.ReadExact(fh, sizeof fh)) return kTypeUnknown;
    int width = 0, height = 0;
    uint8_t ih[kInfoHeaderSize];
    if (file.ReadExact(ih, 4)) {
        uint32_t size = GetLE32(ih);
        if (size == kCoreHeaderSize && file.ReadExact(ih + 4, 8)) {
            width = GetLE16(ih + 4);
            height = GetLE16(ih + 6);
        } else if (size >= kInfoHeaderSize && file.ReadExact(ih + 4, kInfoHeaderSize - 4)) {
            int64_t w = int32_t(GetLE32(ih + 4)), hh = int32_t(GetLE32(ih + 8));
            if (hh < 0) hh = -hh;
            // Sizes nobody can build are not reported (callers divide by them).
            if (w >= 1 && w <= kMaxImageSide && hh >= 1 && hh <= kMaxImageSide) {
                width = int(w);
                height = int(hh);
            }
        }
    }
    run.Image().SetFileSize(width, height);
    return (fh[0] == 'B' && fh[1] == 'M') ? kTypeWindowsBmp : kTypeUnknown;
}

bool Describe(CodecRun& run, HeaderFacts& facts) {
    CodecFile file;
    if (!file.OpenRead(run.Path())) return false;
    BmpHeader h;
    if (ReadHeaders(file, h) != HeaderStatus::Ok) return false;
    // A file too short for its colours and rows is left to the read, which says so.
    const uint64_t table = uint64_t(h.colors) * (h.os2 ? 3 : 4);
    const uint64_t pixels = DibStride(h.width, h.bits) * uint64_t(h.rows);
    const long long bytes = FileBytes(file.Stream());
    if (bytes < 0 || uint64_t(bytes) < kFileHeaderSize + h.headerSize + table ||
        uint64_t(bytes) < uint64_t(h.pixelOffset) + pixels)
        return false;
    facts.width = h.width;
    facts.height = h.rows;
    facts.colors = h.bits <= 8 ? h.colors : 0;
    facts.type = h.os2 ? kTypeOs2Bmp : kTypeWindowsBmp;
    return true;
}

bool Read(CodecRun& run) {
    bool headerFailed;
    Reader reader(run, false);
    return reader.Run(headerFailed);
}

int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    bool headerFailed;
    {
        Reader reader(run, true);
        reader.Run(headerFailed);
    }
    if (headerFailed) return 2;
    DIBImage& image = run.Image();
    image.ShrinkToFit(boxWidth, boxHeight);
    return image.HasImage() ? 0 : 2;
}

bool Write(CodecRun& run) {
    DIBImage& image = run.Image();
    Session session;
    const std::string name = run.Name();
    // 1- and 4-bit rows are packed through the row buffer.
    const bool packed = image.SaveBitCount() < 8;
    if (!image.Lock() || (packed && !run.AllocRowBuffer(image.Width(), false))) {
        image.Unlock();
        run.OutOfMemory();
        RemovePartialFile(run.Path());
        return false;
    }
    bool ok = session.file.OpenWrite(run.Path()) && WriteFile(run, session);
    const bool cancelled = session.aborted;
    if (ok)
        ok = session.file.Close();
    else
        session.file.Discard();
    run.FreeRowBuffer();
    image.Unlock();
    if (!ok) {
        // A cancel has no message; the partial file never stays behind.
        if (!cancelled) run.Warn("Error writing:\n\n%s", name.c_str());
        RemovePartialFile(run.Path());
    }
    return ok;
}

} // namespace BmpCodec
