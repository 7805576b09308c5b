// Drawing: device contexts, bitmaps and DIBs, pens, brushes, raster operations,
// regions, fonts and text, palettes on device contexts, device capabilities.
//
// A window's DC draws into that window's backing image (device pixels, 32-bit RGB).
// GetDC(NULL) draws on the screen surface, an image of the profile's screen size that
// the layer keeps for full-screen drawing and capture. Memory DCs draw into their
// selected bitmap. Rectangles are exclusive on the right and bottom; LineTo does not
// draw its end point. Colours are 0x00BBGGRR or PALETTEINDEX(n).
//
// On a palette display (display profile), colours are matched to the system palette
// when drawn, as a palette device would show them: the logical palette selected and
// realised in the foreground fills the system palette's free entries.
#pragma once
#include "platform/gdi_objects.h"
#include "platform/win_types.h"

// --- Structures ----------------------------------------------------------------------------------
constexpr int LF_FACESIZE = 32;
struct LOGFONT {
    LONG lfHeight; // < 0: character height in pixels; > 0: cell height; 0: default
    LONG lfWidth;
    LONG lfEscapement; // tenths of a degree
    LONG lfOrientation;
    LONG lfWeight; // 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
struct TEXTMETRIC {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    LONG tmAveCharWidth, tmMaxCharWidth, tmWeight;
    BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;
};
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};
// EnumFontFamilies hands each family over with these.
struct ENUMLOGFONT {
    LOGFONT elfLogFont;
    char elfFullName[64];
    char elfStyle[32];
};
struct NEWTEXTMETRIC : TEXTMETRIC {};
using FONTENUMPROC = int (*)(const ENUMLOGFONT* font, const NEWTEXTMETRIC* metrics,
                             int fontType, LPARAM data);
constexpr int RASTER_FONTTYPE = 0x0001, DEVICE_FONTTYPE = 0x0002, TRUETYPE_FONTTYPE = 0x0004;

// Palette-relative colour reference.
inline constexpr COLORREF PALETTEINDEX(int i) { return COLORREF(0x01000000u | (i & 0xFFFF)); }
inline constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }

// --- Stock objects -------------------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
HGDIOBJ GetStockObject(int index);

// --- Raster operations ------------------------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Line and fill modes of SetROP2.
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOP = 11;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
// Pens and brushes.
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
// Regions.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
// DrawText.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Text alignment.
constexpr UINT TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8,
               TA_BASELINE = 24;
// Fonts.
constexpr int FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30;

// --- Device capabilities ------------------------------------------------------------------------
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int CURVECAPS = 28;
constexpr int LINECAPS = 30;
constexpr int POLYGONALCAPS = 32;
constexpr int TEXTCAPS = 34;
constexpr int CLIPCAPS = 36;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int CP_NONE = 0, CP_RECTANGLE = 1, CP_REGION = 2;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BANDING = 0x0002;
constexpr int RC_SCALING = 0x0004;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_GDI20_OUTPUT = 0x0010;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_BIGFONT = 0x0400;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_FLOODFILL = 0x1000;
constexpr int RC_STRETCHDIB = 0x2000;
int GetDeviceCaps(HDC hdc, int index);

// --- Device contexts ---------------------------------------------------------------------------
HDC GetDC(HWND hwnd); // null: the screen
int ReleaseDC(HWND hwnd, HDC hdc);
HDC GetWindowDC(HWND hwnd);
HDC CreateCompatibleDC(HDC hdc); // null: compatible with the screen
// Information and printer DCs come from the print support (driver names as given).
HDC CreateDC(const char* driver, const char* device, const char* output, const void* devMode);
HDC CreateIC(const char* driver, const char* device, const char* output, const void* devMode);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object); // regions: returns the region kind as HGDIOBJ
HGDIOBJ GetCurrentObject(HDC hdc, UINT kind);
constexpr UINT OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7;
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);
HWND WindowFromDC(HDC hdc);

// --- Attributes ---------------------------------------------------------------------------------
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
DWORD SetBrushOrg(HDC hdc, int x, int y); // returns the previous origin, MAKELONG(x, y)
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

// --- Pens, brushes, bitmaps ------------------------------------------------------------------
HPEN CreatePen(UINT style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap); // the bitmap's top-left 8 x 8 pixels
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreateHatchBrush(int style, COLORREF color);
// Bitmaps are 32-bit RGB images here whatever their nominal depth; a monochrome
// bitmap (1 plane, 1 bit) keeps black and white only and maps colours by brightness.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP LoadBitmap(HINSTANCE instance, const char* name); // picture resource number
int GetObject(HGDIOBJ object, int size, void* out); // BITMAP, LOGPEN, LOGBRUSH, LOGFONT, palette count
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);

// --- DIBs -------------------------------------------------------------------------------------------
// `bits` points at the first stored (bottom) row of a bottom-up DIB (top row for a
// negative height). DIB_PAL_COLORS: the colour table holds 16-bit indices into the DC's
// selected palette. 1-, 4-, 8- and 24-bit pictures (BI_RGB); the destination y runs
// down. Return the number of scan lines drawn, 0 on failure.
int SetDIBitsToDevice(HDC hdc, int destX, int destY, DWORD width, DWORD height, int srcX,
                      int srcY, UINT startScan, UINT scanLines, const void* bits,
                      const BITMAPINFO* info, UINT colorUse);
// Nearest-pixel stretch (COLORONCOLOR: each destination pixel takes the source pixel
// under its centre). Mirroring with negative sizes is supported.
int StretchDIBits(HDC hdc, int destX, int destY, int destWidth, int destHeight, int srcX,
                  int srcY, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, UINT colorUse, DWORD rop);
// Device bitmap from a packed DIB: CBM_INIT fills it from `bits`.
constexpr DWORD CBM_INIT = 0x04;
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT colorUse);
// With bits null: fills in the header (biSizeImage included; biBitCount 0 asks for the
// bitmap's own depth) and, for 8 bits or fewer, the colour table from the DC's palette.
// With bits: writes the rows bottom-up in the requested depth (1, 4, 8 with the colour
// table of the selected palette, 24). Returns the number of lines, 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
              BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT colorUse);

// --- Blits and filling ------------------------------------------------------------------------
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
            DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y); // CLR_INVALID outside

// --- Lines and shapes ---------------------------------------------------------------------------
DWORD MoveTo(HDC hdc, int x, int y); // returns the previous position, MAKELONG(x, y)
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
// Outline with the pen (inside the rectangle), interior with the brush.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);

// --- Regions and clipping -------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode); // the result's kind
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int GetRgnBox(HRGN region, RECT* rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN region);
// The DC keeps its own copy: the region may be deleted afterwards. Null clears the clip.
int SelectClipRgn(HDC hdc, HRGN region);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* rect);

// --- Fonts and text ------------------------------------------------------------------------------
// Fonts are deterministic: the layer draws with a fixed set of installed families (a
// face not installed, and "System", fall back to the layer's default sans family) and
// without anti-aliasing, so sizes and ink pixels are the same on every machine with
// that set. Text is UTF-8.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 const char* face);
HFONT CreateFontIndirect(const LOGFONT* font);
// Calls `proc` once per family, sorted by name without regard to case, "System" among
// them; stops when it returns 0. Family null: every family.
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC proc, LPARAM data);
BOOL TextOut(HDC hdc, int x, int y, const char* text, int length); // length -1: up to NUL
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text,
                int length, const int* dx);
constexpr UINT ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004;
// Returns the height of the drawn text. DT_WORDBREAK breaks lines at spaces (a word
// longer than the width is broken where it no longer fits), "\n" always breaks;
// DT_NOPREFIX draws '&' as is (otherwise "&x" underlines x and "&&" is one '&').
int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format);
DWORD GetTextExtent(HDC hdc, const char* text, int length); // MAKELONG(width, height)
BOOL GetTextExtentPoint(HDC hdc, const char* text, int length, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
int GetTextFace(HDC hdc, int size, char* face);
int MulDiv(int number, int numerator, int denominator); // rounded, -1 on division by 0

// --- Palettes on device contexts --------------------------------------------------------------
// On a palette display the system palette has SIZEPALETTE entries with NUMRESERVED
// static colours (half at each end). Realising a foreground palette puts its colours
// into the free entries (exact matches reuse entries) and returns how many entries
// changed; then WM_PALETTECHANGED goes to every top-level window. On other displays
// realising changes nothing and returns 0.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC hdc);
BOOL UnrealizeObject(HGDIOBJ object);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);
UINT GetSystemPaletteUse(HDC hdc);
BOOL ResizePalette(HPALETTE palette, UINT entries);
void AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);

// --- Printing --------------------------------------------------------------------------------------
// Printer DCs come from the print support; on other DCs every step fails (-1).
struct DOCINFO {
    int cbSize;
    const char* lpszDocName;
    const char* lpszOutput;
};
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
