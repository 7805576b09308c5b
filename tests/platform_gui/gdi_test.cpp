// Drawing into the backing image: exact edges, XOR that undoes itself, DIB bands and
// stretching, clipping regions, palettes on a palette display, fonts and text.
#include "gui_fixture.h"

#include <cstring>
#include <string>

using namespace guitest;

namespace {
// Tests draw through dc and compare the window's image read back through At. The window is a 64 x
// 48 popup at the screen's origin, filled white, so 0xFFFFFF means an untouched pixel and screen
// coordinates match the window's.
class GdiTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        h = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 64, 48);
        Drain();
        dc = GetDC(h);
        RECT all{0, 0, 64, 48};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        ReleaseDC(h, dc);
        GuiTest::TearDown();
    }
    // Takes a fresh snapshot on each call, so earlier drawing is included. Pixels are 0xRRGGBB,
    // the reverse of COLORREF's byte order: RGB(255, 0, 0) reads back as 0xFF0000.
    uint32_t At(int x, int y) { return steering::ReadWindowImage(h).at(x, y); }
    HWND h = nullptr;
    HDC dc = nullptr;
};

// A bottom-up 24-bit DIB of w x h whose pixel (x, y from the top) is (x, y, 7).
std::vector<uint8_t> Dib24(int w, int hgt, BITMAPINFO& info) {
    std::memset(&info, 0, sizeof info);
    // A positive height makes the rows bottom-up. The image size may stay 0 for BI_RGB.
    info.bmiHeader = {40, w, hgt, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Rows are padded to whole 32-bit units: 16 pixels take 48 bytes, while 5 pixels take 15 and
    // are rounded up to 16.
    int stride = ((w * 24 + 31) / 32) * 4;
    std::vector<uint8_t> bits(size_t(stride) * size_t(hgt));
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            // The top row is stored last, so y is flipped. Bytes run blue, green, red, which makes
            // pixel (x, y) read back as x << 16 | y << 8 | 7.
            uint8_t* p = &bits[size_t(hgt - 1 - y) * stride + size_t(x) * 3];
            p[0] = 7;
            p[1] = uint8_t(y);
            p[2] = uint8_t(x);
        }
    return bits;
}
} // namespace

TEST_F(GdiTest, RectanglesExcludeRightAndBottomAndLinesTheirEnd) {
    // Covers x 2 to 5 and y 3 to 4; the checks take the last pixel inside and the first one
    // outside on each axis.
    RECT r{2, 3, 6, 5};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(At(2, 3), 0u);
    EXPECT_EQ(At(5, 4), 0u);
    EXPECT_EQ(At(6, 4), 0xFFFFFFu);
    EXPECT_EQ(At(5, 5), 0xFFFFFFu);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, red);
    MoveTo(dc, 10, 10);
    LineTo(dc, 20, 10);
    EXPECT_EQ(At(10, 10), 0xFF0000u);
    EXPECT_EQ(At(19, 10), 0xFF0000u);
    EXPECT_EQ(At(20, 10), 0xFFFFFFu);
    // A pen must not be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(red);
}

TEST_F(GdiTest, XorDrawnTwiceLeavesNothing) {
    steering::Snapshot before = steering::ReadWindowImage(h);
    HPEN cyan = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    HGDIOBJ old = SelectObject(dc, cyan);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetROP2(dc, R2_XORPEN);
    // The path is closed, so (1, 1) is both start and end. It is painted once only because a line
    // leaves out its end point; painted twice, it would cancel itself.
    POINT pts[] = {{1, 1}, {40, 30}, {50, 2}, {1, 1}};
    // Pixels where the shapes cross are changed several times per pass, but the second pass
    // repeats each change and so cancels it.
    for (int i = 0; i < 2; ++i) {
        Polyline(dc, pts, 4);
        Rectangle(dc, 5, 5, 30, 20);
        PatBlt(dc, 0, 40, 64, 1, DSTINVERT);
    }
    EXPECT_EQ(steering::ReadWindowImage(h).pixels, before.pixels);
    // A single pass must leave a mark; otherwise the comparison above would also hold if nothing
    // had been drawn.
    Polyline(dc, pts, 4);
    EXPECT_EQ(At(1, 1), 0xFF0000u); // white XOR cyan
    SelectObject(dc, old);
    DeleteObject(cyan);
}

TEST_F(GdiTest, SetDIBitsToDeviceDrawsAPartialBottomUpBand) {
    BITMAPINFO info;
    std::vector<uint8_t> bits = Dib24(16, 12, info);
    int stride = ((16 * 24 + 31) / 32) * 4;
    // The band of rows 4..7 (from the top), columns 3..10: a header copy with the band
    // height, bits at the stored row of the band's bottom line.
    BITMAPINFO band = info;
    band.bmiHeader.biHeight = 4;
    band.bmiHeader.biSizeImage = uint32_t(stride * 4);
    // The band's bottom line is row 7 from the top, stored as row 12 - 1 - 7 = 4, the same as 12 -
    // 4 - 4. With 48-byte rows the band starts at byte 192.
    const uint8_t* bottom = bits.data() + size_t(12 - 4 - 4) * size_t(stride);
    EXPECT_EQ(SetDIBitsToDevice(dc, 20, 30, 8, 4, 3, 0, 0, 4, bottom, &band, DIB_RGB_COLORS), 4);
    // The target's top left shows source column 3, row 4, and its bottom right at (27, 33) shows
    // column 10, row 7. The next column and the next row must stay white.
    EXPECT_EQ(At(20, 30), (3u << 16) | (4u << 8) | 7u);
    EXPECT_EQ(At(27, 33), (10u << 16) | (7u << 8) | 7u);
    EXPECT_EQ(At(28, 33), 0xFFFFFFu);
    EXPECT_EQ(At(20, 34), 0xFFFFFFu);
    steering::FailSetDIBitsToDevice(true);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 8, 4, 0, 0, 0, 4, bottom, &band, DIB_RGB_COLORS), 0);
    // The forced failure is switched off again so that it does not reach later drawing.
    steering::FailSetDIBitsToDevice(false);
}

TEST_F(GdiTest, StretchDIBitsTakesTheNearestSourcePixel) {
    BITMAPINFO info;
    std::vector<uint8_t> bits = Dib24(4, 4, info);
    // This mode drops or repeats pixels instead of blending them, so exact source values can be
    // expected.
    SetStretchBltMode(dc, COLORONCOLOR);
    // Each source pixel fills a 2 x 2 block: targets 0 and 1 show source 0, and target 2 shows
    // source 1. The result is 8, the target height, not the 4 source rows.
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 8, 8, 0, 0, 4, 4, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 8);
    EXPECT_EQ(At(0, 0), 7u);
    EXPECT_EQ(At(1, 1), 7u);
    EXPECT_EQ(At(2, 0), (1u << 16) | 7u);
    EXPECT_EQ(At(7, 7), (3u << 16) | (3u << 8) | 7u);
    // Shrinking by two takes the pixel under each centre: source 1 and 3.
    StretchDIBits(dc, 20, 0, 2, 2, 0, 0, 4, 4, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(At(20, 0), (1u << 16) | (1u << 8) | 7u);
    EXPECT_EQ(At(21, 1), (3u << 16) | (3u << 8) | 7u);
    steering::FailStretchDIBits(true);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 8, 8, 0, 0, 4, 4, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
    steering::FailStretchDIBits(false);
}

TEST_F(GdiTest, ClipRegionsLimitDrawing) {
    HRGN all = CreateRectRgn(0, 0, 64, 48), hole = CreateRectRgn(10, 10, 20, 20);
    // CombineRgn needs an existing region to write its result into; the empty rectangle is only a
    // placeholder.
    HRGN rest = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(rest, all, hole, RGN_DIFF), COMPLEXREGION);
    SelectClipRgn(dc, rest);
    DeleteObject(rest); // the DC keeps its own copy
    RECT r{0, 0, 64, 48};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(At(15, 15), 0xFFFFFFu);
    EXPECT_EQ(At(5, 5), 0u);
    // Removes the region, so the next clip starts from the whole window and not from the area with
    // the hole.
    SelectClipRgn(dc, nullptr);
    IntersectClipRect(dc, 30, 30, 32, 32);
    // The hole spans 10 to 19 and the clip 30 to 31, so they do not meet. Its pixels are still
    // white from the first fill, and any grey there would show a leak.
    FillRgn(dc, hole, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(At(15, 15), 0xFFFFFFu); // outside the clip
    DeleteObject(all);
    DeleteObject(hole);
}

TEST_F(GdiTest, PatternBrushesFollowTheBrushOrigin) {
    HDC mem = CreateCompatibleDC(dc);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the red.
    HBITMAP bmp = CreateCompatibleBitmap(dc, 8, 8);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT r{0, 0, 8, 8};
    FillRect(mem, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetPixel(mem, 0, 0, RGB(255, 0, 0));
    // The bitmap is taken out of the memory DC before that DC is deleted and the brush is built
    // from it.
    SelectObject(mem, old);
    DeleteDC(mem);
    HBRUSH b = CreatePatternBrush(bmp);
    RECT area{0, 0, 16, 16};
    // The origin must be set before the fill. Red then falls at (2, 0) and every 8 pixels from
    // there, so also at (10, 8), while (0, 0) shows the pattern's white column 6.
    SetBrushOrg(dc, 2, 0);
    FillRect(dc, &area, b);
    EXPECT_EQ(At(2, 0), 0xFF0000u);
    EXPECT_EQ(At(10, 8), 0xFF0000u);
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);
    DeleteObject(b);
    DeleteObject(bmp);
}

TEST_F(GdiTest, PaletteDisplayRealisesIntoFreeEntries) {
    steering::SetDisplayProfile(steering::Profile640x480Palette());
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
    EXPECT_EQ(GetDeviceCaps(screen, NUMRESERVED), 20);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    // LOGPALETTE already contains one entry, so this leaves room for one more than the three used.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = {10, 20, 30, 0};
    lp->palPalEntry[1] = {255, 255, 255, 0}; // already a static colour
    lp->palPalEntry[2] = {40, 50, 60, 0};
    HPALETTE pal = CreatePalette(lp);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    // Forgets any earlier mapping, so the next RealizePalette maps the palette anew.
    UnrealizeObject(pal);
    // The 20 reserved colours sit ten at each end, so free entries begin at 10. The first colour
    // takes 10, white matches the static entry 255, and the third takes 11: two entries change.
    EXPECT_EQ(RealizePalette(dc), 2u);
    EXPECT_EQ(RealizePalette(dc), 0u); // nothing changed the second time
    PALETTEENTRY sys[256];
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
    EXPECT_EQ(sys[10].peRed, 10);
    EXPECT_EQ(sys[11].peBlue, 60);
    EXPECT_EQ(sys[255].peRed, 255);
    // Palette-relative colours use the selected palette.
    HBRUSH b = CreateSolidBrush(PALETTEINDEX(2));
    RECT r{0, 0, 4, 4};
    FillRect(dc, &r, b);
    // Entry 2 is (40, 50, 60), which is 28, 32 and 3C in hexadecimal.
    EXPECT_EQ(At(0, 0), 0x28323Cu);
    DeleteObject(b);
    // The old palette is selected again before the new one is deleted.
    SelectPalette(dc, old, FALSE);
    DeleteObject(pal);
    ReleaseDC(nullptr, screen);
    steering::SetDisplayProfile(steering::Profile640x480x16());
    HDC vga = GetDC(nullptr);
    // The product gives the colour depth however it is split between planes and bits: 4 bits make
    // 16 colours.
    EXPECT_EQ(GetDeviceCaps(vga, PLANES) * GetDeviceCaps(vga, BITSPIXEL), 4);
    EXPECT_EQ(GetDeviceCaps(vga, NUMCOLORS), 16);
    EXPECT_FALSE(GetDeviceCaps(vga, RASTERCAPS) & RC_PALETTE);
    ReleaseDC(nullptr, vga);
}

TEST_F(GdiTest, TextIsDeterministicAndWrapsAtWords) {
    HFONT f = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 1, 2, "system");
    HGDIOBJ old = SelectObject(dc, f);
    SIZE a, b;
    GetTextExtentPoint(dc, "Hello", 5, &a);
    HFONT g = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 1, 2, "No Such Face At All");
    SelectObject(dc, g);
    GetTextExtentPoint(dc, "Hello", 5, &b);
    EXPECT_EQ(a.cx, b.cx); // unknown faces and "system" draw with the same family
    EXPECT_GT(a.cx, 0);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    RECT box{0, 0, 40, 100};
    int one = DrawText(dc, "word", -1, &box, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // DT_CALCRECT writes the measured size into the box, so the 40-pixel width must be restored
    // before the next call.
    box = {0, 0, 40, 100};
    int many = DrawText(dc, "word word word word", -1, &box, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(one, tm.tmHeight);
    EXPECT_GT(many, one);
    // Wrapped text is a whole number of equally high lines, with no extra spacing between them.
    EXPECT_EQ(many % one, 0);
    // Ink only: no grey fringe from anti-aliasing.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 0, 0, "Wg", 2);
    steering::Snapshot s = steering::ReadWindowImage(h);
    for (uint32_t p : s.pixels) EXPECT_TRUE(p == 0 || p == 0xFFFFFF);
    // Selecting the original font releases g; f was released when g replaced it. Both can then be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteObject(g);
}

TEST_F(GdiTest, FontFamiliesAreSortedAndIncludeSystem) {
    std::vector<std::string> names;
    // The callback captures nothing, so the vector travels through the LPARAM. Returning 1 asks
    // for the next family.
    EnumFontFamilies(dc, nullptr, [](const ENUMLOGFONT* f, const NEWTEXTMETRIC*, int, LPARAM d) {
        reinterpret_cast<std::vector<std::string>*>(d)->push_back(f->elfLogFont.lfFaceName);
        return 1;
    }, LPARAM(&names));
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "System"), names.end());
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0);
    int calls = 0;
    EnumFontFamilies(dc, nullptr, [](const ENUMLOGFONT*, const NEWTEXTMETRIC*, int, LPARAM d) {
        // The first call returns 1 and the second 0, so exactly two calls show that a zero result
        // stops the listing at once.
        return ++*reinterpret_cast<int*>(d) < 2 ? 1 : 0; // the list is full
    }, LPARAM(&calls));
    EXPECT_EQ(calls, 2);
}

TEST_F(GdiTest, ScreenDcDrawsOverTheWindowsAndPatInvertUndoes) {
    HDC screen = GetDC(nullptr);
    steering::Snapshot before = steering::ReadWindowImage(h);
    // PATINVERT XORs with the DC's brush, so the same call repeated restores the pixels.
    PatBlt(screen, 5, 5, 20, 1, PATINVERT);
    PatBlt(screen, 5, 5, 20, 1, PATINVERT);
    EXPECT_EQ(steering::ReadWindowImage(h).pixels, before.pixels);
    // Shows that drawing through the screen DC reaches the window's image; without it, the
    // unchanged pixels above would prove little.
    PatBlt(screen, 0, 0, 640, 480, BLACKNESS);
    EXPECT_EQ(At(30, 30), 0u);
    ReleaseDC(nullptr, screen);
}
