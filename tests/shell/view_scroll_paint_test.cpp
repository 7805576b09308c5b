// Scrolling by the keys and the scroll bars, with the bars shown and hidden; painting
// only the visible band, the quadrant retry, and the palette of a palette picture on a
// 256-colour display.
#include "shell/commands.h"
#include "shell/file_commands.h"
#include "view_fixture.h"

using ViewScrolling = ViewTest;

TEST_F(ViewScrolling, KeysScrollWithHiddenBarsWithinTheRange) {
    StartOn(Screen640());
    settings.ShowSBars = 0;
    MakePicture(1000, 800);
    ASSERT_EQ(ViewScroll().pageY, 440 / 4);
    ASSERT_EQ(ViewScroll().pageX, 640 / 4);
    // Page Down through the accelerator table, as the key arrives.
    steering::PressKey(hMainWnd, VK_NEXT);
    Pump();
    EXPECT_EQ(ViewScroll().posY, 110);
    for (int i = 0; i < 5; ++i)
        DispatchCommand(kCmdPageDown, 0);
    EXPECT_EQ(ViewScroll().posY, 360); // never beyond the range
    DispatchCommand(kCmdPageUp, 0);
    EXPECT_EQ(ViewScroll().posY, 250);
    // End and Home are horizontal page steps; Home does not go to the top.
    DispatchCommand(kCmdPageRight, 0);
    EXPECT_EQ(ViewScroll().posX, 160);
    DispatchCommand(kCmdPageLeft, 0);
    EXPECT_EQ(ViewScroll().posX, 0);
    EXPECT_EQ(ViewScroll().posY, 250);
    // The arrows move one pixel.
    DispatchCommand(kCmdLineDown, 0);
    DispatchCommand(kCmdLineRight, 0);
    DispatchCommand(kCmdLineRight, 0);
    DispatchCommand(kCmdLineLeft, 0);
    EXPECT_EQ(ViewScroll().posY, 251);
    EXPECT_EQ(ViewScroll().posX, 1);
    DispatchCommand(kCmdLineUp, 0);
    EXPECT_EQ(ViewScroll().posY, 250);
    // What shows is the picture moved by the scroll position.
    steering::Snapshot shot = Shot();
    EXPECT_EQ(shot.at(0, 0), PatternAt(1, 250));
    EXPECT_EQ(shot.at(639, 439), PatternAt(640, 689));
}

TEST_F(ViewScrolling, ScrollBarMessagesMoveThePictureAndTheThumb) {
    StartOn(Screen640());
    MakePicture(1000, 800);
    SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBTRACK, 123), 0);
    SendMessage(hMainWnd, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(ViewScroll().posY, 123);
    EXPECT_EQ(ViewScroll().posX, ViewScroll().maxX);
    EXPECT_EQ(GetScrollPos(hMainWnd, SB_VERT), 123);
    EXPECT_EQ(GetScrollPos(hMainWnd, SB_HORZ), ViewScroll().maxX);
    steering::Snapshot shot = Shot();
    RECT c = Client();
    EXPECT_EQ(shot.at(0, 0), PatternAt(ViewScroll().maxX, 123));
    EXPECT_EQ(shot.at(c.right - 1, c.bottom - 1), PatternAt(999, 123 + c.bottom - 1));
    SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, 5000), 0);
    EXPECT_EQ(ViewScroll().posY, ViewScroll().maxY);
    SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(ViewScroll().posY, 0);
    // A new picture starts at the top-left again.
    SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_PAGEDOWN, 0), 0);
    MakePicture(1200, 900);
    EXPECT_EQ(ViewScroll().posY, 0);
    EXPECT_EQ(GetScrollPos(hMainWnd, SB_VERT), 0);
}

TEST_F(ViewScrolling, AWheelNotchMovesTheDesktopsLinesOfPixels) {
    StartOn(Screen640());
    const int notch = int(GetWheelScrollLines()) * 24;
    struct Case {
        const char* what;
        bool barsShown;
        int notches;
        bool horizontal, shift;
        int x, y; // the position afterwards, from (100, 100)
    };
    const Case cases[] = {
        {"towards the user: down", true, -1, false, false, 100, 100 + notch},
        {"away from the user: up", true, 1, false, false, 100, 100 - notch},
        {"Shift: sideways", true, -1, false, true, 100 + notch, 100},
        {"tilted right", true, 1, true, false, 100 + notch, 100},
        {"tilted left", true, -1, true, false, 100 - notch, 100},
        {"hidden bars scroll too", false, -1, false, false, 100, 100 + notch},
        {"never beyond the range", true, -50, false, false, 100, -1}, // -1: the end
    };
    for (const Case& c : cases) {
        settings.ShowSBars = c.barsShown ? 1 : 0;
        MakePicture(1000, 800);
        SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, 100), 0);
        SendMessage(hMainWnd, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, 100), 0);
        steering::MouseWheel(hMainWnd, c.notches, c.horizontal, c.shift);
        Pump();
        EXPECT_EQ(ViewScroll().posX, c.x) << c.what;
        EXPECT_EQ(ViewScroll().posY, c.y < 0 ? ViewScroll().maxY : c.y) << c.what;
    }
    // A high-resolution wheel's small steps add up to the same travel.
    settings.ShowSBars = 1;
    MakePicture(1000, 800);
    for (int i = 0; i < 8; ++i)
        SendMessage(hMainWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, unsigned(-WHEEL_DELTA / 8)), 0);
    EXPECT_EQ(ViewScroll().posY, notch);
    EXPECT_EQ(GetScrollPos(hMainWnd, SB_VERT), notch);
}

TEST_F(ViewScrolling, AKeyboardScrollHidesTheSelectionFrameMeanwhile) {
    StartOn(Screen640());
    MakePicture(1000, 800);
    SelectPlainArea(RECT{10, 10, 40, 40});
    DispatchCommand(kCmdLineDown, 0);
    EXPECT_FALSE(area::st.frameHidden); // shown again after the scroll
    // A frame that was hidden before (a drag in progress) stays hidden.
    area::st.frameHidden = true;
    DispatchCommand(kCmdLineDown, 0);
    EXPECT_TRUE(area::st.frameHidden);
    area::st.frameHidden = false;
    DropArea(false);
}

TEST_F(ViewScrolling, OnlyTheVisibleBandIsDrawnAndADetachedAreaIsDrawnOverIt) {
    StartOn(Screen640());
    MakePicture(300, 200);
    ASSERT_TRUE(selectionImage.Create(10, 10, true));
    RECT all{0, 0, 9, 9};
    selectionImage.FillRectRgb(&all, 0x00FF00);
    // A detached area at (50, 60) whose pixels are selectionImage.
    area::st.state = area::Idle;
    area::st.rect = RECT{50, 60, 59, 69};
    area::st.detachedLevel = area::kDetached;
    InvalidateRect(hMainWnd, nullptr, FALSE);
    steering::Snapshot shot = Shot();
    EXPECT_EQ(shot.at(55, 65), 0x00FF00u);
    EXPECT_EQ(shot.at(49, 65), PatternAt(49, 65));
    EXPECT_EQ(shot.at(60, 70), PatternAt(60, 70));
    // While its old place is repainted during a drag, neither the picture nor the area
    // is drawn over the area's rectangle (the area module draws it itself).
    area::st.state = area::OldPlace;
    HDC dc = GetDC(hMainWnd);
    RECT mark{50, 60, 60, 70};
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(hMainWnd, dc);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    shot = Shot();
    EXPECT_EQ(shot.at(55, 65), 0xFFFFFFu);
    EXPECT_EQ(shot.at(49, 65), PatternAt(49, 65));
    area::st.state = area::None;
    area::st.detachedLevel = 0;
    selectionImage.Clear();
}

TEST_F(ViewScrolling, ARefusedDrawingIsRetriedInQuadrants) {
    StartOn(Screen640());
    MakePicture(301, 201);
    Pump();
    steering::FailSetDIBitsToDevice(true);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    UpdateWindow(hMainWnd);
    steering::FailSetDIBitsToDevice(false);
    Pump(); // the posted quadrant repaint draws the band in four parts
    steering::Snapshot shot = Shot();
    for (auto [x, y] : {std::pair{0, 0}, {150, 100}, {151, 101}, {300, 0}, {0, 200}, {300, 200}})
        EXPECT_EQ(shot.at(x, y), PatternAt(x, y)) << x << "," << y;
}

TEST_F(ViewScrolling, ADrawingThatAlwaysFailsStopsSplitting) {
    StartOn(Screen640());
    MakePicture(64, 48);
    Pump();
    steering::FailSetDIBitsToDevice(true);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    Pump(); // ends: quadrants below 2 x 2 are not split again
    steering::FailSetDIBitsToDevice(false);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, hMainWnd, WM_USER, WM_USER, PM_NOREMOVE));
}

TEST_F(ViewScrolling, APalettePictureOnAPaletteDisplayRealisesItsPalette) {
    StartOn(steering::Profile640x480Palette());
    ASSERT_EQ(displayClass, 1);
    // Colours that the display's static colours do not hold.
    RGBQUAD colors[4] = {{10, 200, 30, 0}, {200, 40, 90, 0}, {77, 77, 150, 0}, {5, 100, 250, 0}};
    ASSERT_TRUE(currentImage.Create(40, 40, false, colors, 4, 0));
    ASSERT_TRUE(currentImage.Lock());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            currentImage.RowPtr(y)[x] = uint8_t((x / 20) + 2 * (y / 20));
    currentImage.Unlock();
    currentImage.RebuildPalette();
    EXPECT_FALSE(RealizeImagePalette(hMainWnd, nullptr)); // entries changed
    EXPECT_TRUE(RealizeImagePalette(hMainWnd, nullptr));  // and then stay
    FitWindow();
    steering::Snapshot shot = Shot();
    auto rgb = [](const RGBQUAD& q) {
        return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    };
    EXPECT_EQ(shot.at(5, 5), rgb(colors[0]));
    EXPECT_EQ(shot.at(25, 5), rgb(colors[1]));
    EXPECT_EQ(shot.at(5, 25), rgb(colors[2]));
    EXPECT_EQ(shot.at(25, 25), rgb(colors[3]));
    // The palette messages of other windows realise it again.
    EXPECT_EQ(SendMessage(hMainWnd, WM_PALETTECHANGED, WPARAM(hMainWnd), 0), 1);
    EXPECT_EQ(SendMessage(hMainWnd, WM_QUERYNEWPALETTE, 0, 0), FALSE);
}

TEST_F(ViewScrolling, TheMinimisedWindowShowsTheThumbnailAsItsIcon) {
    StartOn(Screen640());
    MakePicture(300, 200);
    HICON icon = GetWindowIcon(hMainWnd);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon, hAppIcon);
    ShowWindow(hMainWnd, SW_MINIMIZE);
    Pump();
    EXPECT_FALSE(iconImage->HasImage() && GetWindowIcon(hMainWnd) == hAppIcon);
    // Painted while minimised, the thumbnail is built again from the picture.
    steering::Snapshot shot = steering::ReadWindowImage(hMainWnd);
    EXPECT_TRUE(iconImage->HasImage());
    EXPECT_EQ(iconImage->Width(), 32);
    EXPECT_EQ(iconImage->Height(), 21);
    EXPECT_NE(shot.at(16, 16), 0xC0C0C0u); // the thumbnail, not the grey around it
    ShowWindow(hMainWnd, SW_RESTORE);
    // Another picture gets its own thumbnail.
    MakePicture(100, 100);
    EXPECT_EQ(iconImage->Width(), 32);
    EXPECT_EQ(iconImage->Height(), 32);
    EXPECT_NE(GetWindowIcon(hMainWnd), hAppIcon);
    settings.ShowThumbsIcon = 0;
    FitWindow();
    EXPECT_EQ(GetWindowIcon(hMainWnd), hAppIcon);
}
