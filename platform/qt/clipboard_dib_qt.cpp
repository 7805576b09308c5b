// Packed DIBs to and from the forms other programs put on the clipboard. Pictures
// from outside are checked field by field and rewritten into the one form the program
// reads (see win_clipboard.h); everything Qt can decode but that form cannot say
// directly (bit fields, 16 and 32 bits, run-length data) goes through a QImage.
#include "platform/qt/clipboard_dib.h"

#include <algorithm>
#include <cstring>

namespace layer {
namespace {
// The limit holds for either side of a picture taken in or handed to Qt. At 24 bits a row of 65535
// pixels takes 196608 bytes and that many rows about 12.9 billion, so one row fits an int but a
// whole picture does not; sizes are therefore summed in 64 bits.
constexpr int kMaxSide = 65535;

// Put together byte by byte, so neither the host's byte order nor alignment matters: past the
// 14-byte file header the fields lie at addresses that need not be multiples of four.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Rows are padded to whole 32-bit units. Five pixels at 24 bits are 120 bits; (120 + 31) / 32 is 4
// units, so the row takes 16 bytes, 15 of pixels and one of padding.
uint64_t StrideOf(int width, int bits) { return ((uint64_t(width) * uint64_t(bits) + 31) / 32) * 4; }

// A zeroed block with a 40-byte header for width x height at `bits` with `colors`
// table entries; `out` points at the locked block. Null when it cannot be had.
HGLOBAL NewDib(int width, int height, int bits, int colors, uint8_t*& out) {
    uint64_t bytes = 40 + uint64_t(colors) * 4 + StrideOf(width, bits) * uint64_t(height);
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (!block) return nullptr;
    // On success the block is returned still locked, because the caller goes on writing through
    // `out`; each caller unlocks it before handing it on.
    out = static_cast<uint8_t*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = uint32_t(std::min<uint64_t>(StrideOf(width, bits) * uint64_t(height), 0xFFFFFFFFu));
    // The count is stated outright because readers find the pixel rows through it: with 20 colours
    // the rows begin at 40 + 80 = 120, while a zero at 8 bits would be read as 256 entries.
    h.biClrUsed = uint32_t(colors);
    std::memcpy(out, &h, sizeof h);
    return block;
}

// The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is byte 1 shifted right by 5; at 4
// bits, x = 3 is the low half of byte 1. Meant for indexed rows, so the default case is 8 bits.
int PixelAt(const uint8_t* row, int x, int bits) {
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default: return row[x];
    }
}
void SetPixelAt(uint8_t* row, int x, int bits, int v) {
    switch (bits) {
    case 1:
        // The old bits are masked out before the new ones go in, which leaves the neighbouring
        // pixels in the same byte as they were.
        row[x >> 3] = uint8_t((row[x >> 3] & ~(0x80 >> (x & 7))) | ((v & 1) << (7 - (x & 7))));
        break;
    case 4:
        if (x & 1) row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (v & 15));
        else row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | ((v & 15) << 4));
        break;
    default: row[x] = uint8_t(v);
    }
}

HGLOBAL DecodeWithQt(const QByteArray& bytes, bool hasFileHeader) {
    QByteArray file = bytes;
    if (!hasFileHeader) {
        // Qt reads BMP files: give the packed DIB its file header back.
        QByteArray head(14, '\0');
        auto* p = reinterpret_cast<uint8_t*>(head.data());
        p[0] = 'B';
        p[1] = 'M';
        Put32(p + 2, uint32_t(14 + bytes.size()));
        // Without a stated offset Qt works it out from the header and the table.
        Put32(p + 10, 0);
        file = head + bytes;
    }
    QImage image;
    if (!image.loadFromData(file, "BMP")) return nullptr;
    // The result takes the same road as a decoded picture, so a 16-bit bitmap, for instance, comes
    // back as a 24-bit block.
    return DibFromImage(image);
}
} // namespace

HGLOBAL DibFromBmpBytes(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    uint64_t n = uint64_t(bytes.size());
    bool fileHeader = false;
    uint64_t bitsOffset = 0;
    // From here `p` and `n` describe the packed part alone, and the file's stated offset has to be
    // reduced by 14 before it is compared with them.
    if (n >= 14 && p[0] == 'B' && p[1] == 'M') {
        fileHeader = true;
        bitsOffset = Le32(p + 10);
        p += 14;
        n -= 14;
    }
    // Twelve bytes cover the fields of the short header read below; the longer header is read
    // after its own size has been checked against `n`.
    if (n < 12) return nullptr;
    uint32_t hs = Le32(p);
    int64_t width = 0, height = 0;
    int bits = 0;
    uint32_t compression = BI_RGB, clrUsed = 0;
    int entryBytes = 4;
    // The short header has unsigned 16-bit sides, three-byte table entries and neither a
    // compression nor a colour count, so the defaults set above stand for those two.
    if (hs == 12) {
        width = Le16(p + 4);
        height = Le16(p + 6);
        bits = Le16(p + 10);
        entryBytes = 3;
    } else if (hs >= 40 && hs <= n) {
        width = int32_t(Le32(p + 4));
        height = int32_t(Le32(p + 8));
        bits = Le16(p + 14);
        compression = Le32(p + 16);
        clrUsed = Le32(p + 32);
    } else {
        return nullptr;
    }
    bool topDown = height < 0;
    // A negative height means the top row is stored first. The 64-bit type lets even the lowest
    // 32-bit value be negated without overflow.
    if (topDown) height = -height;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    bool plain = compression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 24);
    if (!plain) return DecodeWithQt(bytes, fileHeader);

    // The table as stored, and the part of it the pixels can use.
    uint64_t stored = bits <= 8 ? (clrUsed ? clrUsed : (1u << bits)) : clrUsed;
    if (stored > 65536) return nullptr;
    // Entries beyond what the pixels can address are skipped but still counted when the rows are
    // located: 4 bits with 20 stored entries keeps 16 colours, yet the rows start after all 20. A
    // table in a 24-bit picture is skipped whole.
    int colors = bits <= 8 ? int(std::min<uint64_t>(stored, 1u << bits)) : 0;
    uint64_t tableAt = hs;
    uint64_t packedBits = tableAt + stored * uint64_t(entryBytes);
    uint64_t rowsAt = packedBits;
    // A file's stated offset is used when it points past the header and the table.
    if (fileHeader && bitsOffset >= 14 + packedBits && bitsOffset - 14 <= n) rowsAt = bitsOffset - 14;
    uint64_t stride = StrideOf(int(width), bits);
    // The order matters: `n - rowsAt` is unsigned and would wrap to a huge number if `rowsAt` had
    // not been compared with `n` first.
    if (packedBits > n || rowsAt > n || stride * uint64_t(height) > n - rowsAt) return nullptr;

    uint8_t* out = nullptr;
    HGLOBAL dib = NewDib(int(width), int(height), bits, colors, out);
    if (!dib) return nullptr;
    for (int i = 0; i < colors; ++i) {
        const uint8_t* e = p + tableAt + uint64_t(i) * uint64_t(entryBytes);
        out[40 + 4 * i] = e[0];
        out[40 + 4 * i + 1] = e[1];
        out[40 + 4 * i + 2] = e[2];
        // Three bytes are copied and the fourth is cleared, which suits three-byte and four-byte
        // entries alike.
        out[40 + 4 * i + 3] = 0;
    }
    uint8_t* rows = out + 40 + colors * 4;
    for (int64_t y = 0; y < height; ++y) {
        int64_t from = topDown ? height - 1 - y : y; // stored rows, bottom first
        uint8_t* dst = rows + uint64_t(y) * stride;
        std::memcpy(dst, p + rowsAt + uint64_t(from) * stride, size_t(stride));
        // With a full table no index can fall outside it. With a shorter one, stray indices become
        // colour 0: with 10 colours at 4 bits, a pixel of 12 turns into 0.
        if (bits <= 8 && colors < (1 << bits))
            for (int x = 0; x < int(width); ++x)
                if (PixelAt(dst, x, bits) >= colors) SetPixelAt(dst, x, bits, 0);
    }
    GlobalUnlock(dib);
    return dib;
}

HGLOBAL DibFromImage(const QImage& source) {
    if (source.isNull() || source.width() > kMaxSide || source.height() > kMaxSide) return nullptr;
    QImage image = source;
    // The two one-bit formats differ in bit order; widening them to a byte per pixel lets the
    // single indexed loop below read both.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Indexed8);
    int w = image.width(), h = image.height();
    uint8_t* out = nullptr;
    auto overWhite = [](QRgb c) {
        int a = qAlpha(c);
        // Adding 127 rounds the division. A channel of 100 at alpha 128 gives (12800 + 32385 +
        // 127) / 255 = 177; alpha 255 leaves the value alone and alpha 0 gives 255.
        auto mix = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
        return qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
    };
    // An indexed image with no colour table fails this test and is written as 24 bits instead.
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() >= 1 &&
        image.colorCount() <= 256) {
        int colors = image.colorCount();
        HGLOBAL dib = NewDib(w, h, 8, colors, out);
        if (!dib) return nullptr;
        QList<QRgb> table = image.colorTable();
        for (int i = 0; i < colors; ++i) {
            QRgb c = overWhite(table[i]);
            out[40 + 4 * i] = uint8_t(qBlue(c));
            out[40 + 4 * i + 1] = uint8_t(qGreen(c));
            out[40 + 4 * i + 2] = uint8_t(qRed(c));
        }
        uint64_t stride = StrideOf(w, 8);
        uint8_t* rows = out + 40 + colors * 4;
        for (int y = 0; y < h; ++y) {
            const uchar* src = image.constScanLine(h - 1 - y);
            uint8_t* dst = rows + uint64_t(y) * stride;
            for (int x = 0; x < w; ++x) dst[x] = src[x] < colors ? src[x] : 0;
        }
        GlobalUnlock(dib);
        return dib;
    }
    // Both target formats hold one QRgb per pixel, which is what allows the scan lines to be read
    // through a QRgb pointer below.
    QImage rgb = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                               : QImage::Format_RGB32);
    if (rgb.isNull()) return nullptr;
    HGLOBAL dib = NewDib(w, h, 24, 0, out);
    if (!dib) return nullptr;
    uint64_t stride = StrideOf(w, 24);
    bool alpha = rgb.hasAlphaChannel();
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(h - 1 - y));
        uint8_t* dst = out + 40 + uint64_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            QRgb c = alpha ? overWhite(src[x]) : src[x];
            dst[3 * x] = uint8_t(qBlue(c));
            dst[3 * x + 1] = uint8_t(qGreen(c));
            dst[3 * x + 2] = uint8_t(qRed(c));
        }
    }
    GlobalUnlock(dib);
    return dib;
}

QImage ImageFromDib(HGLOBAL dib) {
    if (!dib) return {};
    uint64_t size = GlobalSize(dib);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
    if (!p) return {};
    QImage image;
    BITMAPINFOHEADER h{};
    if (size >= 40) std::memcpy(&h, p, sizeof h);
    int bits = h.biBitCount;
    // A block shorter than its header leaves `h` zeroed and fails here. Negative heights are
    // refused too, since the rows are read as bottom first.
    bool known = size >= 40 && h.biSize == 40 && h.biCompression == BI_RGB && h.biWidth >= 1 &&
                 h.biWidth <= kMaxSide && h.biHeight >= 1 && h.biHeight <= kMaxSide &&
                 (bits == 1 || bits == 4 || bits == 8 || bits == 24);
    int colors = bits <= 8 ? int(h.biClrUsed ? std::min<uint32_t>(h.biClrUsed, 1u << bits) : (1u << bits)) : 0;
    uint64_t stride = known ? StrideOf(h.biWidth, bits) : 0;
    uint64_t rowsAt = 40 + uint64_t(colors) * 4;
    // The table and the rows must lie inside the block before either is read; otherwise the null
    // image is returned after the unlock.
    if (known && rowsAt + stride * uint64_t(h.biHeight) <= size) {
        int w = h.biWidth, ht = h.biHeight;
        const uint8_t* rows = p + rowsAt;
        if (bits <= 8) {
            image = QImage(w, ht, QImage::Format_Indexed8);
            QList<QRgb> table;
            for (int i = 0; i < colors; ++i)
                table.push_back(qRgb(p[40 + 4 * i + 2], p[40 + 4 * i + 1], p[40 + 4 * i]));
            image.setColorTable(table);
            for (int y = 0; y < ht; ++y) {
                const uint8_t* src = rows + uint64_t(ht - 1 - y) * stride;
                uchar* dst = image.scanLine(y);
                for (int x = 0; x < w; ++x) {
                    int v = PixelAt(src, x, bits);
                    // QImage expects indices inside its table, so those beyond it fall back to
                    // colour 0.
                    dst[x] = uchar(v < colors ? v : 0);
                }
            }
        } else {
            image = QImage(w, ht, QImage::Format_RGB32);
            for (int y = 0; y < ht; ++y) {
                const uint8_t* src = rows + uint64_t(ht - 1 - y) * stride;
                auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < w; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            }
        }
    }
    GlobalUnlock(dib);
    return image;
}

QByteArray BmpFileFromDib(HGLOBAL dib) {
    if (!dib) return {};
    uint64_t size = GlobalSize(dib);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
    QByteArray out;
    if (p && size >= 40) {
        BITMAPINFOHEADER h{};
        std::memcpy(&h, p, sizeof h);
        int bits = h.biBitCount;
        int colors = bits <= 8 ? int(h.biClrUsed ? std::min<uint32_t>(h.biClrUsed, 1u << bits) : (1u << bits)) : 0;
        uint64_t packed = 40 + uint64_t(colors) * 4 +
                          (h.biWidth > 0 && h.biHeight > 0 ? StrideOf(h.biWidth, bits) * uint64_t(h.biHeight) : 0);
        // The bound keeps 14 + packed below 2^31, within the 32-bit fields of the file header.
        if (h.biSize == 40 && packed <= size && packed < 0x7FFFFFF0u) {
            out.resize(qsizetype(14 + packed));
            auto* q = reinterpret_cast<uint8_t*>(out.data());
            q[0] = 'B';
            q[1] = 'M';
            Put32(q + 2, uint32_t(14 + packed));
            Put16(q + 6, 0);
            Put16(q + 8, 0);
            // The rows follow the file header, the info header and the table: 256 colours give 14
            // + 40 + 1024 = 1078.
            Put32(q + 10, uint32_t(14 + 40 + colors * 4));
            // Copies the computed length, not the block's size, because an allocation may be
            // larger than what was asked for.
            std::memcpy(q + 14, p, size_t(packed));
        }
    }
    if (p) GlobalUnlock(dib);
    return out;
}
} // namespace layer
