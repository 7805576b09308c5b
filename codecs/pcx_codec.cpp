// PCX files: run-length coded scanlines of 1 to 4 planes, read into 8-bit palette or
// 24-bit images (the alpha plane of a 4-plane file composed over the background colour);
// written as version 5 files of 1 plane of 8 bits (more than 16
// colours), 4 planes of 1 bit (up to 16 colours) or 3 planes of 8 bits (true colour).
#include "codecs/pcx_codec.h"

#include "codecs/codec_core.h"
#include "codecs/pcx_pnm_tga_io.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace PcxCodec {
namespace {

constexpr int kHeaderBytes = 128;
constexpr int kTrailerBytes = 769; // 0x0C and 256 x (red, green, blue)
constexpr int kProgressPeriod = 64;
constexpr int kScanlineSlack = 64; // a run (at most 63 bytes) may be stored whole

// Mono 1 x 1; BitPlanes 2, 3 or 4 planes of 1 bit (4, 8 or 16 colours, EGA); Crumb 1 x 2
// (4 colours, CGA); Nibble 1 x 4; Byte 1 x 8; Rgb 3 x 8; Rgba 4 x 8.
enum class Layout { Invalid, Mono, BitPlanes, Crumb, Nibble, Byte, Rgb, Rgba };

struct Header {
    int manufacturer, version, encoding, bits;
    int xmin, ymin, xmax, ymax;
    int planes, bytesPerLine;
    uint8_t palette[48];
};

Header ParseHeader(const uint8_t* b) {
    Header h;
    h.manufacturer = b[0];
    h.version = b[1];
    h.encoding = b[2];
    h.bits = b[3];
    h.xmin = GetLE16(b + 4);
    h.ymin = GetLE16(b + 6);
    h.xmax = GetLE16(b + 8);
    h.ymax = GetLE16(b + 10);
    std::memcpy(h.palette, b + 16, 48);
    h.planes = b[65];
    h.bytesPerLine = GetLE16(b + 66);
    return h;
}

Layout LayoutOf(const Header& h) {
    if (h.planes == 1 && h.bits == 1) return Layout::Mono;
    if (h.planes >= 2 && h.planes <= 4 && h.bits == 1) return Layout::BitPlanes;
    if (h.planes == 1 && h.bits == 2) return Layout::Crumb;
    if (h.planes == 1 && h.bits == 4) return Layout::Nibble;
    if (h.planes == 1 && h.bits == 8) return Layout::Byte;
    if (h.planes == 3 && h.bits == 8) return Layout::Rgb;
    if (h.planes == 4 && h.bits == 8) return Layout::Rgba;
    return Layout::Invalid;
}

// The checks both the probe and the reader make before trusting anything else; the
// encoding byte and the layout keep Targa files with a 10-byte ID out of this codec.
bool HeaderPlausible(const Header& h) {
    return h.manufacturer == 10 && h.version <= 6 && h.planes <= 4 &&
           (h.encoding == 0 || h.encoding == 1) && LayoutOf(h) != Layout::Invalid;
}

// The colours of the palette picture a file reads into; 0 for true colour.
int ColorsOf(const Header& h) {
    switch (LayoutOf(h)) {
    case Layout::Mono:
        return 2;
    case Layout::BitPlanes:
        return 1 << h.planes;
    case Layout::Crumb:
        return 4;
    case Layout::Nibble:
        return 16;
    case Layout::Byte:
        return 256;
    default:
        return 0;
    }
}

// spread[v] holds in byte k the bit (7 - k) of v: eight 1-bit pixels in one load.
struct SpreadTable {
    uint64_t lane[256];
    SpreadTable() {
        for (int v = 0; v < 256; ++v) {
            uint64_t s = 0;
            for (int k = 0; k < 8; ++k)
                if (v & (0x80 >> k)) s |= uint64_t(1) << (8 * k);
            lane[v] = s;
        }
    }
};
const SpreadTable& Spread() {
    static const SpreadTable table;
    return table;
}

// --- Read state ------------------------------------------------------------------------

struct PcxReader final : pptio::ReadRun {
    using ReadRun::ReadRun;
    pptio::WorkBlock scanline;
    int runCount = 0;
    uint8_t runValue = 0;

    void Cleanup() override {
        scanline.Free();
        End();
    }
    [[noreturn]] void ReadError(const char* text) { Fail("%s", text); }
    [[noreturn]] void ReadOutOfMemory() { FailOutOfMemory(); }
    void DecodeRun(uint8_t* dst, int n);
    void ReadRaw(uint8_t* dst, int n);
    void LoadColors(const Header& h, Layout layout, long long start, RGBQUAD* table);
    void Decode() override;
};

// Sixteen bytes at once: the mask of those with both high bits set (count bytes).
#ifdef __SSE2__
inline int CountByteMask(__m128i b) {
    const __m128i high = _mm_set1_epi8(char(0xC0));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(b, high), high));
}
#endif

// Fills n bytes of run-length data; a run may carry over into the next scanline. Works
// on the stream's buffer with local pointers, and copies stretches of plain bytes
// sixteen at a time: this is the reader's hot path. `dst` has kScanlineSlack spare bytes.
void PcxReader::DecodeRun(uint8_t* dst, int n) {
    uint8_t* o = dst;
    uint8_t* const oend = dst + n;
    while (o < oend) {
        if (runCount > 0) {
            size_t k = std::min(size_t(runCount), size_t(oend - o));
            std::memset(o, runValue, k);
            o += k;
            runCount -= int(k);
            continue;
        }
        size_t available = 0;
        const uint8_t* start = in.Window(available);
        if (available == 0) ReadError("Unexpected EOF in PCX file");
        const uint8_t *p = start, *end = start + available;
        while (o < oend && p < end) {
#ifdef __SSE2__
            while (oend - o >= 16 && end - p >= 16) {
                __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
                int mask = CountByteMask(b);
                int plain = mask ? __builtin_ctz(unsigned(mask)) : 16;
                o += plain;
                p += plain;
                if (mask) break;
            }
            if (o == oend || p == end) break;
#endif
            uint8_t c = *p;
            if (c < 0xC0) {
                *o++ = c;
                ++p;
                continue;
            }
            if (p + 1 == end) break; // the pair is split by the buffer end
            if (c == 0xC1) {         // a high byte on its own: the commonest pair
                *o++ = p[1];
                p += 2;
                continue;
            }
            size_t count = c & 0x3F, room = size_t(oend - o);
            uint8_t v = p[1];
            p += 2;
            if (count > room) {
                std::memset(o, v, room);
                o = oend;
                runCount = int(count - room);
                runValue = v;
                break;
            }
            std::memset(o, v, kScanlineSlack); // a fixed size: a few stores, no call
            o += count;
        }
        in.Consume(size_t(p - start));
        if (o < oend && p + 1 == end && *p >= 0xC0) {
            int c = in.Get();
            int v = in.Get();
            if (v < 0) ReadError("Unexpected EOF in PCX file");
            runCount = c & 0x3F;
            runValue = uint8_t(v);
        }
    }
}

void PcxReader::ReadRaw(uint8_t* dst, int n) {
    if (in.Read(dst, size_t(n)) < size_t(n)) ReadError("Unexpected EOF in PCX file");
}

// One decoded scanline into picture row `row`; `background` (red, green, blue) is what
// an alpha plane's transparent pixels show.
void ConvertRow(Layout layout, int planes, const uint8_t* s, int bpl, int width, uint8_t* row,
                const uint8_t* background) {
    const uint64_t* spread = Spread().lane;
    int whole = width / 8, rest = width % 8;
    switch (layout) {
    case Layout::Mono:
    case Layout::BitPlanes: {
        int groups = whole + (rest ? 1 : 0);
        for (int i = 0; i < groups; ++i) {
            uint64_t px = 0;
            for (int p = 0; p < planes; ++p)
                px |= spread[s[p * bpl + i]] << p;
            if (i < whole)
                std::memcpy(row + 8 * i, &px, 8);
            else
                for (int k = 0; k < rest; ++k)
                    row[8 * i + k] = uint8_t(px >> (8 * k));
        }
        break;
    }
    case Layout::Crumb:
        for (int x = 0; x < width; ++x)
            row[x] = (s[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        break;
    case Layout::Nibble:
        for (int x = 0; x < width; ++x)
            row[x] = (x & 1) ? (s[x >> 1] & 15) : (s[x >> 1] >> 4);
        break;
    case Layout::Byte:
        std::memcpy(row, s, size_t(width));
        break;
    case Layout::Rgb: {
        const uint8_t *r = s, *g = s + bpl, *b = s + 2 * bpl;
        for (int x = 0; x < width; ++x, row += 3) {
            row[0] = b[x];
            row[1] = g[x];
            row[2] = r[x];
        }
        break;
    }
    case Layout::Rgba: {
        const uint8_t *r = s, *g = s + bpl, *b = s + 2 * bpl, *a = s + 3 * bpl;
        for (int x = 0; x < width; ++x, row += 3) {
            row[0] = Over8(b[x], a[x], background[2]);
            row[1] = Over8(g[x], a[x], background[1]);
            row[2] = Over8(r[x], a[x], background[0]);
        }
        break;
    }
    case Layout::Invalid:
        break;
    }
}

// The colour staging table: the trailing 256-colour palette of 8-bit files, the header
// palette of files of 4 to 16 colours, black and white for 1-bit files.
void PcxReader::LoadColors(const Header& h, Layout layout, long long start, RGBQUAD* table) {
    uint8_t rgb[768] = {};
    if (layout == Layout::Mono) {
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
        return;
    }
    if (layout == Layout::Byte) {
        for (int i = 0; i < 256; ++i)
            rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = uint8_t(i);
        if (h.version >= 5 && in.Seek(-kTrailerBytes, SEEK_END) &&
            in.Tell() >= start + kHeaderBytes && in.Get() == 12) {
            uint8_t trailer[768];
            if (in.Read(trailer, 768) == 768) std::memcpy(rgb, trailer, 768);
        }
        if (!in.Seek(start + kHeaderBytes, SEEK_SET)) ReadError("Unexpected EOF in PCX file");
    } else {
        std::memcpy(rgb, h.palette, 48);
    }
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
}

// Header, colours, image and pixels; unwinds through ReadError on any failure.
void PcxReader::Decode() {
    DIBImage& image = Picture();
    long long start = in.Tell();
    uint8_t bytes[kHeaderBytes];
    if (in.Read(bytes, kHeaderBytes) < size_t(kHeaderBytes))
        ReadError("Unexpected EOF in PCX file");
    Header h = ParseHeader(bytes);
    if (!HeaderPlausible(h)) ReadError("Invalid or unsupported PCX file");
    Layout layout = LayoutOf(h);
    int width = h.xmax - h.xmin + 1, height = h.ymax - h.ymin + 1;
    if (width < 1 || height < 1) ReadError("Invalid or unsupported PCX file");
    // Every plane line must hold the row it claims; otherwise the conversion would read
    // past the scanline.
    long long needed = (static_cast<long long>(width) * h.bits + 7) / 8;
    if (h.bytesPerLine < needed) ReadError("Invalid or unsupported PCX file");
    bool trueColor = layout == Layout::Rgb || layout == Layout::Rgba;
    if (!DibSizeAcceptable(width, height, trueColor ? 24 : 8)) ReadOutOfMemory();

    RGBQUAD table[256] = {};
    if (!trueColor) LoadColors(h, layout, start, table);

    image.SetNaturalSize(width, height);
    if (!image.Create(width, height, trueColor, trueColor ? nullptr : table, ColorsOf(h), 0))
        ReadOutOfMemory();
    int lineBytes = h.planes * h.bytesPerLine;
    // Spare bytes let runs be stored whole and the 1-bit conversion load whole groups.
    if (!scanline.Alloc(uint64_t(lineBytes) + kScanlineSlack)) ReadOutOfMemory();
    if (!LockImage()) ReadOutOfMemory();

    const unsigned rgb = DefaultBackgroundRgb();
    const uint8_t background[3] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
    StartProgress();
    uint8_t* line = scanline.Data();
    for (int y = 0; y < height; ++y) {
        if (!Tick(y, height, kProgressPeriod, true)) Abort();
        if (h.encoding == 0)
            ReadRaw(line, lineBytes);
        else
            DecodeRun(line, lineBytes);
        ConvertRow(layout, h.planes, line, h.bytesPerLine, width, image.RowPtr(y), background);
    }
    scanline.Free();
    image.Unlock();
    locked = false;

    // A cancel during the reduction leaves the picture unreduced; that is still a load.
    int q = image.QuantizeForDisplay(!quiet);
    if (q == 0 && !quiet) ReadError("Not enough memory for quantization step");
}

// --- Write state -----------------------------------------------------------------------

struct PcxWriter final : pptio::WriteRun {
    using WriteRun::WriteRun;
    pptio::WorkBlock scanline;
    pptio::WorkBlock codedBlock; // one run-length coded scanline
    long row = 0, rows = 0;

    void Close(bool removeFile) override {
        scanline.Free();
        codedBlock.Free();
        End(removeFile);
    }
    [[noreturn]] void WriteError(const char* text) { Fail("%s", text); }
    void EncodeScanline(const uint8_t* s, int n);
    void Encode() override;
};

// A run of 2 to 63 bytes, or a single byte that would read as a count, takes a count
// byte; every other single byte stands for itself.
uint8_t* PutRun(uint8_t* o, uint8_t value, int count) {
    if (count >= 2 || value >= 0xC0) *o++ = uint8_t(0xC0 | count);
    *o++ = value;
    return o;
}

// One run of `count` bytes (any length) of value v, stored without a branch for the
// usual run of at most 63 bytes.
inline uint8_t* PutAnyRun(uint8_t* o, uint8_t v, size_t count) {
    for (; count > 63; count -= 63)
        o = PutRun(o, v, 63);
    int pair = (count > 1) | (v >= 0xC0);
    o[0] = pair ? uint8_t(0xC0 | count) : v;
    o[1] = v;
    return o + 1 + pair;
}

// Codes one scanline (all planes), with room for the worst case of two bytes a byte.
// Runs of photographs are short and irregular, so the coder finds where runs end 64
// bytes at a time (a byte that differs from its successor ends one) and spends its time
// per run, without a branch that depends on the data.
void PcxWriter::EncodeScanline(const uint8_t* s, int n) {
    if (!Tick(row, rows, kProgressPeriod, true)) Abort();
    ++row;
    // Straight into the output buffer when the worst case fits there.
    uint8_t* const direct = out.Reserve(2 * size_t(n));
    uint8_t* const coded = direct ? direct : codedBlock.Data();
    uint8_t* o = coded;
    size_t start = 0, i = 0, total = size_t(n);
#ifdef __SSE2__
    for (; i + 65 <= total; i += 64) {
        uint64_t equal = 0;
        for (int k = 0; k < 4; ++k) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16 * k));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16 * k + 1));
            equal |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << (16 * k);
        }
        for (uint64_t ends = ~equal; ends; ends &= ends - 1) {
            size_t end = i + size_t(__builtin_ctzll(ends));
            o = PutAnyRun(o, s[start], end + 1 - start);
            start = end + 1;
        }
    }
#endif
    for (; i < total; ++i)
        if (i + 1 == total || s[i] != s[i + 1]) {
            o = PutAnyRun(o, s[start], i + 1 - start);
            start = i + 1;
        }
    if (direct)
        out.Commit(size_t(o - coded));
    else
        out.Write(coded, size_t(o - coded));
    if (out.Failed()) WriteError("File write error");
}

void PcxWriter::Encode() {
    DIBImage& image = Picture();
    int width = image.Width(), height = image.Height();
    bool trueColor = image.IsTrueColor();
    int n = image.NumColors();

    // A safe copy of the colours: indices at or above the colour count are written as 0,
    // as the readers take them, and never look beyond the table.
    RGBQUAD colors[256] = {};
    uint8_t remap[256];
    if (!trueColor) {
        std::memcpy(colors, image.ColorsPtr(), size_t(n) * 4);
        pptio::SafeIndexMap(n, remap);
    }
    // Up to 16 colours, including 1 and 2, go into the standard 16-colour layout, which
    // every reader knows and which keeps the colours. 1-bit files would lose them: they
    // are black and white by definition, and some readers even take 0 as white.
    int planes, bits;
    if (trueColor)
        planes = 3, bits = 8;
    else if (n > 16)
        planes = 1, bits = 8;
    else
        planes = 4, bits = 1;
    int bpl = ((width * bits + 15) / 16) * 2;
    // BytesPerLine is a 16-bit field: a wider line cannot be described at all.
    if (bpl > 0xFFFF)
        Fail("Picture too wide for a PCX file (%d pixels; at most %d)", width,
             (0xFFFF / 2 * 2 * 8) / bits);

    uint8_t header[kHeaderBytes] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = uint8_t(bits);
    PutLE16(header + 8, width - 1);
    PutLE16(header + 10, height - 1);
    PutLE16(header + 12, 300);
    PutLE16(header + 14, 300);
    if (!trueColor && n <= 16)
        for (int i = 0; i < 16; ++i) {
            header[16 + 3 * i] = colors[i].rgbRed;
            header[17 + 3 * i] = colors[i].rgbGreen;
            header[18 + 3 * i] = colors[i].rgbBlue;
        }
    header[65] = uint8_t(planes);
    PutLE16(header + 66, bpl);
    PutLE16(header + 68, 1);
    PutLE16(header + 70, 640);
    PutLE16(header + 72, 480);
    out.Write(header, kHeaderBytes);
    if (out.Failed()) WriteError("File write error");

    int lineBytes = planes * bpl;
    if (!scanline.Alloc(uint64_t(lineBytes)) || !codedBlock.Alloc(2 * uint64_t(lineBytes)))
        FailOutOfMemory();
    uint8_t* line = scanline.Data();
    rows = height;
    row = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = image.RowPtr(y);
        if (trueColor) {
            uint8_t *r = line, *g = line + bpl, *b = line + 2 * bpl;
            for (int x = 0; x < width; ++x, src += 3) {
                b[x] = src[0];
                g[x] = src[1];
                r[x] = src[2];
            }
        } else if (bits == 8) {
            for (int x = 0; x < width; ++x)
                line[x] = remap[src[x]];
        } else {
            std::memset(line, 0, size_t(lineBytes));
            for (int x = 0; x < width; ++x) {
                int index = remap[src[x]];
                uint8_t mask = uint8_t(0x80 >> (x & 7));
                for (int p = 0; p < 4; ++p)
                    if (index & (1 << p)) line[p * bpl + (x >> 3)] |= mask;
            }
        }
        EncodeScanline(line, lineBytes);
    }
    if (bits == 8 && planes == 1) {
        uint8_t trailer[kTrailerBytes];
        trailer[0] = 12;
        for (int i = 0; i < 256; ++i) {
            trailer[1 + 3 * i] = colors[i].rgbRed;
            trailer[2 + 3 * i] = colors[i].rgbGreen;
            trailer[3 + 3 * i] = colors[i].rgbBlue;
        }
        out.Write(trailer, kTrailerBytes);
    }
    scanline.Free();
    codedBlock.Free();
    if (!out.Finish()) WriteError("File write error");
}

enum class HeaderRead { Whole, Short, CannotOpen };

// The file's 128-byte header, for the probe and the description.
HeaderRead ReadHeaderOf(const char* path, Header& h) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return HeaderRead::CannotOpen;
    uint8_t bytes[kHeaderBytes];
    const size_t got = std::fread(bytes, 1, kHeaderBytes, f);
    std::fclose(f);
    if (got < size_t(kHeaderBytes)) return HeaderRead::Short;
    h = ParseHeader(bytes);
    return HeaderRead::Whole;
}

} // namespace

// --- Entry points ----------------------------------------------------------------------

int Probe(CodecRun& run) {
    Header h;
    const HeaderRead got = ReadHeaderOf(run.Path(), h);
    if (got == HeaderRead::CannotOpen) return kTypeCannotOpen;
    if (got == HeaderRead::Short || !HeaderPlausible(h)) return kTypeUnknown;
    run.Image().SetFileSize(std::max(0, h.xmax - h.xmin + 1), std::max(0, h.ymax - h.ymin + 1));
    return kTypePcx;
}

bool Describe(CodecRun& run, HeaderFacts& facts) {
    Header h;
    if (ReadHeaderOf(run.Path(), h) != HeaderRead::Whole) return false;
    const int width = h.xmax - h.xmin + 1, height = h.ymax - h.ymin + 1;
    // The checks the read makes before decoding; the run-length rows are not walked.
    if (!HeaderPlausible(h) || width < 1 || height < 1 ||
        h.bytesPerLine < (static_cast<long long>(width) * h.bits + 7) / 8)
        return false;
    facts.width = width;
    facts.height = height;
    facts.colors = ColorsOf(h);
    return true;
}

bool Read(CodecRun& run) {
    return pptio::Read<PcxReader>(run);
}

// A failed read keeps the rows read so far: the preview shows them.
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    return pptio::Preview<PcxReader>(run, boxWidth, boxHeight);
}

bool Write(CodecRun& run) {
    return pptio::Write<PcxWriter>(run);
}

} // namespace PcxCodec
