// The arithmetic of the contact sheet preview, without windows: sheet and preview
// coordinates, which edge of a thumbnail the pointer is on, resizing by an edge with the
// picture's aspect ratio, the minimum size and the global resize.
#pragma once
#include "batch/contact_layout.h"

#include <vector>

// The preview area (pw x ph) shows the whole sheet (sw x sh).
struct PreviewScale {
    int pw = 1, ph = 1, sw = 1, sh = 1;
    int ToPreviewX(int x) const;
    int ToPreviewY(int y) const;
    int ToSheetX(int px) const;
    int ToSheetY(int py) const;
};

// The largest preview of the whole sheet that fits an area of areaW x areaH with the
// sheet's own proportions, so thumbnails are drawn in their pictures' ratio; it is
// drawn from the area's top-left corner.
PreviewScale FitPreviewScale(int areaW, int areaH, int sheetW, int sheetH);

enum class CellEdge { None, Top, Bottom, Left, Right };

// The edge of the thumbnail within one preview pixel of (px, py); left and right are
// tested second and win at a corner.
CellEdge HitEdge(const ContactCell& cell, const PreviewScale& scale, int px, int py);
// Whether (px, py) lies on the thumbnail, edges included.
bool InsideCell(const ContactCell& cell, const PreviewScale& scale, int px, int py);

// Moves one edge to `value` (a sheet coordinate), keeping the picture's aspect ratio
// with the opposite corner anchored, then applies the minimum size and the sheet limit.
void ResizeCellEdge(ContactCell& cell, CellEdge edge, int value, int sheetWidth, int sheetHeight);
// A thumbnail whose smaller side is 9 pixels or less gets 10 on that side and the other
// side in the picture's proportion, from its top-left.
void ApplyMinimumSize(ContactCell& cell);
// Every thumbnail scaled by percent / 100 around its top-left.
void GlobalResize(std::vector<ContactCell>& cells, int percent, int sheetWidth, int sheetHeight);
// A thumbnail never grows beyond the sheet (repeated enlargements stay bounded).
void LimitToSheet(ContactCell& cell, int sheetWidth, int sheetHeight);
