// Internal GDI objects and device contexts of the window layer.
#pragma once
#include "platform/qt/layer.h"

#include <QFont>
#include <QImage>
#include <QRegion>

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    QImage pattern; // 8 x 8 for pattern brushes
};
struct PenObject : GdiObject {
    PenObject() : GdiObject(Pen) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
struct FontObject : GdiObject {
    FontObject() : GdiObject(Font) {}
    LOGFONT lf{};
    QFont font;
};
struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(Bitmap) {}
    QImage image; // RGB32
    int planes = 1, bitsPixel = 32;
    HDC selectedInto = nullptr;
};
struct RegionObject : GdiObject {
    RegionObject() : GdiObject(Region) {}
    QRegion region;
};

struct PrintDevice;

namespace layer {
enum class DcKind { Window, Screen, Memory, Info, Printer };
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = 0x000000, bkColor = 0xFFFFFF;
    int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE;
    POINT brushOrg{0, 0}, pos{0, 0}, viewport{0, 0};
    UINT textAlign = 0;
    bool hasClip = false;
    QRegion clip; // device coordinates
};
} // namespace layer

struct HDC__ {
    uint32_t magic = 0x48444320;
    layer::DcKind kind = layer::DcKind::Window;
    HWND hwnd = nullptr;
    layer::DcState st;
    std::vector<layer::DcState> saved;
    bool hasPaintClip = false;
    QRegion paintClip;
    BitmapObject* bitmap = nullptr; // memory DCs
    bool paletteBackground = false;
    PrintDevice* printer = nullptr; // printer DCs own their device (print_qt.cpp)
};

namespace layer {
bool ValidDc(HDC dc);
// A printer DC over `device`, which it owns from now on; null when none can be made.
HDC NewPrinterDc(PrintDevice* device);
HDC CreatePrinterDC(const char* driver, const char* device, const char* output,
                    const void* devMode);
// The DIB calls on a printer DC.
int PrinterSetDIBits(HDC hdc, int destX, int destY, DWORD width, DWORD height, int srcX, int srcY,
                     UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                     UINT colorUse);
int PrinterStretchDIBits(HDC hdc, int destX, int destY, int destWidth, int destHeight, int srcX,
                         int srcY, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, UINT colorUse, DWORD rop);
QImage* TargetOf(HDC dc);
QRegion ClipOf(HDC dc); // device clip: target bounds, paint clip and clip region
QRgb ResolveColor(HDC dc, COLORREF c);
BrushObject* AsBrush(HGDIOBJ o);
PenObject* AsPen(HGDIOBJ o);
FontObject* AsFont(HGDIOBJ o);
BitmapObject* AsBitmap(HGDIOBJ o);
RegionObject* AsRegion(HGDIOBJ o);
PaletteObject* AsPaletteObj(HGDIOBJ o);
void DrawDone(HDC dc); // marks the window's screen copy stale
// Pixel operations on a target, clipped.
void FillRegionWithBrush(HDC dc, const QRegion& area, BrushObject* brush);
void ApplyRop2Pixel(QRgb* px, QRgb color, int rop2);
const QFont& DefaultGuiFont();
// The system palette on palette displays.
const std::vector<PALETTEENTRY>& SystemPalette();
void ResetSystemPalette();
QRgb NearestSystemColor(QRgb c);
} // namespace layer
