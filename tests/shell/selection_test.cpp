// The selection area as the user meets it: drawn, moved, resized by its handles,
// detached by a click (cut or copy), dragged with its pixels, applied, cropped and
// dropped, with the frame drawn in its patterns and the title showing the area.
#include "resources/tamso_resources.h"
#include "platform/resources.h"
#include "shell/commands.h"
#include "shell/edit_commands.h"
#include "shell/menu_rules.h"
#include "shell/selection.h"
#include "shell/selection_internal.h"
#include "view_fixture.h"

namespace {
using area::st;

class SelectionTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartOn(Screen640());
        settings.ThickAreaFrame = 0;
        SetFrameWidth(false); // a frame one pixel wide

    }
    void Down(int x, int y, bool right = false) {
        steering::MouseDown(hMainWnd, x, y, right);
        Pump();
    }
    void Move(int x, int y) {
        steering::MouseMove(hMainWnd, x, y);
        Pump();
    }
    void Up(int x, int y, bool right = false) {
        steering::MouseUp(hMainWnd, x, y, right);
        Pump();
    }
    void Drag(POINT from, POINT to, bool right = false) {
        Down(from.x, from.y, right);
        Move((from.x + to.x) / 2, (from.y + to.y) / 2);
        Move(to.x, to.y);
        Up(to.x, to.y, right);
    }
    RECT Area() {
        RECT r{-1, -1, -1, -1};
        SelectionRect(r);
        return r;
    }
    static uint32_t Pixel(DIBImage& image, int x, int y) {
        image.Lock();
        const uint8_t* p = image.RowPtr(y) + 3 * x;
        uint32_t c = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        image.Unlock();
        return c;
    }
};

void ExpectRect(const RECT& r, int l, int t, int rr, int b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}
} // namespace

TEST(FramePatternTest, PhasesStartTwoRowsFurtherOnAndColourTheClearBits) {
    const uint8_t phase0[8] = {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1};
    for (int k = 0; k < 4; ++k) {
        uint8_t rows[8];
        FramePatternRows(k, rows);
        for (int y = 0; y < 8; ++y) EXPECT_EQ(rows[y], phase0[(8 - 2 * k + y) % 8]) << k << " " << y;
    }
    RegisterTamsoResources();
    for (int i = 0; i < 8; ++i) {
        const PictureResource* pic = FindPictureResource(PictureKind::Bitmap, kFrameBitmapFirst + i);
        ASSERT_NE(pic, nullptr);
        ASSERT_EQ(pic->width, 8);
        uint8_t rows[8];
        FramePatternRows(i & 3, rows);
        uint32_t clear = i < 4 ? 0xFFFF0000u : 0xFF0000F8u;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(pic->pixels[size_t(y) * 8 + size_t(x)],
                          (rows[y] & (0x80 >> x)) ? 0xFFFFFFFFu : clear);
    }
}

TEST(FrameGeometryTest, EdgesLieOutsideTheAreaAndHandlesOutsideTheEdges) {
    // Thickness 4, area (20, 30)-(60, 50) of a 200 x 200 picture, not scrolled.
    area::FramePieces p = area::FrameGeometry(RECT{20, 30, 60, 50}, 4, true, 0, 0, 200, 200);
    ExpectRect(p.edges[0], 16, 26, 20, 51);  // left
    ExpectRect(p.edges[1], 16, 51, 61, 55);  // bottom
    ExpectRect(p.edges[2], 61, 30, 65, 55);  // right
    ExpectRect(p.edges[3], 20, 26, 65, 30);  // top
    ASSERT_EQ(p.handleCount, 4);
    ExpectRect(p.handles[0], 8, 18, 17, 27);  // top-left, 9 pixels square
    ExpectRect(p.handles[1], 8, 54, 17, 63);  // bottom-left
    ExpectRect(p.handles[2], 64, 54, 73, 63); // bottom-right
    ExpectRect(p.handles[3], 64, 18, 73, 27); // top-right
    // A detached area has no handles.
    EXPECT_EQ(area::FrameGeometry(RECT{20, 30, 60, 50}, 1, false, 0, 0, 200, 200).handleCount, 0);
    // Scrolled by (30, 10) the pieces move; clamped to 0 ... width - posX, height - posY.
    p = area::FrameGeometry(RECT{20, 30, 195, 50}, 4, true, 30, 10, 200, 200);
    ExpectRect(p.edges[0], 0, 16, 0, 41);      // left of the visible part: empty
    ExpectRect(p.edges[2], 166, 20, 170, 45);  // right edge cut at the picture's end
    ExpectRect(p.handles[2], 169, 44, 170, 53);
}

TEST_F(SelectionTest, AClickWithoutMovingLeavesNoArea) {
    MakePicture(300, 200);
    Down(40, 40);
    EXPECT_EQ(st.state, area::Drawing);
    EXPECT_TRUE(st.timerRunning);
    Up(40, 40);
    EXPECT_FALSE(AreaExists());
    EXPECT_FALSE(st.timerRunning);
}

TEST_F(SelectionTest, DrawingShowsTheAreaInTheTitleAndEndsIdle) {
    MakePicture(300, 200);
    Down(10, 20);
    Move(50, 60);
    EXPECT_EQ(Title(), "10, 20: 41x41");
    Move(5, 8); // back over the anchor: ordered again
    ExpectRect(Area(), 5, 8, 10, 20);
    Move(50, 60);
    Up(50, 60);
    EXPECT_EQ(st.state, area::Idle);
    EXPECT_FALSE(AreaDetached());
    ExpectRect(Area(), 10, 20, 50, 60);
    EXPECT_NE(Title(), "10, 20: 41x41"); // the picture's title is back
    // The frame is drawn in the plain patterns: red and white just outside the area.
    steering::Snapshot s = Shot();
    uint32_t c = s.at(9, 40); // the left edge (thickness 1)
    EXPECT_TRUE(c == 0xFF0000u || c == 0xFFFFFFu) << std::hex << c;
    EXPECT_EQ(s.at(11, 40), PatternAt(11, 40)); // inside: the picture
}

TEST_F(SelectionTest, TheBottomRightHandleDraggedAboveTheTopFlipsTheArea) {
    MakePicture(300, 200);
    Drag({40, 60}, {100, 120});
    ExpectRect(Area(), 40, 60, 100, 120);
    // Bottom-right handle with thickness 1: (r + 1, b + 1) to (r + 3, b + 3).
    Drag({102, 122}, {100, 30});
    ExpectRect(Area(), 40, 30, 100, 60);
    EXPECT_EQ(st.state, area::Idle);
}

TEST_F(SelectionTest, MovingAPlainFrameStopsAtTheEdgeKeepingItsSize) {
    MakePicture(300, 200);
    Drag({40, 60}, {100, 120});
    // Grab the top edge (row 59) and pull far to the right and down.
    Down(70, 59);
    EXPECT_EQ(st.state, area::Moving);
    Move(200, 100);
    Move(299, 199);
    Up(299, 199);
    ExpectRect(Area(), 239, 139, 299, 199);
    EXPECT_FALSE(AreaDetached());
}

TEST_F(SelectionTest, ALeftClickCutsARightClickCopies) {
    MakePicture(300, 200);
    currentImage.SetBackgroundRgb(0x00FF00);
    Drag({40, 60}, {100, 120});
    Down(50, 70, true); // right: copy
    EXPECT_TRUE(AreaDetached());
    EXPECT_EQ(st.state, area::Dragging);
    Up(50, 70, true);
    EXPECT_EQ(Pixel(currentImage, 50, 70), PatternAt(50, 70));
    EXPECT_EQ(Pixel(selectionImage, 10, 10), PatternAt(50, 70));
    UndefineCommand();
    EXPECT_FALSE(AreaExists());
    EXPECT_FALSE(selectionImage.HasImage());

    Drag({40, 60}, {100, 120});
    Down(50, 70); // left: cut, the hole takes the background colour
    Up(50, 70);
    EXPECT_TRUE(AreaDetached());
    EXPECT_EQ(Pixel(currentImage, 50, 70), 0x00FF00u);
    EXPECT_EQ(Pixel(selectionImage, 10, 10), PatternAt(50, 70));
}

TEST_F(SelectionTest, ADraggedAreaIsDrawnAtItsNewPlaceAndAppliedThere) {
    MakePicture(300, 200);
    currentImage.SetBackgroundRgb(0x000000);
    Drag({40, 60}, {100, 120});
    Drag({50, 70}, {80, 90}); // cut and dragged by (30, 20)
    ExpectRect(Area(), 70, 80, 130, 140);
    EXPECT_EQ(st.state, area::Idle);
    steering::Snapshot s = Shot();
    EXPECT_EQ(s.at(75, 85), PatternAt(45, 65)); // the floating pixels at the new place
    EXPECT_EQ(s.at(45, 65), 0x000000u);          // the hole where they came from
    EXPECT_EQ(Pixel(currentImage, 120, 130), PatternAt(120, 130)); // the picture: not yet
    Down(250, 20); // a click outside applies
    Up(250, 20);
    EXPECT_FALSE(AreaExists());
    EXPECT_EQ(Pixel(currentImage, 75, 85), PatternAt(45, 65));
    EXPECT_EQ(Pixel(currentImage, 130, 140), PatternAt(100, 120));
    EXPECT_EQ(Pixel(currentImage, 45, 65), 0x000000u);
    EXPECT_FALSE(selectionImage.HasImage());
    // The apply click began nothing else.
    EXPECT_EQ(st.state, area::None);
}

TEST_F(SelectionTest, AnAreaDraggedPastTheEdgeHangsOverAndPastesOnlyWhatIsInside) {
    MakePicture(300, 200);
    Drag({200, 100}, {259, 159});
    Down(210, 110, true); // copy
    Move(260, 140);
    Move(299, 199);
    Up(299, 199);
    ExpectRect(Area(), 289, 189, 348, 248);
    ApplyAreaCommand();
    EXPECT_EQ(Pixel(currentImage, 289, 189), PatternAt(200, 100));
    EXPECT_EQ(Pixel(currentImage, 299, 199), PatternAt(210, 110));
    EXPECT_FALSE(AreaExists());
}

TEST_F(SelectionTest, BothButtonsWhileDraggingShowTheFrameUntilOneIsReleased) {
    MakePicture(300, 200);
    Drag({40, 60}, {100, 120});
    Down(50, 70, true);
    EXPECT_TRUE(st.frameHidden);
    Down(50, 70); // the second button
    EXPECT_EQ(st.buttonsDown, 2);
    EXPECT_FALSE(st.frameHidden);
    Up(50, 70);
    EXPECT_TRUE(st.frameHidden);
    EXPECT_EQ(st.state, area::Dragging);
    Up(50, 70, true);
    EXPECT_EQ(st.state, area::Idle);
    EXPECT_FALSE(st.frameHidden);
}

TEST_F(SelectionTest, CropKeepsTheAreaAsThePicture) {
    MakePicture(300, 200);
    Drag({40, 60}, {100, 120});
    DispatchCommand(kCmdCrop, 0);
    EXPECT_FALSE(AreaExists());
    EXPECT_EQ(currentImage.Width(), 61);
    EXPECT_EQ(currentImage.Height(), 61);
    EXPECT_EQ(Pixel(currentImage, 0, 0), PatternAt(40, 60));
    EXPECT_EQ(Pixel(currentImage, 60, 60), PatternAt(100, 120));
    EXPECT_FALSE(st.timerRunning);
}

// A crop and a cut hand the picture as it was to undo; Undo brings it back.
TEST_F(SelectionTest, CropAndCutCanBeUndone) {
    MakePicture(300, 200);
    Drag({40, 60}, {100, 120});
    DispatchCommand(kCmdCrop, 0);
    ASSERT_EQ(currentImage.Width(), 61);
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(currentImage.Width(), 300);
    EXPECT_EQ(Pixel(currentImage, 50, 70), PatternAt(50, 70));

    currentImage.SetBackgroundRgb(0x00FF00);
    Drag({40, 60}, {100, 120});
    Down(50, 70); // a left click cuts
    Up(50, 70);
    ASSERT_EQ(Pixel(currentImage, 50, 70), 0x00FF00u);
    ASSERT_TRUE(currentImage.CanUndo());
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(Pixel(currentImage, 50, 70), PatternAt(50, 70));
}

TEST_F(SelectionTest, SettlingAskesForADetachedAreaOnly) {
    MakePicture(300, 200);
    Drag({40, 60}, {100, 120});
    EXPECT_TRUE(SettleSelection()); // plain: removed without a question
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(AreaExists());

    struct Case { int answer; bool result, exists, applied; };
    for (Case c : {Case{IDCANCEL, false, true, false}, Case{IDNO, true, false, false},
                   Case{IDYES, true, false, true}}) {
        SCOPED_TRACE(c.answer);
        MakePicture(300, 200);
        Drag({40, 60}, {100, 120});
        Drag({50, 70}, {60, 70}, true); // copied and moved 10 to the right
        steering::ClearShownMessageBoxes();
        steering::QueueMessageBoxAnswer(c.answer);
        EXPECT_EQ(SettleSelection(), c.result);
        EXPECT_EQ(LastBoxText(), "Apply detached selection area ?");
        EXPECT_EQ(AreaExists(), c.exists);
        EXPECT_EQ(Pixel(currentImage, 50, 60), c.applied ? PatternAt(40, 60) : PatternAt(50, 60));
        UndefineCommand();
    }
}

TEST_F(SelectionTest, PaintingDrawsTheFloatingPixelsOverThePicture) {
    MakePicture(300, 200);
    ASSERT_TRUE(selectionImage.Create(20, 10, true));
    RECT all{0, 0, 19, 9};
    selectionImage.FillRectRgb(&all, 0x123456);
    ASSERT_TRUE(FloatSelectionImage(100, 50));
    EXPECT_TRUE(AreaDetached());
    EXPECT_TRUE(st.timerRunning);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    steering::Snapshot s = Shot();
    EXPECT_EQ(s.at(100, 50), 0x123456u);
    EXPECT_EQ(s.at(119, 59), 0x123456u);
    EXPECT_EQ(s.at(121, 61), PatternAt(121, 61));
    // The detached frame (a repaint covers it until the timer draws it again): blue and
    // white.
    area::DrawFrame();
    s = steering::ReadWindowImage(hMainWnd);
    uint32_t c = s.at(110, 60);
    EXPECT_TRUE(c == 0x0000F8u || c == 0xFFFFFFu) << std::hex << c;
    MakeAreaPlain();
    EXPECT_TRUE(AreaExists());
    EXPECT_FALSE(AreaDetached());
    EXPECT_FALSE(selectionImage.HasImage());
}

TEST_F(SelectionTest, ThePointerAtTheWindowsEdgeScrollsWhileDrawing) {
    MakePicture(2000, 2000);
    ASSERT_GT(ViewScroll().maxX, 0);
    RECT c = Client();
    Down(100, 100);
    Move(int(c.right) - 1, 150);
    EXPECT_EQ(ViewScroll().posX, ViewScroll().pageX / 2);
    // Each timer tick scrolls again while the pointer stays there.
    steering::UseManualClock(true);
    steering::AdvanceClock(100);
    Pump();
    EXPECT_EQ(ViewScroll().posX, 2 * (ViewScroll().pageX / 2));
    Up(int(c.right) - 1, 150);
    steering::UseManualClock(false);
    RECT r = Area();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, int(c.right) - 1 + ViewScroll().posX);
}

TEST_F(SelectionTest, TheCommandsFollowTheArea) {
    MakePicture(300, 200);
    UpdateMenus();
    auto grayed = [](int id) {
        return (GetMenuState(hMainMenu, UINT(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(grayed(166));
    EXPECT_TRUE(grayed(168));
    EXPECT_FALSE(grayed(169));
    Drag({40, 60}, {100, 120});
    UpdateMenus();
    EXPECT_FALSE(grayed(166));
    EXPECT_FALSE(grayed(167));
    EXPECT_TRUE(grayed(168));
    DetachSelection(false);
    UpdateMenus();
    EXPECT_FALSE(grayed(168));
    DispatchCommand(kCmdDelete, 0); // Delete drops the area, the picture stays
    EXPECT_FALSE(AreaExists());
    EXPECT_TRUE(currentImage.HasImage());
}

TEST_F(SelectionTest, AFloatingTrueColourPictureTakesAPalettePicturesColours) {
    RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    ASSERT_TRUE(currentImage.Create(100, 80, false, table, 2, 0));
    currentImage.RebuildPalette();
    FitWindow();
    ASSERT_TRUE(selectionImage.Create(10, 10, true));
    RECT all{0, 0, 9, 9};
    selectionImage.FillRectRgb(&all, 0xF0F0F0);
    ASSERT_TRUE(FloatSelectionImage(5, 5));
    EXPECT_FALSE(selectionImage.IsTrueColor());
    EXPECT_EQ(selectionImage.NumColors(), 2);
    ApplyAreaCommand();
    currentImage.Lock();
    EXPECT_EQ(currentImage.RowPtr(5)[5], 1);  // white
    EXPECT_EQ(currentImage.RowPtr(4)[5], 0);
    currentImage.Unlock();
}

TEST_F(SelectionTest, AReplacedAreaLeavesNothingBehind) {
    MakePicture(300, 200);
    Drag({40, 60}, {100, 120});
    ASSERT_TRUE(DetachSelection(false));
    ASSERT_TRUE(selectionImage.Rotate90(true)); // 61 x 61 stays square: make it wide
    ASSERT_TRUE(selectionImage.Redimension(80, 20));
    ReplaceArea(150, 150, 229, 169);
    steering::Snapshot s = Shot();
    EXPECT_EQ(s.at(70, 90), PatternAt(70, 90)); // the old place shows the picture
    EXPECT_EQ(s.at(150, 150), Pixel(selectionImage, 0, 0));
    ExpectRect(Area(), 150, 150, 229, 169);
}

// A turned area changes its shape: the old frame's place, under a thick frame, shows the
// picture again and not the turned pixels that were briefly drawn at the old corner.
TEST_F(SelectionTest, ATurnedAreaLeavesNoFrameBehind) {
    MakePicture(300, 200);
    SetFrameWidth(true);
    Drag({40, 60}, {100, 90});
    ASSERT_FALSE(AreaDetached());
    RotateCommand(true);
    ASSERT_TRUE(AreaDetached());
    ExpectRect(Area(), 55, 45, 85, 105);
    steering::Snapshot s = Shot();
    for (int y : {91, 92, 94})
        for (int x : {41, 45, 50})
            EXPECT_EQ(s.at(x, y), PatternAt(x, y)) << x << "," << y;
    EXPECT_EQ(s.at(60, 50), Pixel(selectionImage, 5, 5));
}
