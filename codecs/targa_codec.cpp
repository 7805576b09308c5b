// Targa files: colour-mapped, true-colour and grey pictures, plain or run-length coded,
// in either row order; written uncompressed, colour-mapped or 24-bit, top row first.
// When the settings ask for palette images, true-colour files are mapped row by row
// while they are decoded (two passes over the file for a built palette), so that no
// full true-colour copy is held.
#include "codecs/targa_codec.h"

#include "codecs/pcx_pnm_tga_io.h"
#include "color/quantizer.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace TargaCodec {
namespace {

constexpr int kHeaderBytes = 18;

struct Header {
    int idLength, mapType, imageType;
    int mapFirst, mapLength, mapEntryBits;
    int width, height, depth, descriptor;
    int pixelBytes;
    int baseType; // image type with the run-length flag removed: 1, 2 or 3
    bool rle;
};

Header ParseHeader(const uint8_t* b) {
    Header h;
    h.idLength = b[0];
    h.mapType = b[1];
    h.imageType = b[2];
    h.mapFirst = GetLE16(b + 3);
    h.mapLength = GetLE16(b + 5);
    h.mapEntryBits = b[7];
    h.width = GetLE16(b + 12);
    h.height = GetLE16(b + 14);
    h.depth = b[16] == 15 ? 16 : b[16];
    h.descriptor = b[17];
    h.pixelBytes = h.depth / 8;
    h.rle = h.imageType >= 9;
    h.baseType = h.rle ? h.imageType - 8 : h.imageType;
    return h;
}

// The structural checks of the header, shared by the probe and the reader.
bool HeaderAcceptable(const Header& h) {
    if (h.mapType > 1 || h.depth % 8 != 0 || h.pixelBytes < 1 || h.pixelBytes > 4) return false;
    if (h.descriptor & 0xC0) return false;
    switch (h.imageType) {
    case 1:
    case 9:
        return h.pixelBytes == 1 && h.mapType == 1;
    case 2:
    case 10:
        return h.pixelBytes >= 2;
    case 3:
    case 11:
        return h.pixelBytes == 1;
    default:
        return false;
    }
}

// --- Read state ------------------------------------------------------------------------

struct TargaReader final : pptio::ReadRun {
    using ReadRun::ReadRun;
    pptio::WorkBlock rawBlock; // one row of file pixels
    Header h{};
    int repeat = 0, literal = 0; // run-length packet state, carried across rows
    uint8_t pixel[4] = {};

    void Cleanup() override {
        rawBlock.Free();
        End();
        // A failed or cancelled read leaves no picture behind (so a failed preview has
        // nothing to show).
        if (image->HasBlock()) image->Clear();
    }
    // Releases everything after a successful read, keeping the picture.
    void Finish() override {
        rawBlock.Free();
        End();
    }
    [[noreturn]] void ReadError(const char* text) { Fail("%s", text); }
    [[noreturn]] void ReadOutOfMemory() { FailOutOfMemory(); }
    [[noreturn]] void PrematureEof();
    void Skip(long long bytes);
    void ReadPixelRow(uint8_t* dst, int width);
    void ConvertRow(const uint8_t* src, uint8_t* dst, int width, int colors);
    void Decode() override;
};

[[noreturn]] void TargaReader::PrematureEof() {
    ReadError("Premature EOF in Targa file");
}

void TargaReader::Skip(long long bytes) {
    uint8_t sink[4096];
    while (bytes > 0) {
        size_t k = size_t(std::min<long long>(bytes, sizeof sink));
        if (in.Read(sink, k) < k) PrematureEof();
        bytes -= (long long)k;
    }
}

// One row of file pixels (width x pixel size bytes) into the raw buffer. Packets may
// span rows; the end of the file inside pixel data is an error, never white pixels.
void TargaReader::ReadPixelRow(uint8_t* dst, int width) {
    const int ps = h.pixelBytes;
    if (!h.rle) {
        size_t want = size_t(width) * size_t(ps);
        if (in.Read(dst, want) < want) PrematureEof();
        return;
    }
    int x = 0;
    while (x < width) {
        if (repeat > 0) {
            int k = std::min(repeat, width - x);
            for (int i = 0; i < k; ++i, dst += ps)
                std::memcpy(dst, pixel, size_t(ps));
            x += k;
            repeat -= k;
        } else if (literal > 0) {
            int k = std::min(literal, width - x);
            size_t want = size_t(k) * size_t(ps);
            if (in.Read(dst, want) < want) PrematureEof();
            dst += want;
            x += k;
            literal -= k;
        } else {
            int c = in.Get();
            if (c < 0) PrematureEof();
            if (c & 0x80) {
                if (in.Read(pixel, size_t(ps)) < size_t(ps)) PrematureEof();
                repeat = (c & 0x7F) + 1;
            } else {
                literal = c + 1;
            }
        }
    }
}

// File pixels to the image's form: indices (kept below the colour count) or blue,
// green, red triples.
void TargaReader::ConvertRow(const uint8_t* src, uint8_t* dst, int width, int colors) {
    switch (h.baseType) {
    case 1:
        for (int x = 0; x < width; ++x)
            dst[x] = src[x] < colors ? src[x] : 0;
        return;
    case 3:
        for (int x = 0; x < width; ++x, dst += 3)
            dst[0] = dst[1] = dst[2] = src[x];
        return;
    default:
        break;
    }
    switch (h.pixelBytes) {
    case 2:
        for (int x = 0; x < width; ++x, src += 2, dst += 3) {
            int v = src[0] | (src[1] << 8);
            dst[0] = uint8_t((v & 31) * 255 / 31);
            dst[1] = uint8_t(((v >> 5) & 31) * 255 / 31);
            dst[2] = uint8_t(((v >> 10) & 31) * 255 / 31);
        }
        break;
    case 3:
        if (src != dst) std::memcpy(dst, src, size_t(width) * 3);
        break;
    case 4:
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        break;
    }
}

void MirrorRow(uint8_t* row, int width, int bytes) {
    for (int a = 0, b = width - 1; a < b; ++a, --b)
        for (int k = 0; k < bytes; ++k)
            std::swap(row[a * bytes + k], row[b * bytes + k]);
}

void TargaReader::Decode() {
    DIBImage& image = Picture();
    uint8_t bytes[kHeaderBytes];
    if (in.Read(bytes, kHeaderBytes) < size_t(kHeaderBytes)) ReadError("Unexpected end of file");
    h = ParseHeader(bytes);
    if (!HeaderAcceptable(h)) ReadError("Invalid or unsupported Targa file");
    repeat = literal = 0;
    Skip(h.idLength);

    RGBQUAD fileColors[256] = {};
    int mapColors = 0;
    bool mapped = h.baseType == 1;
    if (h.mapType == 1) {
        if (mapped) {
            if (h.mapLength == 0) ReadError("Invalid or unsupported Targa file");
            if (h.mapLength > 256 || h.mapFirst != 0) ReadError("Colormap too large");
            if (h.mapEntryBits != 24) ReadError("Unsupported Targa colormap format");
            uint8_t map[768];
            if (in.Read(map, size_t(h.mapLength) * 3) < size_t(h.mapLength) * 3) PrematureEof();
            for (int i = 0; i < h.mapLength; ++i)
                fileColors[i] = RGBQUAD{map[3 * i], map[3 * i + 1], map[3 * i + 2], 0};
            mapColors = h.mapLength;
        } else {
            // A true-colour or grey file may carry a map it does not use.
            Skip((long long)h.mapLength * ((h.mapEntryBits + 7) / 8));
        }
    }
    if (h.width < 1 || h.height < 1) ReadError("Invalid or unsupported Targa file");
    const int width = h.width, height = h.height;

    // Which image and how many passes.
    bool quantize = settings.NeedQuantizeRead != 0;
    bool vga16 = settings.UseSysPalette != 0;
    bool dither = settings.UseDithering != 0;
    bool mapRows = false; // rows go through the row buffer and the quantizer
    int passes = 1;
    bool trueImage = false;
    int imageColors = 0;
    RGBQUAD* imageTable = nullptr;
    if (mapped) {
        if (quantize && vga16) {
            mapRows = true;
            imageColors = 16;
        } else {
            imageColors = mapColors;
            imageTable = fileColors;
        }
    } else if (quantize) {
        mapRows = true;
        if (vga16) {
            imageColors = 16;
        } else {
            imageColors = std::clamp(settings.NColorsCreatePal, 2, 256);
            passes = 2;
        }
    } else {
        trueImage = true;
    }
    if (!DibSizeAcceptable(width, height, trueImage ? 24 : 8)) ReadOutOfMemory();
    if (!run.AllocRowBuffer(width, !mapped)) ReadOutOfMemory();
    if (!rawBlock.Alloc(uint64_t(width) * uint64_t(h.pixelBytes))) ReadOutOfMemory();

    std::unique_ptr<Quantizer> quantizer;
    if (mapRows) {
        quantizer = std::make_unique<Quantizer>();
        if (!quantizer->Ready()) ReadOutOfMemory();
    }
    RGBQUAD map16[256] = {};
    if (mapRows && vga16) {
        quantizer->UseVga16Palette();
        std::memcpy(map16, quantizer->ColorMap(), 16 * sizeof(RGBQUAD));
        imageTable = map16;
        if (mapped) quantizer->SetSourcePalette(fileColors, mapColors);
    }
    image.SetNaturalSize(width, height);
    if (!image.Create(width, height, trueImage, imageTable, imageColors, 0)) ReadOutOfMemory();
    if (!LockImage()) ReadOutOfMemory();
    if (mapRows && dither && !quantizer->PrepareDither(width)) ReadOutOfMemory();
    if (mapRows && dither && passes == 1) quantizer->ResetDither();
    if (passes == 2) quantizer->ClearHistogram();

    const bool topFirst = (h.descriptor & 0x20) != 0;
    const bool mirrored = (h.descriptor & 0x10) != 0;
    const long long dataStart = in.Tell();
    uint8_t* rowBuffer = run.RowBuffer();
    uint8_t* raw = rawBlock.Data();
    const int outBytes = mapped ? 1 : 3;
    const long total = long(height) * passes;

    StartProgress();
    for (int pass = 0; pass < passes; ++pass) {
        if (pass == 1) {
            quantizer->SelectColors(imageColors);
            RGBQUAD table[256] = {};
            std::memcpy(table, quantizer->ColorMap(),
                        size_t(std::clamp(quantizer->ColorCount(), 0, 256)) * 4);
            image.SetColorTable(table);
            if (dither) quantizer->ResetDither();
            // The second pass starts from a clean packet state at the first pixel.
            if (dataStart < 0 || !in.Seek(dataStart, SEEK_SET)) PrematureEof();
            repeat = literal = 0;
        }
        for (int i = 0; i < height; ++i) {
            if (!Tick(long(pass) * height + i, total, 1, false)) Abort();
            int y = topFirst ? i : height - 1 - i;
            uint8_t* dst = mapRows ? rowBuffer : image.RowPtr(y);
            // 24-bit rows of the common layout are read straight into the picture.
            bool direct = !h.rle && h.pixelBytes == 3 && !mapped;
            if (direct)
                ReadPixelRow(dst, width);
            else {
                ReadPixelRow(raw, width);
                ConvertRow(raw, dst, width, mapColors);
            }
            if (mirrored) MirrorRow(dst, width, outBytes);
            if (!mapRows) continue;
            if (passes == 2 && pass == 0) {
                quantizer->AddRgbRow(rowBuffer, width);
                continue;
            }
            uint8_t* out = image.RowPtr(y);
            if (mapped) {
                if (dither)
                    quantizer->DitherIndexRow(rowBuffer, out, width);
                else
                    quantizer->MapIndexRow(rowBuffer, out, width);
            } else {
                if (dither)
                    quantizer->DitherRgbRow(rowBuffer, out, width);
                else
                    quantizer->MapRgbRow(rowBuffer, out, width);
            }
        }
    }
    run.FreeRowBuffer();
    rawBlock.Free();
}

// --- Write state -----------------------------------------------------------------------

struct TargaWriter final : pptio::RowWriteRun {
    using RowWriteRun::RowWriteRun;
    void Encode() override;
};

void TargaWriter::Encode() {
    DIBImage& image = Picture();
    int width = image.Width(), height = image.Height();
    bool trueColor = image.IsTrueColor();
    int n = image.NumColors();

    uint8_t header[kHeaderBytes] = {};
    header[1] = trueColor ? 0 : 1;
    header[2] = trueColor ? 2 : 1;
    if (!trueColor) {
        PutLE16(header + 5, n);
        header[7] = 24;
    }
    PutLE16(header + 12, width);
    PutLE16(header + 14, height);
    header[16] = trueColor ? 24 : 8;
    header[17] = 0x20;
    // The header goes to the file at once, so that a file that cannot take even that
    // is reported as such.
    out.Write(header, kHeaderBytes);
    if (!out.Flush()) WriteError("Could not write Targa header");

    uint8_t remap[256];
    if (!trueColor) {
        const RGBQUAD* colors = image.ColorsPtr();
        uint8_t map[768];
        for (int i = 0; i < n; ++i) {
            map[3 * i] = colors[i].rgbBlue;
            map[3 * i + 1] = colors[i].rgbGreen;
            map[3 * i + 2] = colors[i].rgbRed;
        }
        out.Write(map, size_t(n) * 3);
        if (out.Failed()) WriteError("Write error.");
        // Indices beyond the map would point outside it in every reader.
        pptio::SafeIndexMap(n, remap);
    }

    size_t rowBytes = size_t(width) * (trueColor ? 3 : 1);
    if (!trueColor && !rowBlock.Alloc(rowBytes)) FailOutOfMemory();
    for (int y = 0; y < height; ++y) {
        if (!Tick(y, height, 1, false)) Abort();
        const uint8_t* src = image.RowPtr(y);
        if (trueColor) {
            out.Write(src, rowBytes);
        } else {
            uint8_t* o = out.RowSpace(rowBytes, rowBlock.Data());
            for (int x = 0; x < width; ++x)
                o[x] = remap[src[x]];
            out.PutRow(o, rowBytes);
        }
        if (out.Failed()) WriteError("Write error.");
    }
    rowBlock.Free();
    if (!out.Finish()) WriteError("Write error.");
}

} // namespace

// --- Entry points ----------------------------------------------------------------------

bool Describe(CodecRun& run, HeaderFacts& facts) {
    // What Read would make without quantizing: the file's own map, or true colour.
    if (settings.NeedQuantizeRead) return false;
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return false;
    uint8_t bytes[kHeaderBytes];
    const bool whole = std::fread(bytes, 1, kHeaderBytes, f) == size_t(kHeaderBytes);
    std::fclose(f);
    if (!whole) return false;
    const Header h = ParseHeader(bytes);
    if (!HeaderAcceptable(h) || h.width < 1 || h.height < 1) return false;
    if (h.baseType != 1) {
        facts.colors = 0;
        return true;
    }
    if (h.mapType != 1 || h.mapLength < 1 || h.mapLength > 256 || h.mapFirst != 0 ||
        h.mapEntryBits != 24)
        return false; // the reader refuses it; let it say why
    facts.colors = h.mapLength;
    return true;
}

int Probe(CodecRun& run) {
    DIBImage& image = run.Image();
    FILE* f = std::fopen(run.Path(), "rb");
    if (!f) return kTypeCannotOpen;
    uint8_t bytes[kHeaderBytes];
    size_t got = std::fread(bytes, 1, kHeaderBytes, f);
    int result = kTypeUnknown;
    if (got == size_t(kHeaderBytes)) {
        Header h = ParseHeader(bytes);
        uint8_t id[255];
        bool idPresent = std::fread(id, 1, size_t(h.idLength), f) == size_t(h.idLength);
        if (HeaderAcceptable(h) && idPresent && h.width >= 1 && h.height >= 1 &&
            !(h.mapType == 1 && h.mapLength == 0)) {
            image.SetFileSize(h.width, h.height);
            result = kTypeTarga;
        }
    }
    std::fclose(f);
    return result;
}

bool Read(CodecRun& run) {
    return pptio::Read<TargaReader>(run);
}

// A failed read leaves no picture, so a failed preview answers 2.
int ReadPreview(CodecRun& run, int boxWidth, int boxHeight) {
    return pptio::Preview<TargaReader>(run, boxWidth, boxHeight);
}

bool Write(CodecRun& run) {
    return pptio::Write<TargaWriter>(run);
}

} // namespace TargaCodec
