// TIFF reading: our own probe, and the reader on top of libtiff. Palette, grey and
// bilevel pictures, RGB (strips or tiles, contiguous or planar) and 8-bit CMYK with its
// inks together are converted here, samples of 16 or 32 bits (and floating-point ones)
// reduced to 8 bits; every other photometric interpretation (other separations, YCbCr,
// CIELab, ...) goes through libtiff's RGBA interface, which converts it or refuses it in
// its own words.
#include "codecs/tiff_codec.h"

#include "base/global_blocks.h"
#include "codecs/tiff_internal.h"
#include "document/orientation.h"
#include "platform/kernel.h"
#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace TiffCodec {
using namespace detail;

namespace {

// How the pixels reach the image.
enum class Layout {
    Indexed,   // one sample of 1, 4 or 8 bits: palette, black-is-zero, white-is-zero
    Rgb,       // RGB or CMYK, samples of a pixel together (further samples skipped)
    RgbPlanar, // RGB, one plane per sample
    Rgba,      // anything else, through libtiff's RGBA interface
};

// Samples wider than a byte, reduced to 8 bits in place as they are read.
enum class Wide {
    None,
    Uint16,  // v * 255 / 65535, as 16-bit PPM samples
    Uint32,  // v * 255 / (2^32 - 1)
    Float32, // 0 ... 1 to 0 ... 255, rounded; outside clamped, NaN 0
    Float64,
};

// One read: plain state of its own, so that reads may run at once.
struct ReadRun {
    CodecRun* codec = nullptr;
    DIBImage* image = nullptr;
    TIFF* tif = nullptr;
    TIFF* planeTif[2] = {}; // the green and blue planes' own handles
    bool quiet = false;
    bool active = false;
    bool locked = false;
    bool progress = false;
    bool cancelled = false;
    HGLOBAL block = nullptr;
    LibraryMessages messages{};
    TIFFRGBAImage rgba{};
    bool rgbaBegun = false;
    bool jpegToRgb = false; // YCbCr JPEG data asked for as RGB
    bool cmyk = false;      // 8-bit CMYK inks, converted as libtiff's RGBA interface does
    uint64_t chunkRowBytes = 0;
    uint64_t rawChunkBytes = 0; // libtiff's buffer of one chunk's compressed bytes
    // The picture.
    uint32_t width = 0, height = 0;
    uint16_t spp = 1, bps = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
    Wide wide = Wide::None;
    uint16_t orientation = ORIENTATION_TOPLEFT; // how the rows are stored
    bool autoOrient = false;                    // put upright after the read
    unsigned sampleBytes = 1; // in the file; 1 for 1, 4 and 8 bits
    // Bytes from one image row to the next. Like top, it is filled in once the image is locked,
    // and top must not be used after ReleaseWork has unlocked it.
    uint64_t stride = 0;
    uint8_t* top = nullptr; // picture row 0
};
[[noreturn]] void Fail(ReadRun& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void Fail(ReadRun& run, const char* format, ...) {
    char text[300];
    va_list a;
    va_start(a, format);
    std::vsnprintf(text, sizeof text, format, a);
    va_end(a);
    if (!run.quiet) run.codec->WarnText(text);
    throw CodecAbort{};
}

// A library call failed: libtiff's own text, or ours when it gave none.
[[noreturn]] void FailLibrary(ReadRun& run, const char* fallback) {
    Fail(run, "%s", run.messages.have ? run.messages.text : fallback);
}

[[noreturn]] void FailOutOfMemory(ReadRun& run) {
    if (!run.quiet) run.codec->OutOfMemory();
    throw CodecAbort{};
}

[[noreturn]] void Cancel(ReadRun& run) {
    run.cancelled = true;
    throw CodecAbort{};
}

// Progress on a period of 32 rows, polling in between (nothing in quiet mode).
void RowProgress(ReadRun& run, uint32_t row) {
    if (!run.progress) return;
    if (row % 32 == 0) {
        if (!run.codec->Step(long(row), long(run.height))) Cancel(run);
    } else if (!run.codec->Poll()) {
        Cancel(run);
    }
}

uint8_t* WorkBuffer(ReadRun& run, uint64_t bytes) {
    if (bytes == 0 || bytes > uint64_t(std::numeric_limits<tmsize_t>::max())) FailOutOfMemory(run);
    FreeLockedBlock(run.block);
    uint8_t* p = static_cast<uint8_t*>(AllocLockedBlock(bytes, run.block));
    if (!p) FailOutOfMemory(run);
    return p;
}

uint8_t* PictureRow(ReadRun& run, uint32_t y) {
    return run.top - uint64_t(y) * run.stride;
}

// Bytes a row of n pixels needs in the file's layout.
uint64_t PackedBytes(ReadRun& run, uint32_t n) {
    if (run.spp >= 3) return uint64_t(n) * run.spp * run.sampleBytes;
    return (uint64_t(n) * run.bps + 7) / 8;
}

uint8_t FloatSample(double v) {
    if (!(v > 0)) return 0; // NaN too
    if (v >= 1) return 255;
    return uint8_t(v * 255 + 0.5);
}

// `count` wide samples at buf (native byte order: libtiff swaps them) become as many
// bytes at its start. Each sample is read before its byte is written over it.
void ReduceSamples(const ReadRun& run, uint8_t* buf, uint64_t count) {
    switch (run.wide) {
    case Wide::None:
        return;
    case Wide::Uint16:
        for (uint64_t i = 0; i < count; ++i) {
            uint16_t v;
            std::memcpy(&v, buf + 2 * i, 2);
            buf[i] = uint8_t(uint32_t(v) * 255 / 65535);
        }
        return;
    case Wide::Uint32:
        for (uint64_t i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, buf + 4 * i, 4);
            buf[i] = uint8_t(uint64_t(v) * 255 / 0xFFFFFFFFu);
        }
        return;
    case Wide::Float32:
        for (uint64_t i = 0; i < count; ++i) {
            float v;
            std::memcpy(&v, buf + 4 * i, 4);
            buf[i] = FloatSample(v);
        }
        return;
    case Wide::Float64:
        for (uint64_t i = 0; i < count; ++i) {
            double v;
            std::memcpy(&v, buf + 8 * i, 8);
            buf[i] = FloatSample(v);
        }
        return;
    }
}

// The reduction of bits per sample and sample format; false when it has none.
bool ChooseWide(ReadRun& run, uint16_t format) {
    const bool integer = format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID;
    if (run.bps == 16 && integer)
        run.wide = Wide::Uint16;
    else if (run.bps == 32 && integer)
        run.wide = Wide::Uint32;
    else if (run.bps == 32 && format == SAMPLEFORMAT_IEEEFP)
        run.wide = Wide::Float32;
    else if (run.bps == 64 && format == SAMPLEFORMAT_IEEEFP)
        run.wide = Wide::Float64;
    else
        return false;
    run.sampleBytes = run.bps / 8;
    return true;
}

// n pixels of a file row (starting at its first pixel) into the image at dst.
void ConvertPixels(ReadRun& run, const uint8_t* src, uint8_t* dst, uint32_t n) {
    if (run.cmyk) {
        const unsigned spp = run.spp;
        for (uint32_t x = 0; x < n; ++x, src += spp, dst += 3) {
            const unsigned k = 255u - src[3];
            dst[0] = uint8_t(k * (255u - src[2]) / 255u);
            dst[1] = uint8_t(k * (255u - src[1]) / 255u);
            dst[2] = uint8_t(k * (255u - src[0]) / 255u);
        }
        return;
    }
    if (run.spp >= 3) {
        const unsigned spp = run.spp;
        for (uint32_t x = 0; x < n; ++x, src += spp, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        return;
    }
    switch (run.bps) {
    case 4:
        for (uint32_t x = 0; x < n; ++x)
            dst[x] = x & 1 ? src[x >> 1] & 15 : src[x >> 1] >> 4;
        break;
    case 1:
        for (uint32_t x = 0; x < n; ++x)
            dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    default: // 8 bits, or wide samples already reduced
        std::memcpy(dst, src, n);
        break;
    }
}

// The colour staging table of a one-sample picture; false when its photometric
// interpretation is not one of ours (the RGBA interface takes it then).
bool StagingTable(ReadRun& run, RGBQUAD* table, int& count) {
    count = 1 << std::min<int>(run.bps, 8);
    switch (run.photometric) {
    case PHOTOMETRIC_PALETTE: {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(run.tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
        // Old writers store 8-bit values in the 16-bit arrays.
        bool eightBit = true;
        for (int i = 0; i < count && eightBit; ++i)
            eightBit = r[i] < 256 && g[i] < 256 && b[i] < 256;
        int shift = eightBit ? 0 : 8;
        for (int i = 0; i < count; ++i)
            table[i] =
                RGBQUAD{uint8_t(b[i] >> shift), uint8_t(g[i] >> shift), uint8_t(r[i] >> shift), 0};
        return true;
    }
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: {
        const int top = count - 1;
        for (int i = 0; i < count; ++i) {
            int v = i * 255 / top; // 0, 17, ..., 255 for 4 bits
            if (run.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
            table[i] = RGBQUAD{uint8_t(v), uint8_t(v), uint8_t(v), 0};
        }
        return true;
    }
    default:
        return false;
    }
}

void ReadStrips(ReadRun& run) {
    const uint64_t need = PackedBytes(run, run.width);
    uint8_t* line =
        WorkBuffer(run, std::max<uint64_t>(uint64_t(TIFFScanlineSize64(run.tif)), need));
    for (uint32_t y = 0; y < run.height; ++y) {
        RowProgress(run, y);
        if (TIFFReadScanline(run.tif, line, y, 0) < 0) FailLibrary(run, "TIFF: Read error");
        ReduceSamples(run, line, uint64_t(run.width) * run.spp);
        ConvertPixels(run, line, PictureRow(run, y), run.width);
    }
}

void TileSize(ReadRun& run, uint32_t& tw, uint32_t& th) {
    tw = th = 0;
    TIFFGetField(run.tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(run.tif, TIFFTAG_TILELENGTH, &th);
    if (tw < 1 || th < 1) Fail(run, "TIFF: Invalid tile size %ux%u", tw, th);
}

void ReadTiles(ReadRun& run) {
    uint32_t tw, th;
    TileSize(run, tw, th);
    const uint64_t tileBytes = uint64_t(TIFFTileSize64(run.tif));
    const uint64_t rowBytes = uint64_t(TIFFTileRowSize64(run.tif)) / run.sampleBytes;
    uint8_t* tile = WorkBuffer(run, tileBytes);
    const uint64_t across = (uint64_t(run.width) + tw - 1) / tw;
    const uint64_t down = (uint64_t(run.height) + th - 1) / th;
    const uint64_t total = across * down;
    uint64_t done = 0;
    for (uint32_t y0 = 0; y0<run.height; y0 = th> run.height - y0 ? run.height : y0 + th) {
        const uint32_t rows = std::min(th, run.height - y0);
        for (uint32_t x0 = 0; x0<run.width; x0 = tw> run.width - x0 ? run.width : x0 + tw) {
            if (run.progress && !run.codec->Step(long(done), long(total))) Cancel(run);
            ++done;
            if (TIFFReadTile(run.tif, tile, x0, y0, 0, 0) < 0) FailLibrary(run, "TIFF: Read error");
            ReduceSamples(run, tile, tileBytes / run.sampleBytes);
            const uint32_t cols = std::min(tw, run.width - x0);
            const uint64_t dstOffset = uint64_t(x0) * (run.spp >= 3 ? 3 : 1);
            for (uint32_t r = 0; r < rows; ++r)
                ConvertPixels(run, tile + r * rowBytes, PictureRow(run, y0 + r) + dstOffset, cols);
        }
    }
}

void ConvertChunk(void* context, const uint8_t* chunk, uint32_t x0, uint32_t y0, uint32_t cols,
                  uint32_t rows) {
    ReadRun& run = *static_cast<ReadRun*>(context);
    const uint64_t dstOffset = uint64_t(x0) * (run.spp >= 3 ? 3 : 1);
    for (uint32_t r = 0; r < rows; ++r)
        ConvertPixels(run, chunk + r * run.chunkRowBytes, PictureRow(run, y0 + r) + dstOffset,
                      cols);
}

// Strips of 8-bit samples decode straight into the picture: the memory of a strip's rows
// (the lowest row first, the picture being stored bottom-up) takes its decoded rows, which
// are then spread to the picture's row length and turned over, red and blue swapped.
uint8_t* PlaceStrip(void* context, uint32_t y0, uint32_t rows) {
    ReadRun& run = *static_cast<ReadRun*>(context);
    return PictureRow(run, y0 + rows - 1);
}

void SettleStrip(void* context, uint8_t* at, uint32_t, uint32_t rows, uint8_t* scratch) {
    ReadRun& run = *static_cast<ReadRun*>(context);
    const uint64_t rowBytes = run.chunkRowBytes, stride = run.stride;
    if (!scratch) {
        std::memset(at, 0, size_t(stride * rows)); // as the picture was before
        return;
    }
    // From the last row on, so that no row is moved over one not yet moved.
    if (stride != rowBytes)
        for (uint32_t r = rows; r-- > 1;)
            std::memmove(at + r * stride, at + r * rowBytes, size_t(rowBytes));
    for (uint32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = at + top * stride;
        uint8_t* b = at + bottom * stride;
        std::memcpy(scratch, a, size_t(rowBytes));
        ConvertPixels(run, b, a, run.width);
        ConvertPixels(run, scratch, b, run.width);
    }
    if (rows % 2 && run.spp >= 3) { // the middle row stays where it is
        uint8_t* p = at + uint64_t(rows / 2) * stride;
        for (uint32_t x = 0; x < run.width; ++x, p += 3)
            std::swap(p[0], p[2]);
    }
}

// Strips or tiles of a compressed file on several threads, when that pays.
bool ReadChunksInParallel(ReadRun& run, const char* path, uint16_t compression) {
    if (run.wide != Wide::None) return false; // reduced in place, on this thread
    ChunkJob job;
    job.path = path;
    job.jpegToRgb = run.jpegToRgb;
    job.directory = TIFFCurrentDirectory(run.tif);
    job.tiled = TIFFIsTiled(run.tif) != 0;
    job.width = run.width;
    job.height = run.height;
    if (job.tiled) {
        TileSize(run, job.chunkWidth, job.chunkHeight);
        job.rowBytes = uint64_t(TIFFTileRowSize64(run.tif));
        job.chunkBytes = uint64_t(TIFFTileSize64(run.tif));
        const uint64_t count = ((uint64_t(run.width) + job.chunkWidth - 1) / job.chunkWidth) *
                               ((uint64_t(run.height) + job.chunkHeight - 1) / job.chunkHeight);
        if (count > TIFFNumberOfTiles(run.tif)) return false;
        job.chunks = uint32_t(count);
    } else {
        uint32_t rps = run.height;
        TIFFGetFieldDefaulted(run.tif, TIFFTAG_ROWSPERSTRIP, &rps);
        job.chunkWidth = run.width;
        job.chunkHeight = std::clamp<uint32_t>(rps, 1, run.height);
        job.rowBytes = uint64_t(TIFFScanlineSize64(run.tif));
        job.chunkBytes =
            std::max<uint64_t>(uint64_t(TIFFStripSize64(run.tif)), job.rowBytes * job.chunkHeight);
        const uint64_t count = (uint64_t(run.height) + job.chunkHeight - 1) / job.chunkHeight;
        if (count > TIFFNumberOfStrips(run.tif)) return false;
        job.chunks = uint32_t(count);
    }
    unsigned threads = ChunkThreads(job.chunks, uint64_t(run.width) * run.height, compression);
    if (threads < 2) return false;
    if (job.chunkBytes == 0 || job.chunkBytes > uint64_t(std::numeric_limits<tmsize_t>::max()))
        FailOutOfMemory(run);
    // Each thread holds a decoded tile or a row of a strip, and libtiff a chunk's compressed
    // bytes: together they stay within the picture's memory ceiling beside the picture
    // itself and within what is left of the bound on all memory, or the chunks are read
    // one by one.
    const uint64_t ceiling = PictureMemoryCeiling();
    const uint64_t room =
        std::min(ceiling - std::min(ceiling, run.stride * run.height), HeldMemoryLeft());
    const uint64_t perThread = run.rawChunkBytes + (job.tiled ? job.chunkBytes : job.rowBytes);
    threads = unsigned(std::min<uint64_t>(threads, room / std::max<uint64_t>(perThread, 1)));
    if (threads < 2) return false;
    run.chunkRowBytes = job.rowBytes;
    // In place when a decoded row is laid out as the picture's (three samples of 8 bits or
    // one) and fits its row.
    const bool samePixels = run.bps == 8 && (run.spp == 3 || run.spp == 1);
    if (!job.tiled && samePixels && job.rowBytes <= run.stride &&
        job.rowBytes == PackedBytes(run, run.width)) {
        job.place = PlaceStrip;
        job.settle = SettleStrip;
    }
    job.convert = ConvertChunk;
    job.context = &run;
    LibraryMessages failure{};
    switch (ReadChunks(job, threads, run.progress ? run.codec : nullptr, failure)) {
    case ChunkResult::Done:
        return true;
    case ChunkResult::Cancelled:
        Cancel(run);
    case ChunkResult::OutOfMemory:
        FailOutOfMemory(run);
    case ChunkResult::Failed:
        Fail(run, "%s", failure.have ? failure.text : "TIFF: Read error");
    }
    return true;
}

// Separate planes: the red, green and blue planes of a strip or tile are read, then
// interleaved.
void InterleavePlanes(ReadRun& run, uint8_t* const planes[3], uint64_t planeRowBytes, uint32_t x0,
                      uint32_t cols, uint32_t y0, uint32_t rows) {
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* red = planes[0] + r * planeRowBytes;
        const uint8_t* green = planes[1] + r * planeRowBytes;
        const uint8_t* blue = planes[2] + r * planeRowBytes;
        uint8_t* dst = PictureRow(run, y0 + r) + uint64_t(x0) * 3;
        for (uint32_t x = 0; x < cols; ++x, dst += 3) {
            dst[0] = blue[x];
            dst[1] = green[x];
            dst[2] = red[x];
        }
    }
}

// Separate planes in strips: a handle of its own for each plane, each reading its
// plane's rows in order, so that only a row of every plane is held (one strip of a
// plane may be the whole plane).
void ReadPlanarStrips(ReadRun& run) {
    const uint64_t line = std::max<uint64_t>(uint64_t(TIFFScanlineSize64(run.tif)),
                                             uint64_t(run.width) * run.sampleBytes);
    uint8_t* base = WorkBuffer(run, line * 3);
    uint8_t* planes[3] = {base, base + line, base + 2 * line};
    TIFF* handles[3] = {run.tif, nullptr, nullptr};
    const tdir_t directory = TIFFCurrentDirectory(run.tif);
    for (int s = 1; s < 3; ++s) {
        run.planeTif[s - 1] = OpenTiff(run.codec->Path(), "rm", run.messages);
        handles[s] = run.planeTif[s - 1];
        if (!handles[s] || (directory != 0 && !TIFFSetDirectory(handles[s], directory)))
            FailLibrary(run, "TIFF: Cannot open file");
    }
    for (uint32_t y = 0; y < run.height; ++y) {
        RowProgress(run, y);
        for (uint16_t s = 0; s < 3; ++s) {
            if (TIFFReadScanline(handles[s], planes[s], y, s) < 0)
                FailLibrary(run, "TIFF: Read error");
            ReduceSamples(run, planes[s], run.width);
        }
        InterleavePlanes(run, planes, line, 0, run.width, y, 1);
    }
}

void ReadPlanarTiles(ReadRun& run) {
    uint32_t tw, th;
    TileSize(run, tw, th);
    const uint64_t rowBytes = uint64_t(TIFFTileRowSize64(run.tif)) / run.sampleBytes;
    const uint64_t tileBytes = uint64_t(TIFFTileSize64(run.tif));
    uint8_t* base = WorkBuffer(run, tileBytes * 3);
    uint8_t* planes[3] = {base, base + tileBytes, base + 2 * tileBytes};
    const uint64_t total =
        ((uint64_t(run.width) + tw - 1) / tw) * ((uint64_t(run.height) + th - 1) / th);
    uint64_t done = 0;
    for (uint32_t y0 = 0; y0<run.height; y0 = th> run.height - y0 ? run.height : y0 + th) {
        const uint32_t rows = std::min(th, run.height - y0);
        for (uint32_t x0 = 0; x0<run.width; x0 = tw> run.width - x0 ? run.width : x0 + tw) {
            if (run.progress && !run.codec->Step(long(done), long(total))) Cancel(run);
            ++done;
            for (uint16_t s = 0; s < 3; ++s)
                if (TIFFReadTile(run.tif, planes[s], x0, y0, 0, s) < 0)
                    FailLibrary(run, "TIFF: Read error");
                else
                    ReduceSamples(run, planes[s], tileBytes / run.sampleBytes);
            InterleavePlanes(run, planes, rowBytes, x0, std::min(tw, run.width - x0), y0, rows);
        }
    }
}

// libtiff's RGBA interface: set up before the image exists, so that a file it cannot
// convert is refused without leaving a picture behind.
void BeginRgba(ReadRun& run) {
    char why[1024] = "";
    if (!TIFFRGBAImageOK(run.tif, why) || !TIFFRGBAImageBegin(&run.rgba, run.tif, 1, why))
        Fail(run, "%s", why[0] ? why : "TIFF: Cannot convert this image");
    run.rgbaBegun = true;
    // Put upright after the read like the other layouts; without that, libtiff's own
    // handling (it flips rows and columns but never transposes).
    run.rgba.req_orientation = run.autoOrient ? run.orientation : ORIENTATION_TOPLEFT;
}

// Bands of whole strips or tile rows, top row first.
void ReadThroughRgba(ReadRun& run) {
    uint32_t band = run.height;
    if (TIFFIsTiled(run.tif))
        TIFFGetField(run.tif, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetFieldDefaulted(run.tif, TIFFTAG_ROWSPERSTRIP, &band);
    // A whole-image strip is read in one band unless that would be huge.
    const uint64_t rowBytes = uint64_t(run.width) * 4;
    const uint64_t maxBand = std::max<uint64_t>(1, (uint64_t(64) << 20) / rowBytes);
    band = uint32_t(std::clamp<uint64_t>(band, 1, std::min<uint64_t>(run.height, maxBand)));
    uint32_t* raster = reinterpret_cast<uint32_t*>(WorkBuffer(run, rowBytes * band));
    for (uint32_t y0 = 0; y0 < run.height; y0 += std::min(band, run.height - y0)) {
        const uint32_t rows = std::min(band, run.height - y0);
        if (run.progress && !run.codec->Step(long(y0), long(run.height))) Cancel(run);
        run.rgba.row_offset = int(y0);
        run.rgba.col_offset = 0;
        if (!TIFFRGBAImageGet(&run.rgba, raster, run.width, rows))
            FailLibrary(run, "TIFF: Read error");
        for (uint32_t r = 0; r < rows; ++r) {
            const uint32_t* src = raster + uint64_t(r) * run.width;
            uint8_t* dst = PictureRow(run, y0 + r);
            for (uint32_t x = 0; x < run.width; ++x, dst += 3) {
                dst[0] = uint8_t(TIFFGetB(src[x]));
                dst[1] = uint8_t(TIFFGetG(src[x]));
                dst[2] = uint8_t(TIFFGetR(src[x]));
            }
        }
    }
}

Layout ChooseLayout(ReadRun& run, uint16_t compression) {
    if (run.spp == 1) {
        if (run.photometric == PHOTOMETRIC_MINISBLACK || run.photometric == PHOTOMETRIC_MINISWHITE)
            return Layout::Indexed;
        if (run.photometric == PHOTOMETRIC_PALETTE) {
            uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (TIFFGetField(run.tif, TIFFTAG_COLORMAP, &r, &g, &b)) return Layout::Indexed;
        }
        return Layout::Rgba;
    }
    // Three or more samples of 8 bits.
    if (run.photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG &&
        run.planar == PLANARCONFIG_CONTIG) {
        // The JPEG codec hands out RGB when asked: no subsampled layout to undo.
        TIFFSetField(run.tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        run.jpegToRgb = true;
        return Layout::Rgb;
    }
    if (run.photometric == PHOTOMETRIC_SEPARATED) {
        // Four inks of 8 bits together: the RGBA interface's conversion, row by row here
        // and on several threads; other separations go through that interface.
        uint16_t inkset = INKSET_CMYK;
        TIFFGetFieldDefaulted(run.tif, TIFFTAG_INKSET, &inkset);
        if (inkset != INKSET_CMYK || run.spp < 4 || run.bps != 8 ||
            run.planar != PLANARCONFIG_CONTIG)
            return Layout::Rgba;
        run.cmyk = true;
        return Layout::Rgb;
    }
    if (run.photometric != PHOTOMETRIC_RGB) return Layout::Rgba;
    return run.planar == PLANARCONFIG_SEPARATE ? Layout::RgbPlanar : Layout::Rgb;
}

// The libtiff sizes must cover what the conversion reads; otherwise the RGBA
// interface, which knows the layout, takes the file.
Layout CheckSizes(ReadRun& run, Layout layout) {
    if (layout == Layout::Rgba) return layout;
    const uint64_t sb = run.sampleBytes;
    if (layout == Layout::RgbPlanar) {
        const uint64_t line = uint64_t(TIFFScanlineSize64(run.tif));
        if (TIFFIsTiled(run.tif)) {
            uint32_t tw = 0, th = 0;
            TIFFGetField(run.tif, TIFFTAG_TILEWIDTH, &tw);
            TIFFGetField(run.tif, TIFFTAG_TILELENGTH, &th);
            const uint64_t row = uint64_t(TIFFTileRowSize64(run.tif));
            return row >= tw * sb && uint64_t(TIFFTileSize64(run.tif)) >= row * th
                       ? layout
                       : Layout::Rgba;
        }
        return line >= run.width * sb ? layout : Layout::Rgba;
    }
    if (TIFFIsTiled(run.tif)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(run.tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(run.tif, TIFFTAG_TILELENGTH, &th);
        const uint64_t row = uint64_t(TIFFTileRowSize64(run.tif));
        return row >= PackedBytes(run, tw) && uint64_t(TIFFTileSize64(run.tif)) >= row * th
                   ? layout
                   : Layout::Rgba;
    }
    return uint64_t(TIFFScanlineSize64(run.tif)) >= PackedBytes(run, run.width) ? layout
                                                                                : Layout::Rgba;
}

// libtiff reads the whole of a strip's or tile's compressed bytes before decoding it, into
// a buffer of its own on every handle: the largest the page's header gives, as far as the
// file holds them, is kept for the memory checks. A chunk that claims far more bytes than
// its pixels could ever take compressed is a damaged or hostile header, refused before
// anything is read.
void MeasureRawChunks(ReadRun& run) {
    TIFF* tif = run.tif;
    const bool tiled = TIFFIsTiled(tif) != 0;
    const uint32_t chunks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const uint64_t pixels = uint64_t(tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif));
    // A decoded tile is held whole (a strip never holds more rows than the picture).
    if (tiled && pixels > PictureMemoryCeiling()) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        Fail(run, "TIFF: Tiles of %u x %u pixels are too large to read", tw, th);
    }
    const uint64_t most = 16 * pixels + (uint64_t(1) << 20);
    uint64_t largest = 0;
    for (uint32_t c = 0; c < chunks; ++c) {
        const uint64_t n = TIFFGetStrileByteCount(tif, c);
        if (n > most)
            Fail(run, "TIFF: %s %u claims %llu bytes for %llu bytes of pixels",
                 tiled ? "Tile" : "Strip", c, static_cast<unsigned long long>(n),
                 static_cast<unsigned long long>(pixels));
        largest = std::max(largest, n);
    }
    struct stat st {};
    if (stat(run.codec->Path(), &st) == 0) largest = std::min(largest, uint64_t(st.st_size));
    run.rawChunkBytes = largest;
}

// What libtiff itself holds while this layout is read on one thread: a chunk's compressed
// bytes on every handle, and the RGBA interface's decoded chunk beside them.
uint64_t LibraryBytes(ReadRun& run, Layout layout) {
    const bool tiled = TIFFIsTiled(run.tif) != 0;
    if (layout == Layout::RgbPlanar && !tiled) return 3 * run.rawChunkBytes;
    if (layout != Layout::Rgba) return run.rawChunkBytes;
    return run.rawChunkBytes + uint64_t(tiled ? TIFFTileSize64(run.tif) : TIFFStripSize64(run.tif));
}

// Releases the library handle, the work buffer and the lock. The image keeps the rows
// read so far.
void ReleaseWork(ReadRun& run) {
    if (run.rgbaBegun) TIFFRGBAImageEnd(&run.rgba);
    run.rgbaBegun = false;
    FreeLockedBlock(run.block);
    for (TIFF*& t : run.planeTif)
        if (t) TIFFClose(t);
    run.planeTif[0] = run.planeTif[1] = nullptr;
    CloseTiff(run.tif);
    if (run.locked && run.image) run.image->Unlock();
    run.locked = false;
}

void EndRun(ReadRun& run) {
    ReleaseWork(run);
    if (run.progress) run.codec->EndProgress();
    run.progress = false;
    run.active = false;
}

// The page's colour profile, when its samples are the RGB values it describes: those of
// RGB, YCbCr and palette files (a CMYK or grey profile does not fit the picture read).
void KeepProfile(const ReadRun& run, DIBImage& image) {
    if (run.photometric != PHOTOMETRIC_RGB && run.photometric != PHOTOMETRIC_YCBCR &&
        run.photometric != PHOTOMETRIC_PALETTE)
        return;
    uint32_t size = 0;
    void* data = nullptr;
    if (TIFFGetField(run.tif, TIFFTAG_ICCPROFILE, &size, &data) && data)
        KeepIccProfile(image, static_cast<const uint8_t*>(data), size);
}

// The page to read opened and its fields checked as the read needs them, up to the
// layout its pixels take; nothing of the picture is decoded. Leaves by Fail.
struct Examined {
    Layout layout = Layout::Rgba;
    uint16_t compression = COMPRESSION_NONE;
    bool orientationStored = false;
};
Examined Examine(ReadRun& run, DIBImage& image) {
    Examined e;
    run.tif = OpenTiff(run.codec->Path(), "rm", run.messages);
    if (!run.tif) FailLibrary(run, "TIFF: Cannot open file");
    TIFF* tif = run.tif;
    const int page = image.PageToRead();
    if (page > 0 && (page > 65535 || !TIFFSetDirectory(tif, tdir_t(page))))
        Fail(run, "TIFF: The file has no page %d", page + 1);
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &run.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &run.height))
        FailLibrary(run, "TIFF: Missing image size");
    uint16_t& compression = e.compression;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &run.spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &run.bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &run.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &run.photometric)) run.photometric = 0xFFFF;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    // Told only when the file has the tag; its default is no stored value.
    e.orientationStored = TIFFGetField(tif, TIFFTAG_ORIENTATION, &run.orientation) != 0;
    if (!e.orientationStored) TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &run.orientation);
    run.autoOrient = settings.AutoOrient != 0 && run.orientation >= 2 && run.orientation <= 8;

    const bool wide = run.bps == 16 || run.bps == 32 || run.bps == 64;
    if (run.bps != 1 && run.bps != 4 && run.bps != 8 && !wide)
        Fail(run, "TIFF: Only 1/4/8/24 bits/pixel of color information are supported");
    if (run.spp >= 3 && run.bps != 8 && !wide)
        Fail(run, "TIFF: Samples per pixel must be 8 when multiple samples are present");
    if (wide && !ChooseWide(run, sampleFormat))
        Fail(run, "TIFF: %u-bit samples of this format are not supported", run.bps);
    if (run.spp != 1 && run.spp < 3) Fail(run, "TIFF: Samples per pixel = 2 is not supported");
    if (run.width < 1 || run.height < 1)
        Fail(run, "TIFF: Invalid image size %ux%u", run.width, run.height);

    e.layout = CheckSizes(run, ChooseLayout(run, compression));
    if (e.layout == Layout::Rgba) run.cmyk = false;
    // libtiff's RGBA interface reduces 16-bit samples itself but has no floating point.
    if (e.layout == Layout::Rgba && run.wide != Wide::None && run.wide != Wide::Uint16)
        Fail(run, "TIFF: %u-bit samples of this format are not supported", run.bps);
    return e;
}

void ReadBody(ReadRun& run, DIBImage& image) {
    const Examined e = Examine(run, image);
    const Layout layout = e.layout;
    const uint16_t compression = e.compression;
    TIFF* tif = run.tif;
    MeasureRawChunks(run);
    const bool trueColor = layout != Layout::Indexed;
    if (run.width > uint32_t(kMaxImageSide) || run.height > uint32_t(kMaxImageSide) ||
        !DibSizeAcceptable(int(run.width), int(run.height), trueColor ? 24 : 8))
        FailOutOfMemory(run);
    image.SetNaturalSize(int(run.width), int(run.height));
    if (layout == Layout::Rgba) BeginRgba(run);

    RGBQUAD table[256]{};
    int count = 0;
    if (!trueColor) StagingTable(run, table, count);
    if (!image.Create(int(run.width), int(run.height), trueColor, trueColor ? nullptr : table,
                      count, 0))
        FailOutOfMemory(run);
    if (e.orientationStored) image.SetStoredOrientation(run.orientation);
    KeepProfile(run, image);
    if (!image.Lock()) FailOutOfMemory(run);
    run.locked = true;
    // The bound on all memory (tamso-cli --max-memory) counts libtiff's buffers as well.
    if (LibraryBytes(run, layout) > HeldMemoryLeft()) FailOutOfMemory(run);
    run.stride = image.RowBytes();
    run.top = image.BitsPtr() + uint64_t(run.height - 1) * run.stride;
    if (!run.quiet) {
        run.codec->BeginProgress();
        run.progress = true;
    }

    const bool tiled = TIFFIsTiled(tif) != 0;
    switch (layout) {
    case Layout::Indexed:
    case Layout::Rgb:
        if (!ReadChunksInParallel(run, run.codec->Path(), compression))
            tiled ? ReadTiles(run) : ReadStrips(run);
        break;
    case Layout::RgbPlanar:
        tiled ? ReadPlanarTiles(run) : ReadPlanarStrips(run);
        break;
    case Layout::Rgba:
        ReadThroughRgba(run);
        break;
    }

    // QuantizeForDisplay may replace the block, so it runs on an unlocked image. A
    // preview is quantized only after it is shrunk to its box (ReadPreview): a few
    // thousand pixels, not the whole picture.
    ReleaseWork(run);
    if (run.autoOrient && !TurnUpright(image, run.orientation)) FailOutOfMemory(run);
    if (run.quiet) return;
    if (image.QuantizeForDisplay(true) == 0) Fail(run, "Not enough memory for quantization step");
}

// 0 read; 1 failed with an image; 2 failed before an image existed.
int ReadFile(CodecRun& codec, bool quiet) {
    DIBImage& image = codec.Image();
    auto state = std::make_unique<ReadRun>();
    ReadRun& run = *state;
    run.codec = &codec;
    run.image = &image;
    run.quiet = quiet;
    if (!CanOpenForReading(codec.Path())) return 2;
    run.active = true;
    int result = 0;
    try {
        ReadBody(run, image);
    } catch (const CodecAbort&) {
        result = image.HasBlock() ? 1 : 2;
    }
    EndRun(run);
    return result;
}

// Bytes 01 00 give 1 in little-endian order and 256 in big-endian order.
uint16_t Get16(const uint8_t* p, bool little) {
    return little ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
}
// Each byte is widened to uint32_t before shifting; a byte of 128 or more moved up by 24 bits
// would not fit a signed int.
uint32_t Get32(const uint8_t* p, bool little) {
    return little
               ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
               : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The header and first directory, as far as the picture size.
int ProbeStream(FILE* f, DIBImage& image) {
    // Twelve bytes is the size of one directory entry, the largest item read here. Any short read
    // means the type is unknown.
    uint8_t b[12];
    if (std::fread(b, 1, 4, f) != 4) return kTypeUnknown;
    bool little;
    if (b[0] == 'I' && b[1] == 'I' && b[2] == '*' && b[3] == 0)
        little = true;
    else if (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == '*')
        little = false;
    else
        return kTypeUnknown;
    if (std::fread(b, 1, 4, f) != 4) return kTypeUnknown;
    const uint32_t offset = Get32(b, little);
    // fseek takes a long, which may have only 32 bits, so larger offsets are refused rather than
    // turned negative.
    if (offset > uint32_t(LONG_MAX) || std::fseek(f, long(offset), SEEK_SET) != 0)
        return kTypeUnknown;
    if (std::fread(b, 1, 2, f) != 2) return kTypeUnknown;
    const unsigned entries = Get16(b, little);
    bool haveWidth = false, haveHeight = false;
    uint32_t width = 0, height = 0;
    // Stops as soon as both sizes are found, so the rest of the directory need not be intact.
    for (unsigned i = 0; i < entries && !(haveWidth && haveHeight); ++i) {
        if (std::fread(b, 1, 12, f) != 12) return kTypeUnknown;
        const uint16_t tag = Get16(b, little), type = Get16(b + 2, little);
        if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) continue;
        // An entry holds tag, type, count and then the value at byte 8. A SHORT sits at the start
        // of that field in either byte order: big-endian 00 64 00 00 is read as 100. Types other
        // than SHORT and LONG count as 0.
        uint32_t value = type == TIFF_SHORT  ? Get16(b + 8, little)
                         : type == TIFF_LONG ? Get32(b + 8, little)
                                             : 0;
        if (tag == TIFFTAG_IMAGEWIDTH) {
            haveWidth = true;
            width = value;
        } else {
            haveHeight = true;
            height = value;
        }
    }
    if (!(haveWidth && haveHeight)) return kTypeUnknown;
    // Capped at INT_MAX because the image takes signed sizes. These are the file's claims; the
    // limits in ReadBody are not applied here.
    image.SetFileSize(int(std::min<uint32_t>(width, INT_MAX)),
                      int(std::min<uint32_t>(height, INT_MAX)));
    return kTypeTiff;
}
} // namespace

int Probe(CodecRun& run) {
    return ProbeFileWith(run, ProbeStream);
}

int CountPages(CodecRun& run) {
    if (!CanOpenForReading(run.Path())) return 0;
    LibraryMessages messages{};
    TIFF* tif = OpenTiff(run.Path(), "r", messages);
    if (!tif) return 0;
    // libtiff walks the directory chain without reading any strip and stops at a loop.
    const int pages = int(TIFFNumberOfDirectories(tif));
    CloseTiff(tif);
    return pages;
}

bool Describe(CodecRun& run, HeaderFacts& facts) {
    if (!CanOpenForReading(run.Path())) return false;
    auto state = std::make_unique<ReadRun>();
    ReadRun& r = *state;
    r.codec = &run;
    r.image = &run.Image();
    r.quiet = true;
    r.active = true;
    bool ok = true;
    try {
        const Examined e = Examine(r, run.Image());
        // The RGBA interface refuses some files only when it is set up.
        if (e.layout == Layout::Rgba) BeginRgba(r);
        RGBQUAD table[256];
        int count = 0;
        if (e.layout == Layout::Indexed) StagingTable(r, table, count);
        facts.width = int(r.width);
        facts.height = int(r.height);
        facts.colors = e.layout == Layout::Indexed ? count : 0;
        facts.orientation = e.orientationStored && r.orientation >= 1 && r.orientation <= 8
                                ? int(r.orientation)
                                : 0;
    } catch (const CodecAbort&) {
        ok = false;
    }
    EndRun(r);
    return ok && facts.width > 0 && facts.height > 0;
}

bool Read(CodecRun& run) {
    run.Image().SetFileType(kTypeTiff);
    return ReadFile(run, false) == 0;
}

int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    if (Probe(run) != kTypeTiff) return 2;
    int result = ReadFile(run, true);
    if (result == 2) return 2;
    DIBImage& image = run.Image();
    image.SetFileType(kTypeTiff);
    image.ShrinkToFit(boxWidth, boxHeight);
    if (image.HasBlock()) image.QuantizeForDisplay(false);
    return result;
}

} // namespace TiffCodec
