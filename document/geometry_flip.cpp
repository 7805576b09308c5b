// Flips and quarter turns. Each is split into bands of rows that run on several cores
// (every band writes only its own rows, so the result is that of one pass); quarter turns
// walk their band in square tiles.
#include "document/dib_image.h"
#include "document/geometry_support.h"
#include "document/parallel_bands.h"

#include "platform/kernel.h"
#include "platform/busy_host.h"

#include <algorithm>
#include <cstring>

namespace {

// Destination rows rFirst ... rLast - 1 of a quarter turn (picture rows, top first) of
// kPixel-byte pixels, in tiles of kTile x kTile pixels. A tile's source rows are copied
// whole into a small buffer first and the destination rows gathered from there: the
// buffer stays in the first-level cache whatever the strides of the two pictures, so
// odd widths cost no more than even ones.
template <int kPixel>
void TurnTiles(const uint8_t* oldBits, uint64_t oldStride, int oldWidth, int oldHeight,
               uint8_t* newBits, uint64_t newStride, int rFirst, int rLast, bool clockwise) {
    constexpr int kTile = 64;
    const int newWidth = oldHeight, newHeight = oldWidth;
    alignas(64) uint8_t tile[kTile * kTile * kPixel];
    for (int r0 = rFirst; r0 < rLast; r0 += kTile) {
        const int r1 = std::min(rLast, r0 + kTile), rows = r1 - r0;
        // Source columns of destination rows r0 ... r1 - 1: r0 ... r1 - 1 clockwise,
        // oldWidth - r1 ... oldWidth - 1 - r0 counter-clockwise.
        const int x0 = clockwise ? r0 : oldWidth - r1;
        for (int k0 = 0; k0 < newWidth; k0 += kTile) {
            const int k1 = std::min(newWidth, k0 + kTile), columns = k1 - k0;
            // Destination column k reads storage row k (clockwise) or oldHeight - 1 - k.
            for (int k = 0; k < columns; ++k) {
                const int row = clockwise ? k0 + k : oldHeight - 1 - (k0 + k);
                std::memcpy(tile + k * kTile * kPixel,
                            oldBits + uint64_t(row) * oldStride + uint64_t(x0) * kPixel,
                            size_t(rows) * kPixel);
            }
            for (int i = 0; i < rows; ++i) {
                const int r = r0 + i;
                // Clockwise, destination row r is tile column r - r0; counter-clockwise,
                // source column oldWidth - 1 - r, tile column r1 - 1 - r.
                const int column = clockwise ? i : rows - 1 - i;
                uint8_t* dst =
                    newBits + uint64_t(newHeight - 1 - r) * newStride + uint64_t(k0) * kPixel;
                const uint8_t* src = tile + column * kPixel;
                for (int k = 0; k < columns; ++k, dst += kPixel, src += kTile * kPixel)
                    std::memcpy(dst, src, kPixel);
            }
        }
    }
}

} // namespace

bool DIBImage::FlipVertical() {
    if (!Lock()) return false;
    BeginWait();
    const uint64_t stride = RowBytes();
    const int height = lpHeader->biHeight;
    // The row pairs in chunks, one per core, each with its own row buffer.
    const int half = height / 2;
    const int chunks = std::clamp(std::min(BandThreads(), half), 1, 64);
    geometry::WorkBuffer buffer(stride * uint64_t(chunks));
    bool ok = buffer.data() != nullptr;
    if (ok) {
        uint8_t* bits = lpBits;
        ForEachBand(chunks, 2 * stride * uint64_t(half / chunks), [&](int first, int last) {
            for (int c = first; c < last; ++c) {
                uint8_t* row = buffer.data() + uint64_t(c) * stride;
                const int end = int(int64_t(half) * (c + 1) / chunks);
                for (int i = int(int64_t(half) * c / chunks); i < end; ++i) {
                    uint8_t* a = bits + uint64_t(i) * stride;
                    uint8_t* b = bits + uint64_t(height - 1 - i) * stride;
                    std::memcpy(row, a, stride);
                    std::memcpy(a, b, stride);
                    std::memcpy(b, row, stride);
                }
            }
        });
    }
    EndWait();
    Unlock();
    return ok;
}

bool DIBImage::FlipHorizontal() {
    if (!Lock()) return false;
    BeginWait();
    const uint64_t stride = RowBytes();
    const int width = lpHeader->biWidth, height = lpHeader->biHeight;
    const bool trueColor = lpHeader->biBitCount == 24;
    uint8_t* bits = lpBits;
    ForEachBand(height, stride, [=](int first, int last) {
        for (int y = first; y < last; ++y) {
            uint8_t* row = bits + uint64_t(y) * stride;
            if (trueColor) {
                uint8_t* a = row;
                uint8_t* b = row + uint64_t(width - 1) * 3;
                for (int k = 0; k < width / 2; ++k, a += 3, b -= 3) {
                    std::swap(a[0], b[0]);
                    std::swap(a[1], b[1]);
                    std::swap(a[2], b[2]);
                }
            } else {
                std::reverse(row, row + width);
            }
        }
    });
    EndWait();
    Unlock();
    return true;
}

bool DIBImage::Rotate90(bool clockwise) {
    if (!Lock()) return false;
    BeginWait();
    const int oldWidth = lpHeader->biWidth, oldHeight = lpHeader->biHeight;
    const int bits = lpHeader->biBitCount;
    const int pixel = bits / 8;
    const int newWidth = oldHeight, newHeight = oldWidth;
    uint64_t blockBytes = DibBlockBytes(newWidth, newHeight, bits);
    HGLOBAL block = blockBytes ? GlobalAlloc(GHND, blockBytes) : nullptr;
    auto* p = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        EndWait();
        Unlock();
        return false;
    }
    // Header and colours go to a full 1024-byte slot, whatever slot this image has.
    BITMAPINFOHEADER h = *lpHeader;
    const uint64_t oldStride = DibStride(oldWidth, bits), newStride = DibStride(newWidth, bits);
    h.biWidth = newWidth;
    h.biHeight = newHeight;
    h.biSizeImage = uint32_t(std::min<uint64_t>(newStride * uint64_t(newHeight), 0xFFFFFFFFu));
    std::memcpy(p, &h, sizeof h);
    if (bits <= 8) std::memcpy(p + 40, lpColors, size_t(NumColors()) * 4);
    uint8_t* newBits = p + 40 + 1024;

    // Destination picture row r, column k; storage row of picture row y is height-1-y.
    // Clockwise, (k, r) takes column r of source picture row oldHeight-1-k, which is
    // storage row k; counter-clockwise, column oldWidth-1-r of source picture row k,
    // storage row oldHeight-1-k. Each band of destination rows is walked in square
    // tiles, so that the source rows a tile reads stay in the cache.
    const uint8_t* oldBits = lpBits;
    ForEachBand(newHeight, newStride, [=](int rFirst, int rLast) {
        if (pixel == 3)
            TurnTiles<3>(oldBits, oldStride, oldWidth, oldHeight, newBits, newStride, rFirst,
                         rLast, clockwise);
        else
            TurnTiles<1>(oldBits, oldStride, oldWidth, oldHeight, newBits, newStride, rFirst,
                         rLast, clockwise);
    });
    GlobalUnlock(block);
    EndWait();
    Unlock();
    // Attach keeps the undo data: rotations record none of their own.
    Attach(block);
    return true;
}
