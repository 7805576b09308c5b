// TIFF writing: one row per strip, uncompressed (type 9) or LZW (type 10). True colour
// as 8-bit RGB; palette images as 1, 4 or 8 bits, grey only when the table is exactly
// the grey ramp of that depth, otherwise with a colour map.
#include "codecs/tiff_codec.h"

#include "codecs/tiff_internal.h"
#include "shell/busy.h"
#include "ui/utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace TiffCodec {
using namespace detail;

namespace {
struct WriteRun {
    DIBImage* image = nullptr;
    TIFF* tif = nullptr;
    bool active = false;
    bool cancelled = false;
    HGLOBAL block = nullptr;
    LibraryMessages messages{};
};
WriteRun wr;

[[noreturn]] void WriteFail(const char* fallback) {
    ShowWarning("%s", wr.messages.have ? wr.messages.text : fallback);
    throw CodecAbort{};
}

[[noreturn]] void WriteOutOfMemory() {
    ShowOutOfMemory();
    throw CodecAbort{};
}

// Grey output is exact only when entry i is i * 255 / (2^bits - 1) for every colour.
bool IsGreyRamp(const RGBQUAD* colors, int n, int bits) {
    const int top = (1 << bits) - 1;
    for (int i = 0; i < n; ++i) {
        const RGBQUAD& c = colors[i];
        if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue || c.rgbRed != i * 255 / top)
            return false;
    }
    return true;
}

void SetField32(ttag_t tag, uint32_t v) {
    if (!TIFFSetField(wr.tif, tag, v)) WriteFail("TIFF: Cannot set a field");
}
void SetField16(ttag_t tag, uint16_t v) {
    if (!TIFFSetField(wr.tif, tag, v)) WriteFail("TIFF: Cannot set a field");
}

void WriteBody(DIBImage& image) {
    wr.tif = OpenTiff(image.IoPath(), "w", wr.messages);
    if (!wr.tif) WriteFail("TIFF: Cannot create file");
    BeginProgress();
    int width = 0, height = 0;
    image.GetSize(width, height);
    SetField32(TIFFTAG_IMAGEWIDTH, uint32_t(width));
    SetField32(TIFFTAG_IMAGELENGTH, uint32_t(height));
    SetField16(TIFFTAG_COMPRESSION,
               image.FileType() == kTypeTiff ? COMPRESSION_NONE : COMPRESSION_LZW);
    SetField32(TIFFTAG_ROWSPERSTRIP, 1);
    SetField16(TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);

    const bool trueColor = image.IsTrueColor();
    const int n = trueColor ? 0 : image.NumColors();
    int bits = 8;
    RGBQUAD colors[256]{};
    uint64_t rowBytes;
    if (trueColor) {
        SetField16(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        SetField16(TIFFTAG_SAMPLESPERPIXEL, 3);
        SetField16(TIFFTAG_BITSPERSAMPLE, 8);
        rowBytes = uint64_t(width) * 3;
    } else {
        bits = n > 16 ? 8 : n >= 3 ? 4 : 1;
        image.GetColorTable(colors);
        SetField16(TIFFTAG_SAMPLESPERPIXEL, 1);
        SetField16(TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
        if (IsGreyRamp(colors, n, bits)) {
            SetField16(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        } else {
            SetField16(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            // byte * 257 maps back to the exact byte by either rule readers use
            // (>> 8, or * 255 / 65535).
            uint16_t red[256]{}, green[256]{}, blue[256]{};
            for (int i = 0; i < n; ++i) {
                red[i] = uint16_t(colors[i].rgbRed * 257);
                green[i] = uint16_t(colors[i].rgbGreen * 257);
                blue[i] = uint16_t(colors[i].rgbBlue * 257);
            }
            if (!TIFFSetField(wr.tif, TIFFTAG_COLORMAP, red, green, blue))
                WriteFail("TIFF: Cannot set a field");
        }
        rowBytes = (uint64_t(width) * bits + 7) / 8;
    }
    auto* line = static_cast<uint8_t*>(AllocLockedBlock(rowBytes, wr.block));
    if (!line) WriteOutOfMemory();

    for (int y = 0; y < height; ++y) {
        if (y % 32 == 0) {
            if (!ProgressStep(y, height)) {
                wr.cancelled = true;
                throw CodecAbort{};
            }
        } else if (!PollMessages()) {
            wr.cancelled = true;
            throw CodecAbort{};
        }
        const uint8_t* src = image.RowPtr(y);
        if (trueColor) {
            uint8_t* dst = line;
            for (int x = 0; x < width; ++x, src += 3, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        } else {
            // Indices beyond the colour count would spill into neighbouring pixels.
            std::memset(line, 0, size_t(rowBytes));
            for (int x = 0; x < width; ++x) {
                const uint8_t v = src[x] < n ? src[x] : 0;
                if (bits == 8)
                    line[x] = v;
                else if (bits == 4)
                    line[x >> 1] |= uint8_t(x & 1 ? v : v << 4);
                else
                    line[x >> 3] |= uint8_t(v << (7 - (x & 7)));
            }
        }
        if (TIFFWriteScanline(wr.tif, line, uint32_t(y), 0) < 0) WriteFail("TIFF: Write error");
    }
    // The directory and the last data are written here: a full disk shows up now.
    if (!TIFFFlush(wr.tif)) WriteFail("TIFF: Write error");
}
} // namespace

bool Write(DIBImage& image) {
    if (wr.active) return false;
    image.CloseFile();
    if (!image.Lock()) {
        ShowOutOfMemory();
        std::remove(image.IoPath());
        return false;
    }
    wr = WriteRun{};
    wr.image = &image;
    wr.active = true;
    bool ok = true;
    try {
        WriteBody(image);
    } catch (const CodecAbort&) {
        ok = false;
    }
    CloseTiff(wr.tif);
    FreeLockedBlock(wr.block);
    EndProgress();
    image.Unlock();
    if (!ok) std::remove(image.IoPath());
    wr.active = false;
    return ok;
}

void AbortWrite(DIBImage& image) {
    if (wr.active && wr.image == &image) wr.cancelled = true;
}

} // namespace TiffCodec
