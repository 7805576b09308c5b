// The portable anymap family: plain and raw bitmaps, greymaps and pixmaps (P1 to P6) are
// read into 24-bit images; every image is written as a raw pixmap (P6, maxval 255).
#include "codecs/pnm_codec.h"

#include "codecs/pcx_pnm_tga_io.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace PnmCodec {
namespace {

constexpr int kReadPeriod = 64;
constexpr int kWritePeriod = 32;
constexpr int kMaxMaxval = 65535;
constexpr long kSaturation = 1L << 30; // digit strings stop growing here

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// --- Header parsing, shared by the probe and the reader ---------------------------------

// Skips to just after the end of a comment line; false at end of file.
bool SkipComment(pptio::InStream& in) {
    for (;;) {
        int c = in.Get();
        if (c < 0) return false;
        if (c == '\n' || c == '\r') return true;
    }
}

enum class NumberResult { Ok, Eof, Junk };

// A header number: white space and comments before it are skipped, the character that
// ends it is left in the stream (the single delimiter before a raw raster is read after
// it). Digits saturate instead of overflowing.
NumberResult HeaderNumber(pptio::InStream& in, long& value) {
    int c;
    for (;;) {
        c = in.Get();
        if (c < 0) return NumberResult::Eof;
        if (c == '#') {
            if (!SkipComment(in)) return NumberResult::Eof;
            continue;
        }
        if (!IsSpace(c)) break;
    }
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = in.Get();
    }
    if (!IsDigit(c)) return c < 0 ? NumberResult::Eof : NumberResult::Junk;
    long v = 0;
    while (IsDigit(c)) {
        v = std::min(v * 10 + (c - '0'), kSaturation);
        c = in.Get();
    }
    if (c >= 0) in.Unget();
    value = negative ? -v : v;
    return NumberResult::Ok;
}

// --- Read state ------------------------------------------------------------------------

struct PnmReader final : pptio::ReadRun {
    using ReadRun::ReadRun;
    pptio::WorkBlock rawBlock;
    int maxval = 255;

    void Cleanup() override {
        rawBlock.Free();
        End();
    }
    [[noreturn]] void ReadError(const char* text) { Fail("%s", text); }
    [[noreturn]] void ReadOutOfMemory() { FailOutOfMemory(); }
    [[noreturn]] void ShortFile();
    long NeedHeaderNumber();
    long ReadNumber();
    bool ReadPlainBit();
    size_t ReadRawRow(uint8_t* dst, size_t n);
    void Decode() override;
};

[[noreturn]] void PnmReader::ShortFile() {
    ReadError("Unexpected EOF in PBM file");
}

long PnmReader::NeedHeaderNumber() {
    long v = 0;
    // A missing number is reported as the end of the file, whatever stands there.
    if (HeaderNumber(in, v) != NumberResult::Ok) ShortFile();
    return v;
}

// Next sample of a plain raster, limited to maxval. Anything but digits separates; a
// comment may follow a number directly.
long PnmReader::ReadNumber() {
    int c;
    for (;;) {
        c = in.Get();
        if (c < 0) ShortFile();
        if (c == '#') {
            if (!SkipComment(in)) ShortFile();
            continue;
        }
        if (IsDigit(c)) break;
    }
    long v = 0;
    while (IsDigit(c)) {
        v = std::min(v * 10 + (c - '0'), kSaturation);
        c = in.Get();
    }
    if (c == '#') SkipComment(in);
    return std::min<long>(v, maxval);
}

// Next pixel of a plain bitmap: every '0' or '1' is one pixel, with or without
// separators; true for black.
bool PnmReader::ReadPlainBit() {
    for (;;) {
        int c = in.Get();
        if (c < 0) ShortFile();
        if (c == '1') return true;
        if (c == '0') return false;
        if (c == '#' && !SkipComment(in)) ShortFile();
    }
}

// Reads up to n raw bytes; returns how many arrived.
size_t PnmReader::ReadRawRow(uint8_t* dst, size_t n) {
    return in.Read(dst, n);
}

void PnmReader::Decode() {
    DIBImage& image = Picture();
    int m0 = in.Get(), m1 = in.Get();
    if (m0 < 0 || m1 < 0) ShortFile();
    if (m0 != 'P' || m1 < '1' || m1 > '6') ReadError("Invalid or unsupported PBM file");
    int kind = m1 - '0';
    long w = NeedHeaderNumber();
    long h = NeedHeaderNumber();
    maxval = 1;
    if (kind != 1 && kind != 4) {
        long m = NeedHeaderNumber();
        if (m <= 0 || m > kMaxMaxval) Fail("Invalid MaxGray value: %d", int(m));
        maxval = int(m);
    }
    // One delimiter before the raster; a comment there counts as that delimiter.
    int c = in.Get();
    if (c == '#')
        SkipComment(in);
    else if (c >= 0 && !IsSpace(c))
        in.Unget();

    // A side no picture can have is a damaged header, not a lack of memory.
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide)
        ReadError("Invalid or unsupported PBM file");
    if (!DibSizeAcceptable(int(w), int(h), 24)) ReadOutOfMemory();
    int width = int(w), height = int(h);
    bool wide = maxval > 255; // raw samples of two bytes, most significant first

    image.SetNaturalSize(width, height);
    // With a sink the picture is one band, filled again for every band of the file.
    RowSink* sink = quiet ? nullptr : run.Sink();
    const int bandRows = sink ? std::min(height, run.BandRows()) : height;
    if (!image.Create(width, bandRows, true)) ReadOutOfMemory();
    uint64_t rawBytes = 0;
    if (kind == 4) rawBytes = (uint64_t(width) + 7) / 8;
    if (kind == 5) rawBytes = uint64_t(width) * (wide ? 2 : 1);
    if (kind == 6) rawBytes = uint64_t(width) * 3 * (wide ? 2 : 1);
    if (rawBytes && !rawBlock.Alloc(rawBytes)) ReadOutOfMemory();
    if (!LockImage()) ReadOutOfMemory();

    // Raw samples are scaled like plain ones: min(v, maxval) * 255 / maxval.
    pptio::WorkBlock scaleBlock;
    uint8_t* scale = nullptr;
    if ((kind == 5 || kind == 6) && maxval != 255) {
        int entries = wide ? 65536 : 256;
        if (!scaleBlock.Alloc(uint64_t(entries))) ReadOutOfMemory();
        scale = scaleBlock.Data();
        for (int v = 0; v < entries; ++v) {
            long s = std::min(v, maxval);
            scale[v] = uint8_t(s * 255 / maxval);
        }
    }

    StartProgress();
    uint8_t* raw = rawBlock.Data();
    int bandStart = 0;
    for (int y = 0; y < height; ++y) {
        if (!Tick(y, height, kReadPeriod, true)) Abort();
        uint8_t* row = image.RowPtr(y - bandStart);
        switch (kind) {
        case 1:
            for (int x = 0; x < width; ++x, row += 3)
                row[0] = row[1] = row[2] = ReadPlainBit() ? 0 : 255;
            break;
        case 2:
            for (int x = 0; x < width; ++x, row += 3)
                row[0] = row[1] = row[2] = uint8_t(ReadNumber() * 255 / maxval);
            break;
        case 3:
            for (int x = 0; x < width; ++x, row += 3) {
                row[2] = uint8_t(ReadNumber() * 255 / maxval);
                row[1] = uint8_t(ReadNumber() * 255 / maxval);
                row[0] = uint8_t(ReadNumber() * 255 / maxval);
            }
            break;
        case 4: {
            size_t got = ReadRawRow(raw, rawBytes);
            int pixels = int(std::min<uint64_t>(uint64_t(got) * 8, uint64_t(width)));
            for (int x = 0; x < pixels; ++x, row += 3)
                row[0] = row[1] = row[2] = (raw[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
            if (got < rawBytes) ShortFile();
            break;
        }
        case 5: {
            size_t got = ReadRawRow(raw, rawBytes);
            int pixels = int(got / (wide ? 2 : 1));
            for (int x = 0; x < pixels; ++x, row += 3) {
                int v = wide ? (raw[2 * x] << 8 | raw[2 * x + 1]) : raw[x];
                row[0] = row[1] = row[2] = scale ? scale[v] : uint8_t(v);
            }
            if (got < rawBytes) ShortFile();
            break;
        }
        case 6: {
            if (!scale) { // maxval 255: the samples as they are, in blue, green, red order
                size_t got = ReadRawRow(raw, rawBytes);
                pptio::SwapRedBlue(raw, row, got / 3);
                if (got < rawBytes) ShortFile();
                break;
            }
            size_t got = ReadRawRow(raw, rawBytes);
            int pixels = int(got / (wide ? 6 : 3));
            if (wide)
                for (int x = 0; x < pixels; ++x, row += 3) {
                    const uint8_t* p = raw + 6 * x;
                    row[2] = scale[p[0] << 8 | p[1]];
                    row[1] = scale[p[2] << 8 | p[3]];
                    row[0] = scale[p[4] << 8 | p[5]];
                }
            else
                for (int x = 0; x < pixels; ++x, row += 3) {
                    const uint8_t* p = raw + 3 * x;
                    row[2] = scale[p[0]];
                    row[1] = scale[p[1]];
                    row[0] = scale[p[2]];
                }
            if (got < rawBytes) ShortFile();
            break;
        }
        }
        if (sink && (y + 1 - bandStart == bandRows || y + 1 == height)) {
            if (!sink->Rows(image, bandStart, y + 1 - bandStart, height)) Abort();
            bandStart = y + 1;
        }
    }
    scaleBlock.Free();
    rawBlock.Free();
    image.Unlock();
    locked = false;
    if (sink) return; // the rows went on as they were read

    int q = image.QuantizeForDisplay(!quiet);
    if (q == 0 && !quiet) ReadError("Not enough memory for quantization step");
}

// --- Write state -----------------------------------------------------------------------

struct PnmWriter final : pptio::RowWriteRun {
    using RowWriteRun::RowWriteRun;
    void Encode() override;
};

void PnmWriter::Encode() {
    DIBImage& image = Picture();
    int width = image.Width(), height = image.Height();
    bool trueColor = image.IsTrueColor();
    int n = image.NumColors();
    RGBQUAD colors[256] = {}; // indices beyond the colour count read as colour 0
    if (!trueColor) {
        std::memcpy(colors, image.ColorsPtr(), size_t(n) * 4);
        for (int i = n; i < 256; ++i)
            colors[i] = colors[0];
    }

    if (!rowBlock.Alloc(uint64_t(width) * 3)) FailOutOfMemory();
    char header[64];
    int len = std::snprintf(header, sizeof header, "P6 %d %d 255\n", width, height);
    out.Write(header, size_t(len));
    for (int y = 0; y < height; ++y) {
        if (!Tick(y, height, kWritePeriod, true)) Abort();
        const uint8_t* src = image.RowPtr(y);
        size_t rowBytes = size_t(width) * 3;
        // Rows are converted straight into the output buffer when they fit.
        uint8_t* const row = out.RowSpace(rowBytes, rowBlock.Data());
        uint8_t* o = row;
        if (trueColor)
            pptio::SwapRedBlue(src, o, size_t(width));
        else
            for (int x = 0; x < width; ++x, o += 3) {
                const RGBQUAD& c = colors[src[x]];
                o[0] = c.rgbRed;
                o[1] = c.rgbGreen;
                o[2] = c.rgbBlue;
            }
        out.PutRow(row, rowBytes);
        if (out.Failed()) WriteError("Error writing PBM file");
    }
    rowBlock.Free();
    if (!out.Finish()) WriteError("Error writing PBM file");
}

} // namespace

// --- Entry points ----------------------------------------------------------------------

int Probe(CodecRun& run) {
    DIBImage& image = run.Image();
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return kTypeCannotOpen;
    // The probe needs only the first few header bytes: a private stream of its own (its
    // buffer is too large for the stack).
    auto stream = std::make_unique<pptio::InStream>();
    pptio::InStream& in = *stream;
    in.Attach(f);
    int result = kTypeUnknown;
    int m0 = in.Get(), m1 = in.Get();
    long w = 0, h = 0;
    if (m0 == 'P' && m1 >= '1' && m1 <= '6' && HeaderNumber(in, w) == NumberResult::Ok &&
        HeaderNumber(in, h) == NumberResult::Ok) {
        image.SetFileSize(int(std::clamp<long>(w, 0, kSaturation)),
                          int(std::clamp<long>(h, 0, kSaturation)));
        result = kTypePnm;
    }
    in.Detach();
    std::fclose(f);
    return result;
}

bool Describe(CodecRun& run, HeaderFacts& facts) {
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return false;
    auto stream = std::make_unique<pptio::InStream>();
    pptio::InStream& in = *stream;
    in.Attach(f);
    const int m0 = in.Get(), m1 = in.Get();
    const int kind = m1 - '0';
    long w = 0, h = 0, maxval = 1;
    // Only raw rasters: their size tells whether the file holds them all.
    bool ok = m0 == 'P' && (m1 == '4' || m1 == '5' || m1 == '6') &&
              HeaderNumber(in, w) == NumberResult::Ok && HeaderNumber(in, h) == NumberResult::Ok &&
              (kind == 4 || HeaderNumber(in, maxval) == NumberResult::Ok) && maxval >= 1 &&
              maxval <= kMaxMaxval && w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide;
    if (ok) {
        // The one delimiter before the raster, as the reader takes it.
        const int c = in.Get();
        if (c == '#')
            ok = SkipComment(in);
        else if (c >= 0 && !IsSpace(c))
            in.Unget();
    }
    const long long rasterStart = ok ? in.Tell() : -1;
    in.Detach();
    const long long bytes = FileBytes(f);
    std::fclose(f);
    if (!ok || rasterStart < 0 || bytes < 0) return false;
    const uint64_t sample = maxval > 255 ? 2 : 1;
    const uint64_t row = kind == 4   ? (uint64_t(w) + 7) / 8
                         : kind == 5 ? uint64_t(w) * sample
                                     : uint64_t(w) * 3 * sample;
    if (uint64_t(bytes - rasterStart) < row * uint64_t(h)) return false; // the read says why
    facts.width = int(w);
    facts.height = int(h);
    facts.colors = 0;
    return true;
}

bool Read(CodecRun& run) {
    return pptio::Read<PnmReader>(run);
}

// A failed read keeps the rows read so far: the preview shows them.
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    return pptio::Preview<PnmReader>(run, boxWidth, boxHeight);
}

bool Write(CodecRun& run) {
    return pptio::Write<PnmWriter>(run);
}

} // namespace PnmCodec
