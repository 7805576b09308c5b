// Colour-depth operations of the picture container: reduction of true-colour and palette
// pictures to a palette (built by median cut, the fixed 16 colours, or a given table),
// expansion to true colour, and the policy applied after loading.
//
// Every conversion that makes a new picture builds it in a temporary image and swaps it
// in only when it is complete, so a failure or a cancel leaves the picture as it was.
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "platform/busy_host.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFailed = 0, kNothingDone = 1, kDone = 2, kCancelled = 3;

// How the colour map of a conversion comes about.
enum class Palette { Build, Vga16, Given };

// Colour counts the quantizer can build: 2 ... 256 (1 would give indices beyond the
// table, as SelectColors always makes at least black and white).
int BuildableCount(int n) {
    return std::clamp(n, 2, 256);
}

// Storage rows of a locked image, first stored row (the bottom picture row) first.
struct Rows {
    uint8_t* bits;
    uint64_t stride;
    uint8_t* operator[](int i) const { return bits + uint64_t(i) * stride; }
};
Rows RowsOf(const DIBImage& image) {
    return Rows{image.BitsPtr(), image.RowBytes()};
}

// Locks an image for the life of the object.
class LockGuard {
  public:
    explicit LockGuard(const DIBImage& image) : image(const_cast<DIBImage&>(image)) {
        locked = this->image.Lock();
    }
    ~LockGuard() {
        if (locked) image.Unlock();
    }
    explicit operator bool() const { return locked; }
    void Release() {
        if (locked) image.Unlock();
        locked = false;
    }

  private:
    DIBImage& image;
    bool locked = false;
};

class WaitGuard {
  public:
    WaitGuard() { BeginWait(); }
    ~WaitGuard() { EndWait(); }
};

// Progress and cancel check every 32 rows. The title shows one run from 0 to 100 %,
// row × 100 / height of the pass that writes the new rows; a counting pass before it
// only checks for a cancel (the title stays at 0 %).
class Progress {
  public:
    Progress(bool enabled, int height, int passes)
        : enabled(enabled), height(height), passes(passes) {}
    bool Poll(int pass, int row) const {
        if (!enabled || row % 32 != 0) return true;
        if (pass + 1 < passes) return row == 0 ? ProgressPoll(0, height) : PollMessages();
        return ProgressPoll(row, height);
    }

  private:
    bool enabled;
    int height, passes;
};

bool IsPaletteImage8(const DIBImage& image) {
    return !image.IsTrueColor() && image.BitCount() == 8;
}
bool IsTrueColor24(const DIBImage& image) {
    return image.IsTrueColor() && image.BitCount() == 24;
}

// The colour table of a palette image as a full 256-entry table: its own entries, then
// black for indices that its colour count does not cover.
void FullTableOf(const DIBImage& locked, RGBQUAD table[256]) {
    std::memset(table, 0, 256 * sizeof(RGBQUAD));
    std::memcpy(table, locked.ColorsPtr(), size_t(locked.NumColors()) * 4);
}

// Builds in `out` a palette version of `source` (true colour or an 8-bit palette image).
// n is the colour count to build (Build), 16 (Vga16) or the size of `colors` (Given).
// Returns kDone, kFailed (memory, lock, unsupported depth) or kCancelled; `out` is empty
// unless the result is kDone, and `source` is never changed.
int BuildPaletteVersion(const DIBImage& source, DIBImage& out, Palette kind, int n,
                        const RGBQUAD* colors, bool dither, bool progress) {
    bool fromTrueColor = IsTrueColor24(source);
    if (!fromTrueColor && !IsPaletteImage8(source)) return kFailed;
    int width, height;
    if (!source.GetSize(width, height) || width < 1 || height < 1) return kFailed;
    if (kind == Palette::Vga16)
        n = 16;
    else if (kind == Palette::Build)
        n = BuildableCount(n);
    else
        n = std::clamp(n, 1, 256);
    if (kind == Palette::Given && !colors) return kFailed;

    if (!out.Create(width, height, false, nullptr, n, 0)) return kFailed;
    LockGuard sourceLock(source), outLock(out);
    if (!sourceLock || !outLock) {
        outLock.Release();
        out.Clear();
        return kFailed;
    }
    Quantizer quantizer;
    if (!quantizer.Ready() || (dither && !quantizer.PrepareDither(width))) {
        outLock.Release();
        out.Clear();
        return kFailed;
    }
    auto cancel = [&]() {
        outLock.Release();
        out.Clear();
        return kCancelled;
    };

    Rows in = RowsOf(source), dst = RowsOf(out);
    if (!fromTrueColor) {
        RGBQUAD table[256];
        FullTableOf(source, table);
        quantizer.SetSourcePalette(table, 256);
    }
    if (dither) quantizer.ResetDither();
    Progress poll(progress, height, kind == Palette::Build ? 2 : 1);
    int pass = 0;
    switch (kind) {
    case Palette::Vga16:
        quantizer.ClearHistogram();
        quantizer.UseVga16Palette();
        break;
    case Palette::Given:
        quantizer.InstallColorMap(colors, n);
        break;
    case Palette::Build:
        quantizer.ClearHistogram();
        for (int y = 0; y < height; ++y) {
            if (!poll.Poll(0, y)) return cancel();
            if (fromTrueColor)
                quantizer.AddRgbRow(in[y], width);
            else
                quantizer.AddIndexRow(in[y], width);
        }
        quantizer.SelectColors(n);
        pass = 1;
        break;
    }
    // A given table is taken byte for byte, so that a later comparison with it holds.
    std::memcpy(out.ColorsPtr(), kind == Palette::Given ? colors : quantizer.ColorMap(),
                size_t(n) * 4);

    if (fromTrueColor && quantizer.MapsRowsAtOnce()) {
        // Chunks of about 8 MB between polls (a multiple of the polls' 32 rows and of the
        // dithering's bands), each worked on several cores.
        const int unit = std::max(32, DitherBandRows());
        const int chunk =
            unit * int(std::clamp<uint64_t>((8u << 20) / (uint64_t(width) * 3 * unit + 1), 1, 64));
        for (int y = 0; y < height; y += chunk) {
            if (!poll.Poll(pass, y)) return cancel();
            const int rows = std::min(chunk, height - y);
            if (!dither) {
                quantizer.MapRgbRows(in[y], in.stride, dst[y], dst.stride, rows, width);
            } else if (!quantizer.DitherRgbRows(in.bits, in.stride, dst.bits, dst.stride, y, rows,
                                                height, width)) {
                outLock.Release();
                out.Clear();
                return kFailed;
            }
        }
        return kDone;
    }
    for (int y = 0; y < height; ++y) {
        if (!poll.Poll(pass, y)) return cancel();
        if (fromTrueColor) {
            if (dither)
                quantizer.DitherRgbRow(in[y], dst[y], width);
            else
                quantizer.MapRgbRow(in[y], dst[y], width);
        } else {
            if (dither)
                quantizer.DitherIndexRow(in[y], dst[y], width);
            else
                quantizer.MapIndexRow(in[y], dst[y], width);
        }
    }
    return kDone;
}

// Replaces the picture's pixels with those of `result` when the conversion succeeded.
int SwapInOnSuccess(DIBImage& image, DIBImage& result, int outcome) {
    if (outcome == kDone) image.Attach(result.Detach());
    return outcome;
}

} // namespace

// --- The conversions used after loading (with progress and cancel) ------------------------

int DIBImage::QuantizeToVga16(bool progress) {
    if (!IsTrueColor24(*this)) return kFailed;
    DIBImage result;
    int outcome = BuildPaletteVersion(*this, result, Palette::Vga16, 16, nullptr,
                                      settings.UseDithering != 0, progress);
    return SwapInOnSuccess(*this, result, outcome);
}

int DIBImage::QuantizeTrueColor(int n, bool progress) {
    if (!IsTrueColor24(*this)) return kFailed;
    DIBImage result;
    int outcome = BuildPaletteVersion(*this, result, Palette::Build, n, nullptr,
                                      settings.UseDithering != 0, progress);
    return SwapInOnSuccess(*this, result, outcome);
}

int DIBImage::RequantizeToVga16(bool progress) {
    if (!IsPaletteImage8(*this)) return kFailed;
    DIBImage result;
    int outcome = BuildPaletteVersion(*this, result, Palette::Vga16, 16, nullptr,
                                      settings.UseDithering != 0, progress);
    return SwapInOnSuccess(*this, result, outcome);
}

int DIBImage::RequantizePalette(int n, bool progress) {
    if (!IsPaletteImage8(*this)) return kFailed;
    DIBImage result;
    int outcome = BuildPaletteVersion(*this, result, Palette::Build, n, nullptr,
                                      settings.UseDithering != 0, progress);
    return SwapInOnSuccess(*this, result, outcome);
}

int DIBImage::QuantizeForDisplay(bool progress) {
    if (!settings.NeedQuantizeRead) return kNothingDone;
    int n = settings.NColorsCreatePal;
    if (n < 2 || n > 256) n = 256;
    if (IsTrueColor())
        return settings.UseSysPalette ? QuantizeToVga16(progress) : QuantizeTrueColor(n, progress);
    if (settings.UseSysPalette) return RequantizeToVga16(progress);
    if (n < NumColors()) return RequantizePalette(n, progress);
    return kNothingDone;
}

// --- Colour depth on request (busy cursor, no cancel) -----------------------------------------

namespace {

// A true-colour copy of an 8-bit palette image.
bool ExpandToTrueColor(const DIBImage& source, DIBImage& out) {
    int width, height;
    if (!source.GetSize(width, height) || !out.Create(width, height, true)) return false;
    LockGuard sourceLock(source), outLock(out);
    if (!sourceLock || !outLock) {
        outLock.Release();
        out.Clear();
        return false;
    }
    RGBQUAD table[256];
    FullTableOf(source, table);
    Rows in = RowsOf(source), dst = RowsOf(out);
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = in[y];
        uint8_t* d = dst[y];
        for (int x = 0; x < width; ++x, d += 3) {
            const RGBQUAD& c = table[s[x]];
            d[0] = c.rgbBlue;
            d[1] = c.rgbGreen;
            d[2] = c.rgbRed;
        }
    }
    return true;
}

// Sets the colour count of a palette image; the entries keep what the slot holds.
bool SetColorCount(DIBImage& image, int n) {
    LockGuard lock(image);
    if (!lock) return false;
    image.HeaderPtr()->biClrUsed = uint32_t(n);
    image.HeaderPtr()->biClrImportant = uint32_t(n);
    lock.Release();
    image.RebuildPalette();
    return true;
}

} // namespace

bool DIBImage::ChangeColorDepth(int n, bool dither, bool vga16) {
    if (!hDib || n < 0) return false;
    WaitGuard wait;
    if (vga16) n = 16;
    n = std::min(n, 256);
    DIBImage result;
    if (IsTrueColor()) {
        if (n == 0 || !IsTrueColor24(*this)) return false;
        int outcome = BuildPaletteVersion(*this, result, vga16 ? Palette::Vga16 : Palette::Build, n,
                                          nullptr, dither, false);
        return SwapInOnSuccess(*this, result, outcome) == kDone;
    }
    if (!IsPaletteImage8(*this)) return false;
    int have = NumColors();
    if (n == have && !vga16) return true;
    if (n == 0) {
        if (!ExpandToTrueColor(*this, result)) return false;
        Attach(result.Detach());
        return true;
    }
    if (vga16 || have >= n) {
        int outcome = BuildPaletteVersion(*this, result, vga16 ? Palette::Vga16 : Palette::Build, n,
                                          nullptr, dither, false);
        return SwapInOnSuccess(*this, result, outcome) == kDone;
    }
    return SetColorCount(*this, n);
}

bool DIBImage::QuantizeFrom(const DIBImage& source, int n, bool dither, bool vga16) {
    if (!IsTrueColor24(source) || n <= 0) return false;
    WaitGuard wait;
    DIBImage result;
    int outcome = BuildPaletteVersion(source, result, vga16 ? Palette::Vga16 : Palette::Build, n,
                                      nullptr, dither, false);
    return SwapInOnSuccess(*this, result, outcome) == kDone;
}

bool DIBImage::MapToColorTable(int n, bool dither, const RGBQUAD* colors) {
    if (!hDib) return false;
    if (n == 0) return ChangeColorDepth(0, false, false);
    if (n < 0 || !colors) return false;
    n = std::min(n, 256);
    WaitGuard wait;
    if (IsTrueColor()) {
        DIBImage result;
        int outcome = BuildPaletteVersion(*this, result, Palette::Given, n, colors, dither, false);
        return SwapInOnSuccess(*this, result, outcome) == kDone;
    }
    if (!IsPaletteImage8(*this)) return false;
    LockGuard lock(*this);
    if (!lock) return false;
    int have = NumColors();
    if (have == n && std::memcmp(ColorsPtr(), colors, size_t(n) * 4) == 0) return true;
    int width, height;
    GetSize(width, height);
    Quantizer quantizer;
    if (!quantizer.Ready() || (dither && !quantizer.PrepareDither(width))) return false;

    RGBQUAD table[256];
    FullTableOf(*this, table);
    quantizer.SetSourcePalette(table, 256);
    quantizer.InstallColorMap(colors, n);
    if (dither) quantizer.ResetDither();
    Rows rows = RowsOf(*this);
    for (int y = 0; y < height; ++y) {
        if (dither)
            quantizer.DitherIndexRow(rows[y], rows[y], width);
        else
            quantizer.MapIndexRow(rows[y], rows[y], width);
    }
    // The picture now holds indices into the n given colours: it takes that table and
    // that count (keeping its old count would leave indices beyond its table).
    HeaderPtr()->biClrUsed = uint32_t(n);
    HeaderPtr()->biClrImportant = uint32_t(n);
    std::memmove(ColorsPtr(), colors, size_t(n) * 4);
    lock.Release();
    RebuildPalette();
    return true;
}
