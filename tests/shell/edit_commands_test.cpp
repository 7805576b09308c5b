// New, Resize, Redimension, the flips and turns, and Undo, through the started program:
// dialogs answered by scripts, the picture, the window and the menu checked after each
// command; with a selection area they work on the detached area instead.
#include "color/color_depth_choice.h"
#include "document/size_dlg.h"
#include "shell/commands.h"
#include "shell/edit_commands.h"
#include "shell/document_state.h"
#include "shell/menu_rules.h"
#include "shell_fixture.h"

#include <cstring>
#include <vector>

namespace {

// Pixel (x, y) of a true-colour picture: blue x, green y, red 7.
void FillCoordinates(DIBImage& image) {
    // A failed ASSERT leaves only this helper; the test that called it goes on running.
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            // Three bytes a pixel, so this fits true-colour pictures only. The coordinates are
            // stored as bytes and stay unique up to 255, well above the sizes used here.
            uint8_t* p = image.RowPtr(y) + 3 * x;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 7;
        }
    image.Unlock();
}

// Returns blue, green and red in memory order, so an untouched pixel (39, 29) from FillCoordinates
// reads {39, 29, 7}. The bytes are copied out before the unlock. The check on Lock is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Pixel(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    const uint8_t* p = image.RowPtr(y) + 3 * x;
    std::vector<uint8_t> v(p, p + 3);
    image.Unlock();
    return v;
}

// Takes a copy of all the picture's bits, so a test can compare them after commands have changed
// or replaced the picture.
std::vector<uint8_t> Bits(DIBImage& image) {
    if (!image.Lock()) return {};
    std::vector<uint8_t> v(image.BitsPtr(), image.BitsPtr() + image.BitsBytes());
    image.Unlock();
    return v;
}

// Fills the two size fields of either dialog; the caller passes the control ids because the Resize
// and New dialogs have different ones.
void SetSize(HWND d, int widthId, int heightId, int w, int h) {
    SetDlgItemText(d, widthId, std::to_string(w).c_str());
    SetDlgItemText(d, heightId, std::to_string(h).c_str());
}

// The dialog's answer: a size and OK, or Cancel when w is 0.
void AnswerResize(int w, int h, bool keepAspect = false) {
    // The script runs later, when the dialog opens, so the arguments are captured by value.
    steering::QueueDialogScript(kResizeDialog, [=](HWND d) {
        if (!w) {
            EndDialog(d, IDCANCEL);
            return;
        }
        // Most sizes asked for here change the proportions, such as 40 x 30 to 20 x 10, so the box
        // is cleared before the fields are filled; otherwise one field could follow the other.
        if (!keepAspect) CheckDlgButton(d, kRzKeepAspect, BST_UNCHECKED);
        SetSize(d, kRzWidthEdit, kRzHeightEdit, w, h);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
}
// Answers the dialog that New and Redimension share; its caption tells which command opened it.
// The string behind the pointer must live until the script has run. As in AnswerResize, a width of
// 0 means Cancel.
void AnswerNew(int w, int h, std::string* caption = nullptr) {
    steering::QueueDialogScript(kNewDialog, [=](HWND d) {
        // Read before the Cancel branch, so a cancelled dialog reports its caption too.
        if (caption) *caption = steering::WindowTextOf(d);
        if (!w) {
            EndDialog(d, IDCANCEL);
            return;
        }
        SetSize(d, kNwWidthEdit, kNwHeightEdit, w, h);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
}

class EditCommands : public ShellTest {
  protected:
    // Starts a test from a known picture with the modified flag cleared, so a flag found set later
    // comes from the command under test.
    void Picture(int w, int h) {
        ASSERT_TRUE(currentImage.Create(w, h, true));
        FillCoordinates(currentImage);
        SetDocumentModified(false);
        Pump();
    }
    // The menu is brought up to date first, because its flags could otherwise still describe the
    // state before the last command.
    bool Grayed(int id) {
        UpdateMenus();
        return (GetMenuState(hMainMenu, UINT(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    SIZE Client() {
        RECT r;
        GetClientRect(hMainWnd, &r);
        return {r.right - r.left, r.bottom - r.top};
    }
};

// Undo keeps one earlier picture and exchanges it with the current one. The first Undo therefore
// brings back 40 x 30 and stores 20 x 10, and the second one returns to 20 x 10 with the same
// bits.
TEST_F(EditCommands, ResizeThenUndoTwiceRedoes) {
    Picture(40, 30);
    EXPECT_TRUE(Grayed(kCmdUndo));
    AnswerResize(20, 10);
    // The key is posted, not sent, so it takes the way of a real key press through the message
    // loop; nothing happens until Pump runs.
    PostMessage(hMainWnd, WM_CHAR, 18, 0); // Ctrl+R
    Pump();
    EXPECT_EQ(currentImage.Width(), 20);
    EXPECT_EQ(currentImage.Height(), 10);
    EXPECT_TRUE(DocumentModified());
    EXPECT_NE(Title().find("(20x10x16.7 million)"), std::string::npos) << Title();
    const std::vector<uint8_t> resized = Bits(currentImage);
    EXPECT_FALSE(Grayed(kCmdUndo));

    DispatchCommand(kCmdUndo, 0);
    Pump();
    EXPECT_EQ(currentImage.Width(), 40);
    // The bottom right pixel carries the largest coordinates, so it shows that the old bits came
    // back, not just the old size.
    EXPECT_EQ(Pixel(currentImage, 39, 29), (std::vector<uint8_t>{39, 29, 7}));
    EXPECT_NE(Title().find("(40x30x16.7 million)"), std::string::npos) << Title();
    EXPECT_FALSE(Grayed(kCmdUndo)); // the exchange can go back
    DispatchCommand(kCmdUndo, 0);
    Pump();
    EXPECT_EQ(currentImage.Width(), 20);
    EXPECT_EQ(Bits(currentImage), resized);
}

TEST_F(EditCommands, CancelAndFailureLeaveThePicture) {
    Picture(40, 30);
    const std::vector<uint8_t> before = Bits(currentImage);
    AnswerResize(0, 0);
    DispatchCommand(kCmdResize, 0);
    // Redimension opens the same dialog as New, so its Cancel is queued with AnswerNew.
    AnswerNew(0, 0);
    DispatchCommand(kCmdRedimension, 0);
    Pump();
    EXPECT_EQ(Bits(currentImage), before);
    EXPECT_FALSE(DocumentModified());
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());

    // Too large for memory: the message, and the picture as it was.
    AnswerResize(30000, 30000);
    // The new picture would need 30000 x 30000 x 3 = 2,700,000,000 bytes, far above the 67,108,864
    // set here, while small requests can still succeed. The limit is lifted right after the
    // command so that it does not touch the following steps.
    steering::FailAllocationsFrom(64u << 20);
    DispatchCommand(kCmdResize, 0);
    steering::ResetAllocationFailures();
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_EQ(Bits(currentImage), before);
    EXPECT_FALSE(DocumentModified());
    // A failed New keeps the old picture too.
    AnswerNew(30000, 30000);
    steering::FailAllocationsFrom(64u << 20);
    DispatchCommand(kCmdNew, 0);
    steering::ResetAllocationFailures();
    EXPECT_EQ(Bits(currentImage), before);
}

// The turns and flips are chosen to cancel out: right then left, vertical twice, and a closing
// horizontal flip against the first one. The bits must then equal those of the resized picture
// exactly.
TEST_F(EditCommands, FlipsAndTurns) {
    Picture(5, 3);
    // A resize first, so there is something for Undo to go back to.
    AnswerResize(6, 4);
    DispatchCommand(kCmdResize, 0);
    const std::vector<uint8_t> resized = Bits(currentImage);
    SetDocumentModified(false);
    DispatchCommand(kCmdFlipHorizontal, 0); // flip horizontal
    EXPECT_TRUE(DocumentModified());
    EXPECT_EQ(currentImage.Width(), 6);
    DispatchCommand(kCmdRotateRight, 0); // rotate right
    // A quarter turn exchanges the sides, 6 x 4 to 4 x 6, and the title must follow.
    EXPECT_EQ(currentImage.Width(), 4);
    EXPECT_EQ(currentImage.Height(), 6);
    Pump();
    EXPECT_NE(Title().find("(4x6x16.7 million)"), std::string::npos) << Title();
    DispatchCommand(kCmdRotateLeft, 0); // back left
    DispatchCommand(kCmdFlipVertical, 0); // flip vertical
    DispatchCommand(kCmdFlipVertical, 0);
    DispatchCommand(kCmdFlipHorizontal, 0);
    EXPECT_EQ(Bits(currentImage), resized);
    // Flips and turns record nothing: Undo goes back before the resize.
    DispatchCommand(kCmdRotateRight, 0);
    // The turned picture goes straight to the 5 x 3 from before the resize, not to the unturned 6
    // x 4.
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(currentImage.Width(), 5);
    EXPECT_EQ(currentImage.Height(), 3);
    EXPECT_EQ(Pixel(currentImage, 4, 0), (std::vector<uint8_t>{4, 0, 7}));
}

// Going from 10 x 10 to 15 x 5 cuts rows 5 to 9 and adds columns 10 to 14, with no scaling. Pixel
// (9, 4) is the last one kept and still holds its own coordinates; column 12 lies in the added
// part, which is black here.
TEST_F(EditCommands, RedimensionKeepsTheTopLeft) {
    Picture(10, 10);
    std::string caption;
    AnswerNew(15, 5, &caption);
    DispatchCommand(kCmdRedimension, 0);
    EXPECT_EQ(caption, "Redimension Image");
    EXPECT_EQ(currentImage.Width(), 15);
    EXPECT_EQ(currentImage.Height(), 5);
    EXPECT_EQ(Pixel(currentImage, 9, 4), (std::vector<uint8_t>{9, 4, 7}));
    EXPECT_EQ(Pixel(currentImage, 12, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_TRUE(DocumentModified());
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(currentImage.Width(), 10);
}

TEST_F(EditCommands, NewMakesAnUntitledPicture) {
    Picture(10, 10);
    SetDocumentPath("/tmp/some.bmp");
    std::string caption;
    AnswerNew(64, 48, &caption);
    DispatchCommand(kCmdNew, 0);
    Pump();
    EXPECT_EQ(caption, "New Image");
    EXPECT_EQ(currentImage.Width(), 64);
    EXPECT_EQ(currentImage.Height(), 48);
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_FALSE(DocumentModified());
    // New leaves no way back: the replaced picture is not kept for Undo.
    EXPECT_FALSE(currentImage.CanUndo());
    EXPECT_EQ(currentImage.IsTrueColor(), displayClass == 2);
    if (currentImage.IsTrueColor()) {
        // The packed colour has blue in its low byte and red in bits 16 to 23, so 0x112233 would
        // be stored as {0x33, 0x22, 0x11}.
        uint32_t bg = currentImage.BackgroundRgb();
        EXPECT_EQ(Pixel(currentImage, 63, 47),
                  (std::vector<uint8_t>{uint8_t(bg), uint8_t(bg >> 8), uint8_t(bg >> 16)}));
    }
    // Unsaved changes are asked about first; Cancel stops the command.
    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDCANCEL);
    AnswerNew(8, 8);
    DispatchCommand(kCmdNew, 0);
    EXPECT_EQ(currentImage.Width(), 64);
    // The question was cancelled before the New dialog opened, so its queued answer is still
    // waiting and would be given to a later dialog.
    steering::ClearDialogScripts();
}

TEST_F(EditCommands, NewOnAPaletteDisplayMakesAPalettePicture) {
    // The fixture has already started the program on its usual display, so it is reset and started
    // again with the palette profile set in between.
    ResetShellForTests();
    steering::SetDisplayProfile(steering::Profile640x480Palette());
    Start({});
    settings.NColorsCreatePal = 64;
    AnswerNew(0, 0);
    DispatchCommand(kCmdNew, 0); // no picture: starts from 640 x 480, cancelled
    EXPECT_FALSE(currentImage.HasImage());
    std::string w;
    // Notes the width the dialog offers and accepts it unchanged. Capturing by reference works
    // because the command runs the dialog to its end while w is still alive.
    steering::QueueDialogScript(kNewDialog, [&](HWND d) {
        char text[16];
        GetDlgItemText(d, kNwWidthEdit, text, sizeof text);
        w = text;
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    DispatchCommand(kCmdNew, 0);
    EXPECT_EQ(w, "640");
    ASSERT_TRUE(currentImage.HasImage());
    EXPECT_EQ(currentImage.Width(), 640);
    // The number of colours comes from NColorsCreatePal, set above.
    EXPECT_EQ(currentImage.NumColors(), 64);
}

TEST_F(EditCommands, UndoFollowsTheSetting) {
    // Switched off before the picture is made, so that the resize below has nothing recorded for
    // Undo.
    currentImage.EnableUndo(false);
    Picture(40, 30);
    AnswerResize(20, 10);
    DispatchCommand(kCmdResize, 0);
    EXPECT_EQ(currentImage.Width(), 20);
    EXPECT_TRUE(Grayed(kCmdUndo));
    DispatchCommand(kCmdUndo, 0); // a toolbar post: nothing to undo, nothing happens
    EXPECT_EQ(currentImage.Width(), 20);
    // Reading the settings again applies the setting to the picture at once.
    currentImage.EnableUndo(true);
    AnswerResize(10, 10);
    DispatchCommand(kCmdResize, 0);
    ASSERT_TRUE(currentImage.CanUndo());
    // The value is written to the settings file itself, so only the load command can bring it in.
    // Switching the setting off also discards the earlier picture already held, which is why
    // CanUndo turns false.
    WritePrivateProfileString("Options", "EnableUndo", "0", LocateSettingsFile().c_str());
    DispatchCommand(kCmdLoadSettings, 0); // Load all
    EXPECT_EQ(settings.EnableUndo, 0);
    EXPECT_FALSE(currentImage.CanUndo());
    EXPECT_FALSE(currentImage.UndoEnabled());
    DispatchCommand(kCmdDefaultSettings, 0); // Default
    EXPECT_TRUE(currentImage.UndoEnabled());
}

TEST_F(EditCommands, ColorDepthCanBeUndone) {
    Picture(16, 8);
    const std::vector<uint8_t> before = Bits(currentImage);
    steering::QueueDialogScript(38, [](HWND d) {
        CheckRadioButton(d, kDepthTrueColor, kDepthPalette, kDepthPalette);
        // CheckRadioButton only moves the mark and sends no notice, so the click is sent by hand
        // for the dialog to learn of the choice.
        SendMessage(d, WM_COMMAND, MAKEWPARAM(kDepthPalette, BN_CLICKED), 0);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    DispatchCommand(kCmdColorDepth, 0);
    ASSERT_FALSE(currentImage.IsTrueColor());
    EXPECT_FALSE(Grayed(kCmdUndo));
    DispatchCommand(kCmdUndo, 0);
    EXPECT_TRUE(currentImage.IsTrueColor());
    EXPECT_EQ(Bits(currentImage), before);
    // The second Undo exchanges again and brings the palette picture back.
    DispatchCommand(kCmdUndo, 0);
    EXPECT_FALSE(currentImage.IsTrueColor());
}

// The hand-over the retouch commands use: the earlier picture, or the earlier colour
// table of a palette picture.
TEST_F(EditCommands, RetouchHandOverCanBeUndone) {
    RGBQUAD grey[3] = {{0, 0, 0, 0}, {128, 128, 128, 0}, {255, 255, 255, 0}};
    ASSERT_TRUE(currentImage.Create(4, 4, false, grey, 3, 0));
    RGBQUAD changed[3] = {{255, 255, 255, 0}, {1, 2, 3, 0}, {0, 0, 0, 0}};
    currentImage.SetColorTable(changed);
    // The picture already has the new table, so the earlier one is handed over after the change.
    // Undo then exchanges the tables: first grey returns, then the changed one.
    TakeUndoColors(grey, 3);
    EXPECT_FALSE(Grayed(kCmdUndo));
    DispatchCommand(kCmdUndo, 0);
    RGBQUAD now[3];
    currentImage.GetColorTable(now);
    EXPECT_EQ(std::memcmp(now, grey, sizeof grey), 0);
    DispatchCommand(kCmdUndo, 0);
    currentImage.GetColorTable(now);
    EXPECT_EQ(std::memcmp(now, changed, sizeof changed), 0);

    Picture(6, 6);
    // The copy must be taken before the flip, as it is what Undo brings back. After TakeUndoImage
    // the test no longer uses or frees the handle.
    HGLOBAL before = currentImage.DuplicateDib();
    const std::vector<uint8_t> original = Bits(currentImage);
    ASSERT_TRUE(currentImage.FlipHorizontal());
    TakeUndoImage(before);
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(Bits(currentImage), original);
}

// An area's right and bottom edges belong to it, so 10 to 19 is 10 wide and 5 to 8 is 4 high. Each
// step below starts from the area the step before left behind.
TEST_F(EditCommands, WithAnAreaTheAreaChanges) {
    Picture(40, 30);
    const std::vector<uint8_t> picture = Bits(currentImage);
    SelectPlainArea(RECT{10, 5, 19, 8}); // 10 x 4, centre (15, 7)

    DispatchCommand(kCmdRotateRight, 0); // rotate right: 4 x 10 around the same centre
    EXPECT_TRUE(AreaDetached());
    EXPECT_EQ(selectionImage.Width(), 4);
    EXPECT_EQ(selectionImage.Height(), 10);
    // The centre is 10 + 10/2 = 15 and 5 + 4/2 = 7. For the 4 x 10 result, left is 15 - 2 = 13 and
    // top 7 - 5 = 2, and with the edges included right is 13 + 3 = 16 and bottom 2 + 9 = 11.
    EXPECT_EQ(AreaRect().left, 13);
    EXPECT_EQ(AreaRect().top, 2);
    EXPECT_EQ(AreaRect().right, 16);
    EXPECT_EQ(AreaRect().bottom, 11);
    // Top-left of the turned area is the old bottom-left: (10, 8).
    EXPECT_EQ(Pixel(selectionImage, 0, 0), (std::vector<uint8_t>{10, 8, 7}));

    DispatchCommand(kCmdFlipHorizontal, 0); // flip: same place
    EXPECT_EQ(AreaRect().left, 13);
    // The area is 4 wide, so the flip carries the pixel from column 0 to column 3.
    EXPECT_EQ(Pixel(selectionImage, 3, 0), (std::vector<uint8_t>{10, 8, 7}));

    std::string caption;
    AnswerNew(6, 12, &caption);
    DispatchCommand(kCmdRedimension, 0); // redimension keeps the corner
    EXPECT_EQ(caption, "Redimension Area");
    EXPECT_EQ(AreaRect().left, 13);
    // From the corner (13, 2), 6 x 12 ends at 13 + 5 = 18 and 2 + 11 = 13.
    EXPECT_EQ(AreaRect().right, 18);
    EXPECT_EQ(AreaRect().bottom, 13);

    AnswerResize(3, 3);
    DispatchCommand(kCmdResize, 0); // resize moves it to the corner of the picture
    EXPECT_EQ(selectionImage.Width(), 3);
    EXPECT_EQ(AreaRect().left, 0);
    EXPECT_EQ(AreaRect().top, 0);
    EXPECT_EQ(AreaRect().right, 2);
    EXPECT_EQ(AreaRect().bottom, 2);

    // The picture itself never changed.
    EXPECT_EQ(Bits(currentImage), picture);
    EXPECT_FALSE(DocumentModified());

    // A detach that fails ends the command with the message.
    MakeAreaPlain();
    // The area is plain again, so the flip has to detach it first, and that is where the single
    // failed allocation strikes. The area must stay plain and the picture untouched.
    steering::FailNextAllocations(1);
    DispatchCommand(kCmdFlipVertical, 0);
    steering::FailNextAllocations(0);
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_FALSE(AreaDetached());
    EXPECT_EQ(Bits(currentImage), picture);
    DropArea(false);
}

// Both dialogs need the area's size before anything is chosen, and it must come from the plain
// area: detaching just to open the dialog would leave a trace after Cancel.
TEST_F(EditCommands, CancellingResizeOrRedimensionLeavesAPlainAreaPlain) {
    Picture(40, 30);
    SelectPlainArea(RECT{10, 5, 19, 8}); // 10 x 4
    std::string shown[2];
    steering::QueueDialogScript(kResizeDialog, [&](HWND d) {
        shown[0] = steering::WindowTextOf(GetDlgItem(d, kRzWidthEdit));
        EndDialog(d, IDCANCEL);
    });
    DispatchCommand(kCmdResize, 0);
    steering::QueueDialogScript(kNewDialog, [&](HWND d) {
        shown[1] = steering::WindowTextOf(GetDlgItem(d, kNwHeightEdit));
        EndDialog(d, IDCANCEL);
    });
    DispatchCommand(kCmdRedimension, 0);
    Pump();
    // The dialogs offered the area's size, and the area was never detached.
    EXPECT_EQ(shown[0], "10");
    EXPECT_EQ(shown[1], "4");
    EXPECT_TRUE(AreaExists());
    EXPECT_FALSE(AreaDetached());
    EXPECT_FALSE(DocumentModified());
    // With a size chosen the area is detached and changed as before.
    AnswerResize(5, 2);
    DispatchCommand(kCmdResize, 0);
    EXPECT_TRUE(AreaDetached());
    EXPECT_EQ(selectionImage.Width(), 5);
    DropArea(false);
}

// The resize gives Undo something to exchange. A plain area is only a frame on the picture and
// goes when the picture is exchanged, while a detached one has its own pixels in selectionImage
// and stays.
TEST_F(EditCommands, UndoDropsAPlainAreaButNotADetachedOne) {
    Picture(40, 30);
    AnswerResize(20, 10);
    DispatchCommand(kCmdResize, 0);
    SelectPlainArea(RECT{1, 1, 4, 4});
    DispatchCommand(kCmdUndo, 0);
    EXPECT_FALSE(AreaExists());
    SelectPlainArea(RECT{1, 1, 4, 4});
    ASSERT_TRUE(DetachSelection(false));
    DispatchCommand(kCmdUndo, 0);
    EXPECT_TRUE(AreaExists());
    // The detached area has outlived the Undo, so the test drops it itself.
    DropArea(false);
}

} // namespace
