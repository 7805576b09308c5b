// The portable anymap family: plain and raw bitmaps, greymaps and pixmaps (P1 to P6) are
// read into 24-bit images; every image is written as a raw pixmap (P6, maxval 255).
#include "codecs/pnm_codec.h"

#include "codecs/pcx_pnm_tga_io.h"

#include <algorithm>
#include <cstring>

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

struct ReadState : pptio::ReadRun {
    pptio::WorkBlock raw;
    bool quantizing = false;
    int maxval = 255;
};
ReadState rs;

void CleanupRead() {
    rs.raw.Free();
    rs.End();
}

[[noreturn]] void ReadError(const char* text) {
    pptio::Fail(rs, CleanupRead, "%s", text);
}

[[noreturn]] void ReadOutOfMemory() {
    pptio::FailOutOfMemory(rs, CleanupRead);
}

[[noreturn]] void ShortFile() {
    ReadError("Unexpected EOF in PBM file");
}

long NeedHeaderNumber() {
    long v = 0;
    // A missing number is reported as the end of the file, whatever stands there.
    if (HeaderNumber(rs.in, v) != NumberResult::Ok) ShortFile();
    return v;
}

// Next sample of a plain raster, limited to maxval. Anything but digits separates; a
// comment may follow a number directly.
long ReadNumber() {
    int c;
    for (;;) {
        c = rs.in.Get();
        if (c < 0) ShortFile();
        if (c == '#') {
            if (!SkipComment(rs.in)) ShortFile();
            continue;
        }
        if (IsDigit(c)) break;
    }
    long v = 0;
    while (IsDigit(c)) {
        v = std::min(v * 10 + (c - '0'), kSaturation);
        c = rs.in.Get();
    }
    if (c == '#') SkipComment(rs.in);
    return std::min<long>(v, rs.maxval);
}

// Next pixel of a plain bitmap: every '0' or '1' is one pixel, with or without
// separators; true for black.
bool ReadPlainBit() {
    for (;;) {
        int c = rs.in.Get();
        if (c < 0) ShortFile();
        if (c == '1') return true;
        if (c == '0') return false;
        if (c == '#' && !SkipComment(rs.in)) ShortFile();
    }
}

// Reads up to n raw bytes; returns how many arrived.
size_t ReadRawRow(uint8_t* dst, size_t n) {
    return rs.in.Read(dst, n);
}

void Decode() {
    DIBImage& image = *rs.image;
    int m0 = rs.in.Get(), m1 = rs.in.Get();
    if (m0 < 0 || m1 < 0) ShortFile();
    if (m0 != 'P' || m1 < '1' || m1 > '6') ReadError("Invalid or unsupported PBM file");
    int kind = m1 - '0';
    long w = NeedHeaderNumber();
    long h = NeedHeaderNumber();
    rs.maxval = 1;
    if (kind != 1 && kind != 4) {
        long m = NeedHeaderNumber();
        if (m <= 0 || m > kMaxMaxval)
            pptio::Fail(rs, CleanupRead, "Invalid MaxGray value: %d", int(m));
        rs.maxval = int(m);
    }
    // One delimiter before the raster; a comment there counts as that delimiter.
    int c = rs.in.Get();
    if (c == '#')
        SkipComment(rs.in);
    else if (c >= 0 && !IsSpace(c))
        rs.in.Unget();

    // A side no picture can have is a damaged header, not a lack of memory.
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide)
        ReadError("Invalid or unsupported PBM file");
    if (!DibSizeAcceptable(int(w), int(h), 24)) ReadOutOfMemory();
    int width = int(w), height = int(h);
    bool wide = rs.maxval > 255; // raw samples of two bytes, most significant first

    image.SetNaturalSize(width, height);
    if (!image.Create(width, height, true)) ReadOutOfMemory();
    uint64_t rawBytes = 0;
    if (kind == 4) rawBytes = (uint64_t(width) + 7) / 8;
    if (kind == 5) rawBytes = uint64_t(width) * (wide ? 2 : 1);
    if (kind == 6) rawBytes = uint64_t(width) * 3 * (wide ? 2 : 1);
    if (rawBytes && !rs.raw.Alloc(rawBytes)) ReadOutOfMemory();
    if (!rs.LockImage()) ReadOutOfMemory();

    // Raw samples are scaled like plain ones: min(v, maxval) * 255 / maxval.
    pptio::WorkBlock scaleBlock;
    uint8_t* scale = nullptr;
    if ((kind == 5 || kind == 6) && rs.maxval != 255) {
        int entries = wide ? 65536 : 256;
        if (!scaleBlock.Alloc(uint64_t(entries))) ReadOutOfMemory();
        scale = scaleBlock.Data();
        for (int v = 0; v < entries; ++v) {
            long s = std::min(v, rs.maxval);
            scale[v] = uint8_t(s * 255 / rs.maxval);
        }
    }
    const int maxval = rs.maxval;

    rs.StartProgress();
    uint8_t* raw = rs.raw.Data();
    for (int y = 0; y < height; ++y) {
        if (!rs.Tick(y, height, kReadPeriod, true)) AbortRead(image);
        uint8_t* row = image.RowPtr(y);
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
    }
    scaleBlock.Free();
    rs.raw.Free();
    image.Unlock();
    rs.locked = false;

    rs.quantizing = true;
    int q = image.QuantizeForDisplay(!rs.quiet);
    rs.quantizing = false;
    if (q == 0 && !rs.quiet) ReadError("Not enough memory for quantization step");
}

void BeginRead(DIBImage& image, FILE* file, bool owns, bool quiet) {
    rs.Start(image, file, owns, quiet);
    rs.quantizing = false;
    rs.maxval = 255;
}

// --- Write state -----------------------------------------------------------------------

struct WriteState : pptio::WriteRun {
    pptio::WorkBlock row;
};
WriteState ws;

void CleanupWrite(bool removeFile) {
    ws.row.Free();
    ws.End(removeFile);
}

void AbandonWrite() {
    CleanupWrite(true);
}

[[noreturn]] void WriteError(const char* text) {
    pptio::Fail(ws, AbandonWrite, "%s", text);
}

void Encode() {
    DIBImage& image = *ws.image;
    int width = image.Width(), height = image.Height();
    bool trueColor = image.IsTrueColor();
    int n = image.NumColors();
    RGBQUAD colors[256] = {}; // indices beyond the colour count read as colour 0
    if (!trueColor) {
        std::memcpy(colors, image.ColorsPtr(), size_t(n) * 4);
        for (int i = n; i < 256; ++i)
            colors[i] = colors[0];
    }

    if (!ws.row.Alloc(uint64_t(width) * 3)) pptio::FailOutOfMemory(ws, AbandonWrite);
    char header[64];
    int len = std::snprintf(header, sizeof header, "P6 %d %d 255\n", width, height);
    ws.out.Write(header, size_t(len));
    for (int y = 0; y < height; ++y) {
        if (!ws.Tick(y, height, kWritePeriod, true)) AbortWrite(image);
        const uint8_t* src = image.RowPtr(y);
        size_t rowBytes = size_t(width) * 3;
        // Rows are converted straight into the output buffer when they fit.
        uint8_t* const row = ws.out.RowSpace(rowBytes, ws.row.Data());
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
        ws.out.PutRow(row, rowBytes);
        if (ws.out.Failed()) WriteError("Error writing PBM file");
    }
    ws.row.Free();
    if (!ws.out.Finish()) WriteError("Error writing PBM file");
}

constexpr pptio::Reader kReader{BeginRead, Decode, CleanupRead};

} // namespace

// --- Entry points ----------------------------------------------------------------------

int Probe(DIBImage& image) {
    FILE* f = std::fopen(image.IoPath(), "rb");
    if (!f) return kTypeCannotOpen;
    // The probe needs only the first few header bytes: a small private stream.
    static pptio::InStream in;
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

bool Read(DIBImage& image) {
    return pptio::RunRead(image, kReader);
}

// A failed read keeps the rows read so far: the preview shows them.
int ReadPreview(DIBImage& image, FILE* stream, int boxWidth, int boxHeight) {
    return pptio::RunPreview(image, stream, boxWidth, boxHeight, kReader);
}

bool Write(DIBImage& image) {
    return pptio::RunWrite(ws, image, Encode, CleanupWrite);
}

void AbortRead(DIBImage& image) {
    // A cancel during the reduction after the pixels were read is the quantizer's.
    if (rs.quantizing) return;
    pptio::AbortRun(rs, image, CleanupRead);
}

void AbortWrite(DIBImage& image) {
    pptio::AbortRun(ws, image, AbandonWrite);
}

} // namespace PnmCodec
