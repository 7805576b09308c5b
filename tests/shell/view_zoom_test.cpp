// The view's zoom in the started program: the keys, what the window shows at each scale
// (the area average below 1:1, square pixels above), the scroll ranges, Ctrl+wheel around
// the pointer, the title, a selection drawn and cropped while zoomed, the fit, and the
// zoom across loads.
#include "color/icc_profile.h"
#include "document/view_pyramid.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/file_commands.h"
#include "shell/selection.h"
#include "test_support.h"
#include "view_fixture.h"

using ViewZoomTest = ViewTest;

namespace {
// A character as the keyboard's key (or the keypad's) gives it to the main window.
void Type(char c) {
    PostMessage(hMainWnd, WM_CHAR, WPARAM(uint8_t(c)), 1);
}
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

TEST_F(ViewZoomTest, KeysStepTheZoomAndTheWindowShowsThePictureAtIt) {
    StartOn(Screen640());
    MakePicture(1200, 900);
    Pump();
    const std::string plain = Title();
    ASSERT_EQ(plain.find('%'), std::string::npos);
    Type('-');
    Pump();
    EXPECT_EQ(ViewZoom(), (ViewScale{2, 3}));
    EXPECT_EQ(Title(), plain + " - 66.7%");
    Type('-');
    Pump();
    ASSERT_EQ(ViewZoom(), (ViewScale{1, 2}));
    EXPECT_EQ(Title(), plain + " - 50%");
    // The ranges are the scaled picture's: 600 x 450 in the same client area.
    const RECT c = Client();
    EXPECT_EQ(ViewScroll().maxX, std::max(0, 600 - int(c.right)));
    EXPECT_EQ(ViewScroll().maxY, std::max(0, 450 - int(c.bottom)));
    // What shows is the picture's area average, made from the picture as it is.
    ASSERT_TRUE(currentImage.Lock());
    ScreenPicture expected;
    ASSERT_TRUE(AreaReduce(PixelSource::Of(currentImage), ViewScale{1, 2}, expected));
    currentImage.Unlock();
    steering::Snapshot shot = Shot();
    const ViewScroller& s = ViewScroll();
    for (POINT p : {POINT{0, 0}, POINT{17, 33}, POINT{300, 200}, POINT{c.right - 1, c.bottom - 1}}) {
        const uint8_t* want = expected.Row(p.y + s.posY) + 3 * (p.x + s.posX);
        uint32_t rgb = uint32_t(want[2]) << 16 | uint32_t(want[1]) << 8 | want[0];
        EXPECT_EQ(shot.at(p.x, p.y), rgb) << p.x << ", " << p.y;
    }
    // Up past 1:1: square pixels, two view pixels a picture pixel.
    Type('+');
    Type('=');
    Pump();
    EXPECT_TRUE(ViewZoom().IsUnit());
    for (int i = 0; i < 2; ++i) DispatchCommand(kCmdZoomIn, 0);
    ASSERT_EQ(ViewZoom(), (ViewScale{2, 1}));
    EXPECT_EQ(Title(), plain + " - 200%");
    shot = Shot();
    for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{2, 0}, POINT{301, 199}}) {
        int px = (p.x + ViewScroll().posX) / 2, py = (p.y + ViewScroll().posY) / 2;
        EXPECT_EQ(shot.at(p.x, p.y), PatternAt(px, py)) << p.x << ", " << p.y;
    }
    // Ctrl+0: 1:1 and the title as before.
    steering::PressKey(hMainWnd, '0', false, true);
    Pump();
    EXPECT_TRUE(ViewZoom().IsUnit());
    EXPECT_EQ(Title(), plain);
    // Page steps follow the client area, in view pixels, at any zoom.
    DispatchCommand(kCmdZoomIn, 0);
    EXPECT_EQ(ViewScroll().pageY, int(Client().bottom) / 4);
}

TEST_F(ViewZoomTest, CtrlWheelZoomsAroundThePointer) {
    StartOn(Screen640());
    MakePicture(3000, 2400);
    SendMessage(hMainWnd, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, 1200), 0);
    SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, 900), 0);
    const POINT at{250, 180};
    POINT screen = at;
    ClientToScreen(hMainWnd, &screen);
    const POINT before = ClientToPicture(at);
    EXPECT_EQ(before.x, 1450);
    EXPECT_EQ(before.y, 1080);
    struct Step {
        int notches;
        ViewScale scale;
    };
    // Towards the user: smaller; away: larger; each notch a step.
    const Step steps[] = {{-1, {2, 3}}, {-2, {1, 3}}, {1, {1, 2}}, {4, {2, 1}}};
    for (const Step& st : steps) {
        SendMessage(hMainWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, unsigned(st.notches * WHEEL_DELTA)),
                    MAKELPARAM(screen.x, screen.y));
        EXPECT_EQ(ViewZoom(), st.scale);
        // The picture point under the pointer stays there (to the view's rounding).
        POINT now = ClientToPicture(at);
        int slack = st.scale.den / st.scale.num + 1;
        EXPECT_NEAR(now.x, before.x, slack) << st.scale.num << "/" << st.scale.den;
        EXPECT_NEAR(now.y, before.y, slack) << st.scale.num << "/" << st.scale.den;
    }
    // Without Ctrl the wheel still scrolls.
    int y = ViewScroll().posY;
    SendMessage(hMainWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, unsigned(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    EXPECT_GT(ViewScroll().posY, y);
    EXPECT_EQ(ViewZoom(), (ViewScale{2, 1}));
}

TEST_F(ViewZoomTest, AnAreaDrawnAtHalfSizeCropsThePicturePixelsUnderIt) {
    StartOn(Screen640());
    settings.ThickAreaFrame = 0;
    SetFrameWidth(false);
    MakePicture(1200, 900);
    DispatchCommand(kCmdZoomOut, 0);
    DispatchCommand(kCmdZoomOut, 0);
    ASSERT_EQ(ViewZoom(), (ViewScale{1, 2}));
    SendMessage(hMainWnd, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, 10), 0);
    SendMessage(hMainWnd, WM_VSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, 5), 0);
    const int sx = ViewScroll().posX, sy = ViewScroll().posY;
    steering::MouseDown(hMainWnd, 40, 30);
    Pump();
    steering::MouseMove(hMainWnd, 100, 70);
    Pump();
    steering::MouseMove(hMainWnd, 140, 80);
    Pump();
    steering::MouseUp(hMainWnd, 140, 80);
    Pump();
    RECT r{};
    ASSERT_TRUE(SelectionRect(r));
    EXPECT_EQ(r.left, 2 * (40 + sx));
    EXPECT_EQ(r.top, 2 * (30 + sy));
    EXPECT_EQ(r.right, 2 * (140 + sx));
    EXPECT_EQ(r.bottom, 2 * (80 + sy));
    // The frame lies around the area's view pixels, one screen pixel wide.
    steering::Snapshot shot = Shot();
    EXPECT_NE(shot.at(39, 50), PatternAt(2 * (39 + sx), 2 * (50 + sy)));
    DispatchCommand(kCmdCrop, 0);
    ASSERT_EQ(currentImage.Width(), r.right - r.left + 1);
    ASSERT_EQ(currentImage.Height(), r.bottom - r.top + 1);
    ASSERT_TRUE(currentImage.Lock());
    const uint8_t* first = currentImage.RowPtr(0);
    EXPECT_EQ(uint32_t(first[2]) << 16 | uint32_t(first[1]) << 8 | first[0], PatternAt(r.left, r.top));
    currentImage.Unlock();
    // A crop is an edit, not another picture: the zoom stays.
    EXPECT_EQ(ViewZoom(), (ViewScale{1, 2}));
}

TEST_F(ViewZoomTest, FitShowsTheWholePictureAndNeverEnlarges) {
    StartOn(Screen640());
    MakePicture(2000, 1500);
    Type('/');
    Pump();
    // The window follows the picture: the fitted picture fills the screen's room.
    RECT c = Client();
    EXPECT_LE(ViewWidth(), 640);
    EXPECT_LE(ViewHeight(), 440);
    EXPECT_EQ(ViewScroll().maxX, 0);
    EXPECT_EQ(ViewScroll().maxY, 0);
    EXPECT_GE(int(c.bottom), ViewHeight());
    EXPECT_TRUE(EndsWith(Title(), "%"));
    // Without AutoResize the window keeps its size and the picture fits into it.
    settings.AutoResize = 0;
    DispatchCommand(kCmdZoomActual, 0);
    c = Client();
    DispatchCommand(kCmdZoomFit, 0);
    EXPECT_LE(ViewWidth(), int(c.right) + 17);
    EXPECT_LE(ViewHeight(), int(c.bottom) + 17);
    EXPECT_EQ(ViewScroll().maxX, 0);
    EXPECT_EQ(ViewScroll().maxY, 0);
    // A small picture stays at 1:1.
    settings.AutoResize = 1;
    MakePicture(100, 80);
    DispatchCommand(kCmdZoomActual, 0);
    DispatchCommand(kCmdZoomFit, 0);
    EXPECT_TRUE(ViewZoom().IsUnit());
}

TEST_F(ViewZoomTest, ALoadGoesBackToOneToOneUnlessTheZoomIsKept) {
    StartOn(Screen640());
    for (int keep : {0, 1}) {
        settings.KeepZoom = keep;
        ASSERT_TRUE(OpenByName(SampleBmp()));
        DispatchCommand(kCmdZoomIn, 0);
        ASSERT_EQ(ViewZoom(), (ViewScale{3, 2}));
        ASSERT_TRUE(OpenByName(SampleBmp()));
        EXPECT_EQ(ViewZoom(), keep ? (ViewScale{3, 2}) : (ViewScale{1, 1})) << "KeepZoom " << keep;
        EXPECT_EQ(Title().find('%') != std::string::npos, keep == 1);
        DispatchCommand(kCmdZoomActual, 0);
    }
    // A kept fit fits each picture loaded, whatever its size.
    const std::string big = testsupport::TempDir("zoom-keep") + "/big.bmp";
    MakePicture(2000, 1500);
    ASSERT_TRUE(currentImage.Save(big.c_str()));
    MakePicture(3000, 500);
    DispatchCommand(kCmdZoomFit, 0);
    ASSERT_LE(ViewWidth(), 640);
    ASSERT_TRUE(OpenByName(big));
    EXPECT_LE(ViewWidth(), 640);
    EXPECT_LE(ViewHeight(), 440);
    EXPECT_GT(ViewHeight(), 400); // the height decides for this one
    EXPECT_EQ(ViewScroll().maxY, 0);
    settings.KeepZoom = 0;
}

TEST_F(ViewZoomTest, AnEditOrAnUndoIsShownAtTheZoomAtOnce) {
    StartOn(Screen640());
    MakePicture(1200, 900);
    DispatchCommand(kCmdZoomOut, 0);
    DispatchCommand(kCmdZoomOut, 0);
    // The picture's area average at (x, y) of the client area (not scrolled).
    auto reducedAt = [](int x, int y) {
        EXPECT_TRUE(currentImage.Lock());
        ScreenPicture r;
        EXPECT_TRUE(AreaReduce(PixelSource::Of(currentImage), ViewZoom(), r));
        currentImage.Unlock();
        const uint8_t* p = r.Row(y) + 3 * x;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const uint32_t before = Shot().at(10, 10);
    EXPECT_EQ(before, reducedAt(10, 10));
    DispatchCommand(kCmdNegative, 0);
    EXPECT_NE(Shot().at(10, 10), before);
    EXPECT_EQ(Shot().at(10, 10), reducedAt(10, 10));
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(Shot().at(10, 10), before);
}

TEST_F(ViewZoomTest, TheMinimisedWindowsThumbnailIsAnAreaAverageOfThePicture) {
    StartOn(Screen640());
    MakePicture(300, 200);
    for (bool zoomedOut : {false, true}) { // without the pyramid and with it
        if (zoomedOut) {
            DispatchCommand(kCmdZoomOut, 0);
            DispatchCommand(kCmdZoomOut, 0);
            DispatchCommand(kCmdZoomOut, 0);
            Shot(); // the view makes its pyramid
            DiscardIconThumbnail();
        }
        UpdateWindowIcon();
        ASSERT_TRUE(iconImage->HasImage());
        ASSERT_EQ(iconImage->Width(), 32);
        ASSERT_EQ(iconImage->Height(), 21);
        ASSERT_TRUE(currentImage.Lock());
        ScreenPicture want;
        ASSERT_TRUE(AreaReduceTo(PixelSource::Of(currentImage), 32, 21, want));
        currentImage.Unlock();
        ASSERT_TRUE(iconImage->Lock());
        int most = 0;
        for (int y = 0; y < 21; ++y)
            for (int i = 0; i < 32 * 3; ++i)
                most = std::max(most, std::abs(int(iconImage->RowPtr(y)[i]) - int(want.Row(y)[i])));
        iconImage->Unlock();
        EXPECT_LE(most, zoomedOut ? 8 : 0) << (zoomedOut ? "from the pyramid" : "from the picture");
    }
}

TEST_F(ViewZoomTest, AWindowThatFollowsThePictureFollowsItsZoom) {
    StartOn(Screen640());
    MakePicture(500, 400);
    const RECT atOne = WindowRect();
    DispatchCommand(kCmdZoomIn, 0); // 750 x 600: up to the screen, with scroll bars
    Pump();
    EXPECT_GT(WindowRect().right - WindowRect().left, atOne.right - atOne.left);
    EXPECT_GT(ViewScroll().maxX, 0);
    // Around the middle of the window as it was: scrolled, and still after the re-fit.
    EXPECT_GT(ViewScroll().posX, 0);
    EXPECT_GT(ViewScroll().posY, 0);
    DispatchCommand(kCmdZoomActual, 0);
    EXPECT_EQ(WindowRect().right - WindowRect().left, atOne.right - atOne.left);
    EXPECT_EQ(WindowRect().bottom - WindowRect().top, atOne.bottom - atOne.top);
    // AutoResize off: the window keeps its size.
    settings.AutoResize = 0;
    DispatchCommand(kCmdZoomOut, 0);
    EXPECT_EQ(WindowRect().right - WindowRect().left, atOne.right - atOne.left);
    EXPECT_EQ(ViewWidth(), 334);
    EXPECT_EQ(ViewScroll().maxX, 0);
    settings.AutoResize = 1;
}

TEST_F(ViewZoomTest, APalettePictureOnAPaletteDisplayKeepsItsColoursAtAZoom) {
    StartOn(steering::Profile640x480Palette());
    ASSERT_EQ(displayClass, 1);
    RGBQUAD colors[4] = {{10, 200, 30, 0}, {200, 40, 90, 0}, {77, 77, 150, 0}, {5, 100, 250, 0}};
    ASSERT_TRUE(currentImage.Create(80, 80, false, colors, 4, 0));
    ASSERT_TRUE(currentImage.Lock());
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) currentImage.RowPtr(y)[x] = uint8_t((x / 40) + 2 * (y / 40));
    currentImage.Unlock();
    currentImage.RebuildPalette();
    RealizeImagePalette(hMainWnd, nullptr);
    FitWindow();
    auto rgb = [](const RGBQUAD& q) {
        return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    };
    // Inside each quarter the average is the quarter's colour, which the palette holds.
    for (int command : {kCmdZoomOut, kCmdZoomActual, kCmdZoomIn}) {
        DispatchCommand(command, 0);
        const int q = ViewWidth() / 2; // a quarter's side in view pixels
        steering::Snapshot shot = Shot();
        EXPECT_EQ(shot.at(q / 2, q / 2), rgb(colors[0])) << ViewWidth();
        EXPECT_EQ(shot.at(q + q / 2, q / 2), rgb(colors[1])) << ViewWidth();
        EXPECT_EQ(shot.at(q / 2, q + q / 2), rgb(colors[2])) << ViewWidth();
        EXPECT_EQ(shot.at(q + q / 2, q + q / 2), rgb(colors[3])) << ViewWidth();
    }
}

TEST_F(ViewZoomTest, AnAreaAppliedWhileZoomedOutShowsInThePicture) {
    StartOn(Screen640());
    MakePicture(1200, 900);
    DispatchCommand(kCmdZoomOut, 0);
    DispatchCommand(kCmdZoomOut, 0);
    Shot(); // the copies are made
    // An area cut and dragged with the left button, then applied at its new place.
    steering::MouseDown(hMainWnd, 20, 20);
    Pump();
    steering::MouseMove(hMainWnd, 60, 50);
    Pump();
    steering::MouseUp(hMainWnd, 60, 50);
    Pump();
    steering::MouseDown(hMainWnd, 40, 30);
    Pump();
    steering::MouseMove(hMainWnd, 140, 130);
    Pump();
    steering::MouseUp(hMainWnd, 140, 130);
    Pump();
    ASSERT_TRUE(AreaDetached());
    DispatchCommand(kCmdApply, 0);
    ASSERT_FALSE(AreaExists());
    ASSERT_TRUE(currentImage.Lock());
    ScreenPicture want;
    ASSERT_TRUE(AreaReduce(PixelSource::Of(currentImage), ViewZoom(), want));
    currentImage.Unlock();
    steering::Snapshot shot = Shot();
    for (POINT p : {POINT{30, 30}, POINT{130, 130}, POINT{150, 140}}) {
        const uint8_t* w = want.Row(p.y) + 3 * p.x;
        EXPECT_EQ(shot.at(p.x, p.y), uint32_t(w[2]) << 16 | uint32_t(w[1]) << 8 | w[0])
            << p.x << ", " << p.y;
    }
}

TEST_F(ViewZoomTest, AColourManagedViewZoomsItsConvertedPixels) {
    StartOn(Screen640());
    MakePicture(600, 400);
    PictureMetadata tagged;
    tagged.iccProfile = testsupport::ReadFile("/usr/share/color/icc/ghostscript/a98.icc");
    ASSERT_FALSE(tagged.iccProfile.empty()) << "scripts/setup installs libgs-common";
    currentImage.SetMetadata(tagged);
    settings.ColorManageView = 1;
    DIBImage converted;
    ASSERT_EQ(ConvertToSrgb(currentImage, tagged.iccProfile, converted), SrgbStatus::Converted);
    ASSERT_TRUE(converted.Lock());
    ScreenPicture want;
    ASSERT_TRUE(AreaReduce(PixelSource::Of(converted), ViewScale{1, 2}, want));
    converted.Unlock();
    DispatchCommand(kCmdZoomOut, 0);
    DispatchCommand(kCmdZoomOut, 0);
    ASSERT_EQ(ViewZoom(), (ViewScale{1, 2}));
    steering::Snapshot shot = Shot();
    for (POINT p : {POINT{5, 5}, POINT{150, 100}, POINT{299, 199}}) {
        const uint8_t* w = want.Row(p.y) + 3 * p.x;
        EXPECT_EQ(shot.at(p.x, p.y), uint32_t(w[2]) << 16 | uint32_t(w[1]) << 8 | w[0])
            << p.x << ", " << p.y;
    }
    settings.ColorManageView = 0;
}
