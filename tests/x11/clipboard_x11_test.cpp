// The clipboard against a second program on a real X11 display (xclip on Xvfb): what
// a copy here offers is what xclip reads, and what xclip offers pastes here, pixel for
// pixel, both ways. Also the desktop capture from the real screen.
#include "shell/clipboard_commands.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "../shell/shell_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
// Brings true-colour and palette images to one form, red, green, blue from row 0 down, so that
// they can be compared with what testsupport::ImPixels delivers. An image that cannot be locked
// gives an empty list, which then fails the comparison.
std::vector<uint8_t> PixelsOf(DIBImage& image) {
    std::vector<uint8_t> rgb;
    if (!image.Lock()) return rgb;
    RGBQUAD table[256]{};
    image.GetColorTable(table);
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < image.Width(); ++x) {
            if (image.IsTrueColor()) {
                // A true-colour pixel is stored as blue, green, red, hence the reversed offsets.
                rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                // Palette rows hold one index byte per pixel here.
                const RGBQUAD& c = table[row[x]];
                rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            }
        }
    }
    image.Unlock();
    return rgb;
}

// Adds a real display and the xclip program to the shell fixture. The helpers keep this program's
// event handling going while another process runs, because under X11 the owner of the clipboard
// must itself answer each request for the data.
class X11Clipboard : public ShellTest {
  protected:
    void SetUp() override {
        // A failed ASSERT leaves SetUp at once and the test body is then not run, so without a
        // display or xclip nothing further is attempted.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on an X display (xvfb-run)";
        ASSERT_TRUE(testsupport::HaveTool("xclip")) << "xclip is missing (scripts/setup installs it)";
        ShellTest::SetUp();
        dir = testsupport::TempDir("x11-clipboard");
    }
    // Runs a command of another program while this one keeps answering the display.
    int RunBeside(const std::string& command, std::string* output = nullptr) {
        std::atomic<bool> done{false};
        int status = -1;
        // The command runs on its own thread because xclip may be asking this very process for the
        // clipboard. If this thread simply waited for it, the request would go unanswered and both
        // would stand still.
        std::thread other([&] {
            status = testsupport::Run(command, output);
            done = true;
        });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < until) {
            steering::ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Joining before status is returned also guarantees that the other thread has finished
        // writing both status and output.
        other.join();
        return status;
    }
    // Waits until the clipboard holds another program's picture (the display tells us
    // a moment later that our own copy is no longer the clipboard).
    bool WaitForForeignPicture() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            steering::ProcessPendingEvents();
            // Both conditions are needed. A picture alone could still be our own copy, and a
            // clipboard owned elsewhere could hold only text.
            if (!steering::ClipboardHeldHere() && IsClipboardFormatAvailable(CF_DIB)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Copies the document here and reads the copy with xclip as `mime`.
    std::vector<uint8_t> CopyAndReadWithXclip(const std::string& mime, int& w, int& h) {
        DispatchCommand(kCmdCopy, 0);
        std::string out = dir + "/xclip-out." + (mime == "image/png" ? "png" : "bmp");
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_EQ(RunBeside("sh -c 'xclip -selection clipboard -o -t " + mime + " > " + out + "'"), 0);
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(testsupport::ImPixels(out, w, h, rgb)) << mime;
        return rgb;
    }
    std::string dir;
};

// The lime point at 3, 4 is off centre, so a flipped or mirrored picture does not compare equal.
// The odd width matters as well: 37 pixels of three bytes are 111, which a bitmap row pads to 112,
// so a mistake in row length shows up.
const char* kPhoto = "-size 37x21 gradient:orange-navy -depth 8 -fill lime -draw \"point 3,4\"";
} // namespace

TEST_F(X11Clipboard, ACopyHereIsWhatAnotherProgramReads) {
    // One true-colour source and one with a palette of at most seven colours, so both kinds of
    // image go out through the clipboard.
    for (std::string args : {std::string(kPhoto) + " PPM:",
                             std::string("-size 23x9 plasma:fractal -seed 4 -colors 7 -type palette GIF:")}) {
        SCOPED_TRACE(args);
        std::string path = dir + "/picture";
        ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " " + args + path), 0);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        // The reference pixels come from the file itself, not from the loaded image, so a loading
        // error cannot hide in both sides of the comparison.
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, rgb));
        ASSERT_TRUE(currentImage.Load(path.c_str()));
        std::string targets;
        DispatchCommand(kCmdCopy, 0);
        // TARGETS is the X11 request that makes the owner list the formats it offers.
        ASSERT_EQ(RunBeside("xclip -selection clipboard -o -t TARGETS", &targets), 0);
        EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
        EXPECT_NE(targets.find("image/bmp"), std::string::npos) << targets;
        for (const char* mime : {"image/png", "image/bmp"}) {
            int cw = 0, ch = 0;
            EXPECT_EQ(CopyAndReadWithXclip(mime, cw, ch), rgb) << mime;
            EXPECT_EQ(cw, w);
            EXPECT_EQ(ch, h);
        }
    }
}

TEST_F(X11Clipboard, AnotherProgramsPicturePastesHereAndGoesBackUnchanged) {
    struct Case {
        const char* name;
        const char* args;
        const char* mime;
    } cases[] = {
        {"png", "PNG24:", "image/png"},
        {"bmp", "BMP3:", "image/bmp"},
        {"4-bit bmp", "-colors 9 -type palette BMP3:", "image/bmp"},
        {"bmp with a 124-byte header", "BMP:", "image/bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/source";
        ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " " + kPhoto + " " + c.args + path), 0);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, rgb));
        // Empties the document first, so that a paste that does nothing cannot pass with the
        // picture left by the previous case.
        DispatchCommand(kCmdDelete, 0);
        ASSERT_FALSE(currentImage.HasImage());
        // xclip stays behind to serve the picture until another program owns the clipboard.
        ASSERT_EQ(testsupport::Run("xclip -selection clipboard -i -t " + std::string(c.mime) + " " + path +
                                   " >/dev/null 2>&1"),
                  0);
        // Each case ends with a copy made here, so from the second case on this program owns the
        // clipboard at first. Pasting before ownership has changed would only bring back our own
        // picture.
        ASSERT_TRUE(WaitForForeignPicture());
        DispatchCommand(kCmdPaste, 0);
        ASSERT_TRUE(currentImage.HasImage());
        EXPECT_EQ(currentImage.Width(), w);
        EXPECT_EQ(currentImage.Height(), h);
        EXPECT_EQ(PixelsOf(currentImage), rgb);
        // And back to the other program.
        int bw = 0, bh = 0;
        EXPECT_EQ(CopyAndReadWithXclip("image/png", bw, bh), rgb);
    }
}

TEST_F(X11Clipboard, TheDesktopIsCapturedFromTheRealScreen) {
    Pump();
    DispatchCommand(kCmdCaptureDesktop, 0);
    ASSERT_TRUE(currentImage.HasImage());
    EXPECT_EQ(currentImage.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(currentImage.Height(), GetSystemMetrics(SM_CYSCREEN));
    // The main window must be on the screen again once the command has returned.
    EXPECT_TRUE(IsWindowVisible(hMainWnd));
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(X11Clipboard, AWindowOnTheScreenIsPickedWithTheRectangleTheServerReports) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetAppInstance();
    // An unusual solid colour, checked below to show that the captured pixels are those of this
    // window.
    wc.hbrBackground = CreateSolidBrush(RGB(10, 200, 30));
    wc.lpszClassName = "X11CaptureTarget";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND target = CreateWindow("X11CaptureTarget", "target", WS_POPUP | WS_VISIBLE, 300, 200, 200, 120,
                               nullptr, nullptr, GetAppInstance(), nullptr);
    ASSERT_TRUE(target);
    // Handles events for the full half second, which gives the display time to show and paint the
    // new window before it is captured.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        Pump();
        steering::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ScreenWindowsAvailable());
    for (int id : {145, 146}) {
        DispatchCommand(kCmdDelete, 0);
        // The script is queued before the command that uses it. The click at 350, 260 lies inside
        // the target, which covers 300 to 500 across and 200 to 320 down.
        QueueCaptureScript([](HWND pick) {
            PostMessage(pick, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(350, 260));
            PostMessage(pick, WM_LBUTTONUP, 0, MAKELPARAM(350, 260));
        });
        DispatchCommand(id, 0);
        ASSERT_TRUE(currentImage.HasImage()) << id;
        EXPECT_EQ(currentImage.Width(), 200) << id;
        EXPECT_EQ(currentImage.Height(), 120) << id;
        ASSERT_TRUE(currentImage.Lock());
        // Row 60, column 100 is the middle of the 200x120 picture. The three bytes are blue,
        // green, red, so offset 2 holds the red value 10.
        const uint8_t* row = currentImage.RowPtr(60);
        EXPECT_EQ(row[3 * 100 + 2], 10);
        EXPECT_EQ(row[3 * 100 + 1], 200);
        EXPECT_EQ(row[3 * 100], 30);
        currentImage.Unlock();
        EXPECT_TRUE(IsWindowVisible(hMainWnd));
    }
    DestroyWindow(target);
    // The brush goes after the window that paints its background with it.
    DeleteObject(wc.hbrBackground);
}

TEST_F(X11Clipboard, PasteFollowsWhatAnotherProgramPutsLater) {
    ASSERT_EQ(testsupport::Run("sh -c 'echo words | xclip -selection clipboard -i'"), 0);
    // The check that follows expects an absence, so there is no event to wait for; the loop gives
    // the change of owner a fixed time to arrive.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) steering::ProcessPendingEvents();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)); // text is no picture (and is noted)
    std::string path = dir + "/later.png";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " " + kPhoto + " PNG24:" + path), 0);
    ASSERT_EQ(testsupport::Run("xclip -selection clipboard -i -t image/png " + path), 0);
    // The earlier "no picture" answer for the text must give way once a new owner offers an image.
    EXPECT_TRUE(WaitForForeignPicture());
}
