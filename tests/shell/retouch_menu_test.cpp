// The Retouch menu in the started program: a retouch from its menu command marks the
// document modified and hands exactly one before-copy to undo, Cancel leaves the
// document as it was, and the one-shot commands and Ctrl+K go through the same steps.
#include "base/interface_lock.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "shell_fixture.h"

#include <cstring>

namespace {

std::vector<uint8_t> Bytes(DIBImage& image) {
    std::vector<uint8_t> b;
    if (!image.Lock()) return b;
    b.assign(image.BitsPtr(), image.BitsPtr() + image.BitsBytes());
    image.Unlock();
    return b;
}

class RetouchMenu : public ShellTest {
  protected:
    // The picture after one Undo, with the exchange undone again.
    std::vector<uint8_t> UndoneBytes() {
        SendMessage(hMainWnd, WM_COMMAND, kCmdUndo, 0);
        Pump();
        std::vector<uint8_t> undone = Bytes(currentImage);
        SendMessage(hMainWnd, WM_COMMAND, kCmdUndo, 0);
        Pump();
        return undone;
    }
    void Balance(int red, bool ok) {
        steering::QueueDialogScript(31, [=](HWND d) {
            HWND bar = GetDlgItem(d, 101);
            SendMessage(d, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, red), LPARAM(bar));
            SendMessage(d, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_ENDSCROLL, 0), LPARAM(bar));
            SendMessage(d, WM_COMMAND, 24, 0);
            EndDialog(d, ok ? IDOK : IDCANCEL);
        });
        SendMessage(hMainWnd, WM_COMMAND, kCmdColorBalance, 0);
        Pump();
    }
};

TEST_F(RetouchMenu, OkMarksTheDocumentAndKeepsOneBeforeCopy) {
    ASSERT_TRUE(OpenByName(SampleBmp()));
    std::vector<uint8_t> original = Bytes(currentImage);
    ASSERT_FALSE(DocumentModified());
    Balance(60, false);
    EXPECT_EQ(Bytes(currentImage), original);
    EXPECT_FALSE(DocumentModified());
    EXPECT_FALSE(currentImage.CanUndo());

    Balance(60, true);
    EXPECT_TRUE(DocumentModified());
    std::vector<uint8_t> first = Bytes(currentImage);
    EXPECT_NE(first, original);
    ASSERT_TRUE(currentImage.CanUndo());
    EXPECT_EQ(UndoneBytes(), original);
    EXPECT_EQ(Bytes(currentImage), first);
    // The next retouch replaces the copy: the picture as it was before that one.
    Balance(-30, true);
    ASSERT_TRUE(currentImage.CanUndo());
    EXPECT_EQ(UndoneBytes(), first);
}

TEST_F(RetouchMenu, PalettePicturesKeepTheirColourTableForUndo) {
    std::string im = testsupport::ImConvert();
    ASSERT_FALSE(im.empty()) << "ImageMagick's convert is needed";
    std::string path = configDir + "/pal.bmp";
    ASSERT_EQ(testsupport::Run(im + " " + SampleBmp() + " -colors 16 -type palette bmp3:" + path),
              0);
    ASSERT_TRUE(OpenByName(path));
    ASSERT_FALSE(currentImage.IsTrueColor());
    RGBQUAD before[256];
    currentImage.GetColorTable(before);
    std::vector<uint8_t> pixels = Bytes(currentImage);
    SendMessage(hMainWnd, WM_COMMAND, kCmdNegative, 0); // Negative!
    Pump();
    EXPECT_TRUE(DocumentModified());
    EXPECT_EQ(Bytes(currentImage), pixels);
    ASSERT_TRUE(currentImage.CanUndo());
    SendMessage(hMainWnd, WM_COMMAND, kCmdUndo, 0); // Undo
    Pump();
    RGBQUAD after[256];
    currentImage.GetColorTable(after);
    EXPECT_EQ(std::memcmp(after, before, 4 * size_t(currentImage.NumColors())), 0);
    EXPECT_EQ(Bytes(currentImage), pixels);
}

TEST_F(RetouchMenu, CtrlKRunsTheCurrentSetFromTheFile) {
    ASSERT_TRUE(OpenByName(SampleBmp()));
    std::vector<uint8_t> original = Bytes(currentImage);
    settings.KSCurrent = 4; // "dark+yellowish"
    ASSERT_TRUE(SaveMacroSets());
    settings.KSCurrent = 0;
    PostMessage(hMainWnd, WM_CHAR, 11, 0); // Ctrl+K
    Pump();
    EXPECT_TRUE(DocumentModified());
    EXPECT_NE(Bytes(currentImage), original);
    ASSERT_TRUE(currentImage.CanUndo());
    EXPECT_EQ(UndoneBytes(), original);
    EXPECT_TRUE(InterfaceFree());
}

} // namespace
