// PNG decoding and encoding over libpng. libpng reports errors by longjmp: everything a
// run touches on both sides of it lives in its Reader or Writer, plain data and handles
// that the run's own destructor releases, so nothing with a destructor is skipped.
#include "codecs/png_core.h"

#include "base/global_blocks.h"
#include "codecs/codec_common.h"
#include "codecs/png_deflate.h"
#include "codecs/png_layout.h"
#include "document/dib_image.h"
#include "document/parallel_bands.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace PngCore {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t GetBE32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// How decoded rows reach the picture.
enum class Shape {
    Indexed, // one byte per pixel straight into a palette picture
    Grey16,  // two-byte grey rounded into a palette picture of 256 greys
    Bgr,     // 8-bit RGB straight into a true-colour picture
    Rgba8,   // RGBA composed over the background
    Rgba16,
};

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    DIBImage* image = nullptr;
    CoreProgress* progress = nullptr;
    char error[200] = "";
    bool locked = false;
    bool cancelled = false;
    bool noMemory = false;
    HGLOBAL work = nullptr;
    uint8_t* workBytes = nullptr;
    uint8_t background[3] = {}; // red, green, blue
    Shape shape = Shape::Indexed;
    int paletteCount = 0; // colours of a palette file: larger indices read as 0
    bool iccRefused = false; // libpng warned about the file's colour profile

    ~Reader() {
        FreeLockedBlock(work);
        if (locked) image->Unlock();
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void OnReadError(png_structp png, png_const_charp text) {
    auto* r = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(r->error, sizeof r->error, "PNG: %s", text);
    png_longjmp(png, 1);
}
// Warnings leave the read going; one about the colour profile means libpng left it out.
void OnReadWarning(png_structp png, png_const_charp text) {
    auto* r = static_cast<Reader*>(png_get_error_ptr(png));
    if (std::strstr(text, "iCCP")) r->iccRefused = true;
}
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (std::fread(data, 1, n, r->file) != n) png_error(png, "Unexpected end of file");
}

// The palette picture's colours for the indexed shapes; the transparent entries are
// composed over the background.
int BuildTable(Reader& r, int colorType, int depth, RGBQUAD* table) {
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p transColor = nullptr;
    const bool hasTrns = png_get_tRNS(r.png, r.info, &alpha, &alphaCount, &transColor) != 0;
    const uint8_t* bg = r.background;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        if (!png_get_PLTE(r.png, r.info, &palette, &count) || count < 1)
            png_error(r.png, "Missing palette");
        for (int i = 0; i < count; ++i) {
            const unsigned a = hasTrns && i < alphaCount ? alpha[i] : 255;
            table[i] = RGBQUAD{Over8(palette[i].blue, a, bg[2]), Over8(palette[i].green, a, bg[1]),
                               Over8(palette[i].red, a, bg[0]), 0};
        }
        r.paletteCount = count;
        return count;
    }
    const int top = depth >= 8 ? 255 : (1 << depth) - 1;
    for (int v = 0; v <= top; ++v) {
        const uint8_t g = uint8_t(v * 255 / top);
        table[v] = RGBQUAD{g, g, g, 0};
    }
    if (hasTrns && transColor && depth <= 8 && transColor->gray <= top)
        table[transColor->gray] = RGBQUAD{bg[2], bg[1], bg[0], 0};
    return top + 1;
}

// The transformations for the chosen shape; false for the true-colour shapes.
bool ChooseShape(Reader& r, int colorType, int depth) {
    const bool hasTrns = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && depth <= 8)) {
        if (depth < 8) png_set_packing(r.png);
        r.shape = Shape::Indexed;
        return true;
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && !hasTrns) {
        r.shape = Shape::Grey16;
        return true;
    }
    if (colorType == PNG_COLOR_TYPE_RGB && depth == 8 && !hasTrns) {
        png_set_bgr(r.png);
        r.shape = Shape::Bgr;
        return false;
    }
    if (hasTrns) png_set_tRNS_to_alpha(r.png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(r.png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns)
        png_set_add_alpha(r.png, depth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    r.shape = depth == 16 ? Shape::Rgba16 : Shape::Rgba8;
    return false;
}

int BytesPerPixel(Shape shape) {
    switch (shape) {
    case Shape::Indexed:
        return 1;
    case Shape::Grey16:
        return 2;
    case Shape::Bgr:
        return 3;
    case Shape::Rgba8:
        return 4;
    case Shape::Rgba16:
        return 8;
    }
    return 1;
}

// One decoded row of a buffered shape into picture row `dst`.
void ConvertRow(const Reader& r, const uint8_t* src, uint8_t* dst, uint32_t width) {
    const uint8_t* bg = r.background;
    switch (r.shape) {
    case Shape::Grey16:
        for (uint32_t x = 0; x < width; ++x, src += 2)
            dst[x] = Reduce16(unsigned(src[0] << 8 | src[1]));
        break;
    case Shape::Rgba8:
        for (uint32_t x = 0; x < width; ++x, src += 4, dst += 3) {
            const unsigned a = src[3];
            if (a == 255) {
                dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
            } else if (a == 0) {
                dst[0] = bg[2], dst[1] = bg[1], dst[2] = bg[0];
            } else {
                dst[0] = Over8(src[2], a, bg[2]);
                dst[1] = Over8(src[1], a, bg[1]);
                dst[2] = Over8(src[0], a, bg[0]);
            }
        }
        break;
    case Shape::Rgba16:
        for (uint32_t x = 0; x < width; ++x, src += 8, dst += 3) {
            const unsigned red = unsigned(src[0] << 8 | src[1]);
            const unsigned green = unsigned(src[2] << 8 | src[3]);
            const unsigned blue = unsigned(src[4] << 8 | src[5]);
            const unsigned a = unsigned(src[6] << 8 | src[7]);
            if (a == 65535) {
                dst[0] = Reduce16(blue), dst[1] = Reduce16(green), dst[2] = Reduce16(red);
            } else {
                dst[0] = Over16(blue, a, bg[2]);
                dst[1] = Over16(green, a, bg[1]);
                dst[2] = Over16(red, a, bg[0]);
            }
        }
        break;
    case Shape::Indexed:
    case Shape::Bgr:
        break;
    }
}

// The file's colour profile with the picture just made (libpng checked it on reading).
// A grey file's profile is a grey one, which does not describe the picture's RGB values.
void KeepProfile(Reader& r) {
    if (!(png_get_color_type(r.png, r.info) & PNG_COLOR_MASK_COLOR)) return;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &length))
        KeepIccProfile(*r.image, profile, length);
    else if (r.iccRefused)
        NoteIccProfileDropped(*r.image);
}

// The body of a decode: may leave by longjmp at any libpng call.
void DecodeBody(Reader& r) {
    png_set_read_fn(r.png, &r, ReadBytes);
    png_read_info(r.png, r.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    const bool indexed = ChooseShape(r, colorType, depth);
    switch (CheckPictureSize(width, height, indexed ? 8 : 24)) {
    case PictureSize::Ok:
        break;
    case PictureSize::Invalid:
        png_error(r.png, "Invalid image size");
    case PictureSize::TooLarge:
        r.noMemory = true;
        return;
    }
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    const uint64_t rowBytes = uint64_t(width) * uint64_t(BytesPerPixel(r.shape));
    if (png_get_rowbytes(r.png, r.info) != rowBytes) png_error(r.png, "Unexpected row layout");

    RGBQUAD table[256] = {};
    const int colors =
        indexed ? (r.shape == Shape::Grey16 ? BuildTable(r, PNG_COLOR_TYPE_GRAY, 8, table)
                                            : BuildTable(r, colorType, depth, table))
                : 0;
    DIBImage& image = *r.image;
    image.SetNaturalSize(int(width), int(height));
    if (!image.Create(int(width), int(height), !indexed, indexed ? table : nullptr, colors, 0)) {
        r.noMemory = true;
        return;
    }
    KeepProfile(r);
    // The direct shapes decode into the picture's rows; the others into one row, or into
    // a whole picture of decoded rows when the passes of an interlaced file fill it.
    const bool direct = r.shape == Shape::Indexed || r.shape == Shape::Bgr;
    if (!direct) {
        const uint64_t bytes = passes > 1 ? rowBytes * height : rowBytes;
        r.workBytes = static_cast<uint8_t*>(AllocLockedBlock(bytes, r.work));
        if (!r.workBytes) {
            r.noMemory = true;
            return;
        }
    }
    if (!image.Lock()) {
        r.noMemory = true;
        return;
    }
    r.locked = true;
    const long long total = (long long)(passes)*height;
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < height; ++y) {
            if (r.progress && !r.progress->Step((long long)(pass)*height + y, total)) {
                r.cancelled = true;
                return;
            }
            uint8_t* row =
                direct ? image.RowPtr(int(y)) : r.workBytes + (passes > 1 ? rowBytes * y : 0);
            png_read_row(r.png, row, nullptr);
            if (!direct && passes == 1) ConvertRow(r, row, image.RowPtr(int(y)), width);
        }
    }
    if (!direct && passes > 1)
        for (uint32_t y = 0; y < height; ++y)
            ConvertRow(r, r.workBytes + rowBytes * y, image.RowPtr(int(y)), width);
    if (r.paletteCount > 0 && r.paletteCount < 256)
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = image.RowPtr(int(y));
            for (uint32_t x = 0; x < width; ++x)
                if (row[x] >= r.paletteCount) row[x] = 0;
        }
}

// --- Writing ---------------------------------------------------------------------------

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    DIBImage* image = nullptr;
    CoreProgress* progress = nullptr;
    char error[200] = "";
    bool locked = false;
    bool cancelled = false;
    bool noMemory = false;
    bool writeFailed = false;
    HGLOBAL work = nullptr;
    std::vector<DeflatedBand> bands; // one round of bands deflated on several cores

    ~Writer() {
        FreeLockedBlock(work);
        if (locked) image->Unlock();
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void OnWriteError(png_structp png, png_const_charp text) {
    auto* w = static_cast<Writer*>(png_get_error_ptr(png));
    std::snprintf(w->error, sizeof w->error, "PNG: %s", text);
    png_longjmp(png, 1);
}

void WriteBytes(png_structp png, png_bytep data, size_t n) {
    auto* w = static_cast<Writer*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, n, w->file) != n) {
        w->writeFailed = true;
        png_error(png, "Write error");
    }
}
void FlushBytes(png_structp) {}

// Bands of about this many filtered bytes, as many at a time as there are cores.
constexpr uint64_t kBandBytes = 2u << 20;

// Whether the rows are deflated in bands on several cores: the levels that take a fixed
// filter (Up, or none for indices), on pictures large enough to gain from it.
bool DeflateInBands(int level, uint64_t rowBytes, int height) {
    return level >= 1 && level <= 6 && BandThreads() > 1 &&
           rowBytes * uint64_t(height) >= 2 * kBandBytes;
}

// The picture data as IDAT chunks of bands deflated in rounds, then IEND: what
// png_write_row and png_write_end would write, deflated on several cores. Progress and
// the cancel are polled between rounds. May leave by longjmp in png_write_chunk.
void WriteBands(Writer& w, const RowShape& shape, int level) {
    DIBImage& image = *w.image;
    const int height = image.Height();
    const uint64_t lineBytes = shape.rowBytes + 1;
    const int rowsPerBand = int(std::max<uint64_t>(1, kBandBytes / lineBytes));
    const int perRound = BandThreads();
    w.bands.assign(size_t(perRound), DeflatedBand{});
    uint32_t adler = 1;
    bool first = true;
    for (int start = 0; start < height;) {
        if (w.progress && !w.progress->Step(start, height)) {
            w.cancelled = true;
            return;
        }
        const int roundRows = std::min(height - start, rowsPerBand * perRound);
        const int count = (roundRows + rowsPerBand - 1) / rowsPerBand;
        ForEachBand(count, uint64_t(rowsPerBand) * lineBytes, [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const int top = start + i * rowsPerBand;
                DeflateBand(image, shape, top, std::min(top + rowsPerBand, height), height,
                            level, w.bands[size_t(i)]);
            }
        });
        for (int i = 0; i < count; ++i) {
            DeflatedBand& band = w.bands[size_t(i)];
            if (!band.ok) {
                w.noMemory = true;
                return;
            }
            adler = CombineAdler(adler, band.adler, band.rawBytes);
            if (first) {
                uint8_t header[2];
                ZlibHeader(level, header);
                band.bytes.insert(band.bytes.begin(), header, header + 2);
                first = false;
            }
            if (start + roundRows == height && i == count - 1)
                for (int k = 3; k >= 0; --k)
                    band.bytes.push_back(uint8_t(adler >> (8 * k)));
            png_write_chunk(w.png, reinterpret_cast<png_const_bytep>("IDAT"), band.bytes.data(),
                            band.bytes.size());
            band = DeflatedBand{};
        }
        start += roundRows;
    }
    png_write_chunk(w.png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
}

void EncodeBody(Writer& w, const WriteOptions& options) {
    DIBImage& image = *w.image;
    png_set_write_fn(w.png, &w, WriteBytes, FlushBytes);
    if (!image.Lock()) {
        w.noMemory = true;
        return;
    }
    w.locked = true;
    const int width = image.Width(), height = image.Height();
    const int colors = image.NumColors();
    const bool palette = colors > 0;
    const int depth = !palette ? 8 : colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8;
    png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), depth,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w.png, options.level < 0 ? 6 : options.level > 9 ? 9 : options.level);
    // Stored data gains nothing from filters (nor do palette indices: libpng's own rule).
    // Up to level 6 true colour takes the Up filter, which costs little beside deflate
    // and gives files near the adaptive choice's; levels 7 to 9 try every filter per row.
    if (options.level == 0)
        png_set_filter(w.png, 0, PNG_FILTER_NONE);
    else if (options.level <= 6 && !palette)
        png_set_filter(w.png, 0, PNG_FILTER_UP);
    uint8_t map[256];
    uint8_t* indexRow = nullptr;
    if (palette) {
        png_color table[256];
        const RGBQUAD* c = image.ColorsPtr();
        for (int i = 0; i < colors; ++i)
            table[i] = png_color{c[i].rgbRed, c[i].rgbGreen, c[i].rgbBlue};
        png_set_PLTE(w.png, w.info, table, colors);
        for (int i = 0; i < 256; ++i)
            map[i] = uint8_t(i < colors ? i : 0);
        indexRow = static_cast<uint8_t*>(AllocLockedBlock(uint64_t(width), w.work));
        if (!indexRow) {
            w.noMemory = true;
            return;
        }
    }
    // The colour profile the picture's colours are in; one libpng finds unfit for the
    // file (its checks made benign) is left out instead of failing the save.
    const std::vector<uint8_t>& profile = image.Metadata().iccProfile;
    if (!profile.empty()) {
        png_set_benign_errors(w.png, 1);
        png_set_iCCP(w.png, w.info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                     png_uint_32(profile.size()));
    }
    png_write_info(w.png, w.info);
    const int level = options.level < 0 ? 6 : options.level > 9 ? 9 : options.level;
    RowShape shape;
    shape.palette = palette;
    shape.depth = palette ? depth : 8;
    shape.map = map;
    shape.rowBytes = palette ? (uint64_t(width) * uint64_t(depth) + 7) / 8 : uint64_t(width) * 3;
    if (DeflateInBands(level, shape.rowBytes, height)) {
        WriteBands(w, shape, level);
        return;
    }
    if (palette && depth < 8) png_set_packing(w.png);
    if (!palette) png_set_bgr(w.png);
    for (int y = 0; y < height; ++y) {
        if (w.progress && !w.progress->Step(y, height)) {
            w.cancelled = true;
            return;
        }
        uint8_t* row = image.RowPtr(y);
        if (palette) {
            for (int x = 0; x < width; ++x)
                indexRow[x] = map[row[x]];
            row = indexRow;
        }
        png_write_row(w.png, row);
    }
    png_write_end(w.png, w.info);
}

} // namespace

bool ReadHeader(FILE* file, int& width, int& height) {
    width = height = 0;
    uint8_t b[24];
    const size_t got = std::fread(b, 1, sizeof b, file);
    if (got < 8 || std::memcmp(b, kSignature, 8) != 0) return false;
    if (got == sizeof b && std::memcmp(b + 12, "IHDR", 4) == 0) {
        const uint32_t w = GetBE32(b + 16), h = GetBE32(b + 20);
        width = int(std::min<uint32_t>(w, 0x7FFFFFFF));
        height = int(std::min<uint32_t>(h, 0x7FFFFFFF));
    }
    return true;
}

CoreResult Decode(FILE* file, DIBImage& image, uint32_t backgroundRgb, CoreProgress* progress) {
    // The memory ceiling from the header, before libpng reads on to the first IDAT.
    const long long start = ftello(file);
    int width = 0, height = 0;
    if (start >= 0 && ReadHeader(file, width, height) && width > 0 && height > 0 &&
        CheckPictureSize(width, height, 8) == PictureSize::TooLarge)
        return CoreResult::NoMemory();
    if (start < 0 || fseeko(file, start, SEEK_SET) != 0) return CoreResult::Fail("PNG: Read error");
    // What libpng would find reading on, before it allocates what a chunk claims.
    if (!HeadChunksFit(file)) return CoreResult::Fail("PNG: Unexpected end of file");
    Reader r;
    r.file = file;
    r.image = &image;
    r.progress = progress;
    r.background[0] = uint8_t(backgroundRgb >> 16);
    r.background[1] = uint8_t(backgroundRgb >> 8);
    r.background[2] = uint8_t(backgroundRgb);
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnReadError, OnReadWarning);
    if (!r.png) return CoreResult::NoMemory();
    r.info = png_create_info_struct(r.png);
    if (!r.info) return CoreResult::NoMemory();
    if (setjmp(png_jmpbuf(r.png))) {
        // libpng's "out of memory" is the ceiling's message too.
        if (std::strstr(r.error, "memory")) return CoreResult::NoMemory();
        return CoreResult::Fail(r.error[0] ? r.error : "PNG: Read error");
    }
    DecodeBody(r);
    if (r.noMemory) return CoreResult::NoMemory();
    if (r.cancelled) return CoreResult::Stopped();
    return {};
}

CoreResult Encode(DIBImage& image, FILE* file, const WriteOptions& options,
                  CoreProgress* progress) {
    Writer w;
    w.file = file;
    w.image = &image;
    w.progress = progress;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, OnWriteError, OnWarning);
    if (!w.png) return CoreResult::NoMemory();
    w.info = png_create_info_struct(w.png);
    if (!w.info) return CoreResult::NoMemory();
    if (setjmp(png_jmpbuf(w.png))) {
        if (w.writeFailed) return CoreResult::Fail("Error writing PNG file");
        if (std::strstr(w.error, "memory")) return CoreResult::NoMemory();
        return CoreResult::Fail(w.error[0] ? w.error : "Error writing PNG file");
    }
    EncodeBody(w, options);
    if (w.noMemory) return CoreResult::NoMemory();
    if (w.cancelled) return CoreResult::Stopped();
    return {};
}

} // namespace PngCore
