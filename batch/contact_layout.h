// The arithmetic of a contact sheet: how many columns and rows, where each thumbnail
// and its label go, and which JPEG scale decodes each file. No windows, no pictures.
#pragma once
#include <functional>
#include <string>
#include <vector>

// One file of the sheet. Sheet pixel coordinates; right and bottom are inclusive.
struct ContactCell {
    int left = 0, top = 0;
    int imageWidth = 0, imageHeight = 0; // as the probe reported them
    int right = 0, bottom = 0;
    int textWidth = 0, textHeight = 0; // extent of the label in the label font
    int format = 0;                    // file type code of the probe
};

struct ContactGeometry {
    int sheetWidth = 800, sheetHeight = 600;
    int cols = 0, rows = 0;
    int forcedColumns = 0; // above 0: this many columns instead of the square-ish choice
    int cellWidth = 0, cellHeight = 0;
};

constexpr int kContactGap = 5;

// ContaDim: 0 640 x 480, 1 800 x 600, 2 1024 x 768, 3 1280 x 1024; anything else 800 x 600.
void ContactSheetSize(int contaDim, int& width, int& height);
// The label of a file: name and extension without the folder, as on disk.
std::string ContactLabelText(const std::string& path);
// The preview's format names: "BMP", "GIF", "JPEG", "Targa", "PCX", "PPM", "TIFF", else "".
const char* ContactFormatName(int type);

// The extent of a label in the label font (width, height in pixels).
using LabelExtentFn = std::function<void(const std::string& label, int& width, int& height)>;

// Columns and rows for n files.
void ContactColumnsAndRows(int n, int& cols, int& rows);
// Computes every cell from the probe sizes. geometry.sheetWidth/Height are read, the
// rest is filled in. Cells never get a width or height below one pixel, however many
// files share the sheet: the thumbnails then overlap but remain cells.
void LayoutContactSheet(std::vector<ContactCell>& cells, const std::vector<std::string>& labels,
                        const LabelExtentFn& extent, ContactGeometry& geometry);

// The JPEG scale denominator for a cell: the picture's width over the thumbnail's,
// 8 from 6.0, 4 from 3.0, 2 from 1.5, else 1.
int ContactJpegDenominator(const ContactCell& cell);

// Where the label of a cell goes (inclusive-exclusive drawing rectangle, before
// clipping): the textHeight rows the layout keeps under the thumbnail, as wide as the
// thumbnail, or textWidth wide placed by the alignment (0 centre, 1 left, 2 right) when
// the text is wider than the thumbnail. An opaque label fills all of it.
struct LabelBox {
    int left, top, right, bottom;
};
LabelBox ContactLabelBox(const ContactCell& cell, int alignment);
// The box clipped to the sheet; false when nothing is left.
bool ClipLabelBox(LabelBox& box, int sheetWidth, int sheetHeight);
