// Contact-sheet layout.
#include "batch/contact_layout.h"

#include "base/box_fit.h"
#include "codecs/codec_common.h"

#include <algorithm>
#include <cmath>

// Turns a list of picture sizes into thumbnail and label positions on one sheet.
// LayoutContactSheet picks the grid, measures the labels through the caller's function, derives
// one cell size for the whole sheet and centres each picture in its cell. The label box and the
// JPEG denominator are worked out from finished cells, so they need the layout to have run.
void ContactSheetSize(int contaDim, int& width, int& height) {
    static const int kSizes[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    const int* s = contaDim >= 0 && contaDim <= 3 ? kSizes[contaDim] : kSizes[1];
    width = s[0];
    height = s[1];
}

std::string ContactLabelText(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* ContactFormatName(int type) {
    static const char* const kNames[] = {"",     "BMP", "BMP", "GIF", "GIF",
                                         "JPEG", "Targa", "PCX", "PPM", "TIFF"};
    return type >= 1 && type <= 9 ? kNames[type] : "";
}

void ContactColumnsAndRows(int n, int& cols, int& rows) {
    if (n < 1) n = 1;
    // The square root is rounded, then rows are added until the files fit: 7 files give 3 columns,
    // 2 full rows and a third row for the last file.
    cols = std::max(1, int(std::floor(std::sqrt(double(n)) + 0.5)));
    rows = n / cols;
    while (int64_t(rows) * cols < n) ++rows;
}

// labels needs an entry for each cell. Without an extent function the labels count as 0 x 0.
void LayoutContactSheet(std::vector<ContactCell>& cells, const std::vector<std::string>& labels,
                        const LabelExtentFn& extent, ContactGeometry& g) {
    const int n = int(cells.size());
    ContactColumnsAndRows(n, g.cols, g.rows);
    if (g.forcedColumns > 0) {
        g.cols = std::min(g.forcedColumns, std::max(n, 1));
        g.rows = (std::max(n, 1) + g.cols - 1) / g.cols;
    }
    int textWidth0 = 0, textHeight0 = 0;
    if (n > 0 && extent) extent(labels[0], textWidth0, textHeight0);
    // There is a gap before each column and one after the last: 800 pixels in 3 columns leave 780,
    // so 260 a cell. The rows also give up the first label's height each.
    const int64_t cw = (int64_t(g.sheetWidth) - (int64_t(g.cols) * kContactGap + kContactGap)) / g.cols;
    const int64_t ch = (int64_t(g.sheetHeight) - int64_t(textHeight0) * g.rows -
                        (int64_t(g.rows) * kContactGap + kContactGap)) / g.rows;
    // Too many files for the sheet would give empty or negative cells.
    g.cellWidth = int(std::max<int64_t>(1, cw));
    g.cellHeight = int(std::max<int64_t>(1, ch));
    for (int i = 0; i < n; ++i) {
        ContactCell& c = cells[size_t(i)];
        const int row = i / g.cols, col = i % g.cols;
        c.textWidth = c.textHeight = 0;
        if (extent) extent(labels[size_t(i)], c.textWidth, c.textHeight);
        const int64_t cellTop = int64_t(row) * kContactGap +
                                int64_t(row) * (c.textHeight + int64_t(g.cellHeight)) + kContactGap;
        const int64_t cellLeft = int64_t(col) * kContactGap + int64_t(col) * g.cellWidth + kContactGap;
        int w = c.imageWidth, h = c.imageHeight;
        FitToBox(w, h, g.cellWidth, g.cellHeight);
        // A picture without a size still gets a cell of its own.
        w = std::clamp(w, 1, g.cellWidth);
        h = std::clamp(h, 1, g.cellHeight);
        const int64_t left = (g.cellWidth - w) / 2 + cellLeft;
        const int64_t top = (g.cellHeight - h) / 2 + cellTop;
        // Capped at half the int range, so adding the width or height below has room.
        c.left = int(std::min<int64_t>(left, INT32_MAX / 2));
        c.top = int(std::min<int64_t>(top, INT32_MAX / 2));
        c.right = c.left + w - 1;
        c.bottom = c.top + h - 1;
    }
}

int ContactJpegDenominator(const ContactCell& c) {
    // At each threshold the decoded picture is three quarters as wide as the thumbnail: 600 over
    // 100 is decoded at 1/8, to 75.
    const float ratio = float(c.imageWidth) / float(std::max(1, c.right - c.left + 1));
    return ratio >= 6.0f ? 8 : ratio >= 3.0f ? 4 : ratio >= 1.5f ? 2 : 1;
}

LabelBox ContactLabelBox(const ContactCell& c, int alignment) {
    const int w = c.right - c.left + 1;
    LabelBox b{c.left, c.bottom + 1, c.right + 1, c.bottom + 1 + c.textHeight};
    // Centred text of 140 over a thumbnail of 100 starts 20 pixels to its left, so the box can
    // leave the sheet until ClipLabelBox cuts it.
    if (c.textWidth > w) {
        if (alignment == 1) b.left = c.left;
        else if (alignment == 2) b.left = c.right - c.textWidth + 1;
        else b.left = c.left + (w - c.textWidth) / 2;
        b.right = b.left + c.textWidth;
    }
    return b;
}

bool ClipLabelBox(LabelBox& b, int sheetWidth, int sheetHeight) {
    b.left = std::max(b.left, 0);
    b.top = std::max(b.top, 0);
    b.right = std::min(b.right, sheetWidth);
    b.bottom = std::min(b.bottom, sheetHeight);
    return b.right > b.left && b.bottom > b.top;
}
