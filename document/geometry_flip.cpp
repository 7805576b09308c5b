// Flips and quarter turns, in storage order row by row.
#include "document/dib_image.h"
#include "document/geometry_support.h"

#include "platform/kernel.h"
#include "platform/busy_host.h"

#include <algorithm>
#include <cstring>

bool DIBImage::FlipVertical() {
    if (!Lock()) return false;
    BeginWait();
    const uint64_t stride = RowBytes();
    const int height = lpHeader->biHeight;
    geometry::WorkBuffer row(stride);
    bool ok = row.data() != nullptr;
    if (ok) {
        for (int i = 0; i < height / 2; ++i) {
            uint8_t* a = lpBits + uint64_t(i) * stride;
            uint8_t* b = lpBits + uint64_t(height - 1 - i) * stride;
            std::memcpy(row.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row.data(), stride);
        }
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
    for (int y = 0; y < height; ++y) {
        uint8_t* row = lpBits + uint64_t(y) * stride;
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
    // storage row oldHeight-1-k. The picture is walked in square tiles so that the
    // source rows a tile reads stay in the cache.
    constexpr int kTile = 64;
    for (int r0 = 0; r0 < newHeight; r0 += kTile) {
        const int r1 = std::min(newHeight, r0 + kTile);
        for (int k0 = 0; k0 < newWidth; k0 += kTile) {
            const int k1 = std::min(newWidth, k0 + kTile);
            for (int r = r0; r < r1; ++r) {
                uint8_t* dst = newBits + uint64_t(newHeight - 1 - r) * newStride + uint64_t(k0) * pixel;
                if (clockwise) {
                    const uint8_t* src = lpBits + uint64_t(k0) * oldStride + uint64_t(r) * pixel;
                    if (pixel == 3)
                        for (int k = k0; k < k1; ++k, dst += 3, src += oldStride) {
                            dst[0] = src[0];
                            dst[1] = src[1];
                            dst[2] = src[2];
                        }
                    else
                        for (int k = k0; k < k1; ++k, src += oldStride)
                            *dst++ = *src;
                } else {
                    const uint8_t* src = lpBits + uint64_t(oldHeight - 1 - k0) * oldStride +
                                         uint64_t(oldWidth - 1 - r) * pixel;
                    if (pixel == 3)
                        for (int k = k0; k < k1; ++k, dst += 3, src -= oldStride) {
                            dst[0] = src[0];
                            dst[1] = src[1];
                            dst[2] = src[2];
                        }
                    else
                        for (int k = k0; k < k1; ++k, src -= oldStride)
                            *dst++ = *src;
                }
            }
        }
    }
    GlobalUnlock(block);
    EndWait();
    Unlock();
    // Attach keeps the undo data: rotations record none of their own.
    Attach(block);
    return true;
}
