// The colour quantizer: a 32x32x32 histogram, median cut, an inverse colour map filled
// lazily, and direct or serpentine Floyd-Steinberg mapping of rows. One object per
// conversion: its tables are its own, so conversions on several threads at once never
// mix their colours. Colour-map entries are in colour-table layout (blue, green, red,
// reserved).
#pragma once
#include "platform/win_types.h"
#include <cstdint>
#include <memory>

namespace quantizer_detail {
struct State;
}

// Clamp table indexed -256 ... 511 (pointer to entry 0).
const uint8_t* ClampTable();
// The error limit applied to accumulated errors (-255 ... 255) with more than 16 colours.
int DitherErrorLimit(int error);
// The rows of a band of DitherRgbRows.
int DitherBandRows();
// The fixed 16-colour palette in colour-table layout.
const RGBQUAD* Vga16Palette();

class Quantizer {
  public:
    // An empty histogram, no colour map, no dithering errors.
    Quantizer();
    ~Quantizer();
    Quantizer(const Quantizer&) = delete;
    Quantizer& operator=(const Quantizer&) = delete;
    // False when there was no memory for the tables: nothing else may be called then.
    bool Ready() const { return state != nullptr; }

    void ClearHistogram();
    void AddRgbRow(const uint8_t* bgrRow, int width);
    void SetSourcePalette(const RGBQUAD* colors, int n);
    void AddIndexRow(const uint8_t* indexRow, int width);
    // n >= 16: the fixed colours at both ends and n - 16 median-cut colours between them;
    // 3 ... 15: black, n - 2 median-cut colours, white; n <= 2: black and white (count 2).
    // Entries the median cut leaves unfilled are black.
    // When the counted pixels have no more distinct colours than the palette holds, the
    // palette holds exactly those colours instead (in the places of the median-cut colours
    // when they fit beside the fixed ones, otherwise alone, in order of value, with black
    // after them), and every pixel of them maps to its own colour, dithered or not.
    // With the RefinePalette setting on when counting starts, a median-cut palette is
    // refined by k-means over the counted colours (all entries move and stay distinct); every
    // colour then maps to its nearest entry exactly, and with more than 16 colours dithered
    // rows pass on three quarters of each error. Dithered rows of a refined map run in bands
    // of their own (DitherRgbRows). The result does not depend on the number of cores.
    void SelectColors(int n);
    int UseVga16Palette();
    void InstallColorMap(const RGBQUAD* colors, int n);
    const RGBQUAD* ColorMap();
    int ColorCount();
    void ResetDither();
    // Makes room in the error buffer for rows of `width` pixels (width + 2 slots, any width);
    // false when memory is short. Conversions call it before their first dithered row. The
    // dithering functions grow the buffer themselves too; should that fail, the row is mapped
    // without dithering rather than written past the buffer.
    bool PrepareDither(int width);
    void MapRgbRow(const uint8_t* bgrRow, uint8_t* indexRow, int width);
    void DitherRgbRow(const uint8_t* bgrRow, uint8_t* indexRow, int width);
    // `count` rows as MapRgbRow, rows `stride` bytes apart; on several cores when
    // MapsRowsAtOnce (a refined map, whose lookups then only read).
    bool MapsRowsAtOnce();
    void MapRgbRows(const uint8_t* bgrRows, uint64_t srcStride, uint8_t* indexRows,
                    uint64_t dstStride, int count, int width);
    // Dithered rows first ... first + count - 1 of a true-colour picture of `rows` rows
    // (storage rows, `stride` bytes apart from `bits`) when MapsRowsAtOnce: in bands of
    // DitherBandRows rows (first a multiple of it), each with errors of its own, on several
    // cores. False when memory is short.
    bool DitherRgbRows(const uint8_t* bits, uint64_t stride, uint8_t* dstBits, uint64_t dstStride,
                       int first, int count, int rows, int width);
    void MapIndexRow(const uint8_t* src, uint8_t* dst, int width);
    void DitherIndexRow(const uint8_t* src, uint8_t* dst, int width);
    void SetRemapTable(const uint8_t* table256);
    void RemapRow(const uint8_t* src, uint8_t* dst, int width);
    int MapColor(int red, int green, int blue);

  private:
    std::unique_ptr<quantizer_detail::State> state;
};
