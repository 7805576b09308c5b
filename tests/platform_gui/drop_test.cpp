// Files dropped from file managers: the URI list they send becomes the names of one
// WM_DROPFILES, local paths decoded to their exact bytes, other URIs left out.
#include "gui_fixture.h"

using namespace guitest;

namespace {
std::vector<std::string> DroppedNames(HDROP drop) {
    std::vector<std::string> names;
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        // With a null buffer the call returns the name's length without its NUL, so "/tmp/a.jpg"
        // gives 10. The second call passes 11, and the NUL lands on the string's own terminator.
        std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
        DragQueryFile(drop, i, name.data(), UINT(name.size() + 1));
        names.push_back(name);
    }
    return names;
}
} // namespace

class DropTest : public GuiTest {
  protected:
    // The names of the drop that arrived, or nothing when none did.
    std::vector<std::string> TakeDrop(HWND h) {
        MSG m;
        std::vector<std::string> names;
        // Messages are removed but not dispatched, so the window procedure never sees the drop and
        // the handle is released here alone. The loop empties the window's queue; a second drop
        // would replace the names of the first.
        while (PeekMessage(&m, h, 0, 0, PM_REMOVE))
            if (m.message == WM_DROPFILES) {
                HDROP drop = reinterpret_cast<HDROP>(m.wParam);
                // The names are copied out first, because DragFinish frees the memory behind the
                // handle.
                names = DroppedNames(drop);
                POINT p{};
                EXPECT_TRUE(DragQueryPoint(drop, &p));
                // Ties this helper to its callers: a test that expects a drop must send it at x =
                // 30.
                EXPECT_EQ(p.x, 30);
                DragFinish(drop);
            }
        return names;
    }
};

TEST_F(DropTest, AFileManagersUriListBecomesLocalPaths) {
    HWND h = MakeWindow();
    DragAcceptFiles(h, TRUE);
    Drain();
    const std::string list = "file:///home/ann/My%20Photos/a.jpg\r\n"
                             "# a comment line\r\n"
                             "https://example.org/b.jpg\r\n"
                             "sftp://host/c.jpg\r\n"
                             "file://localhost/tmp/caf%C3%A9.jpg\r\n"
                             "file:///tmp/latin%E9.jpg\r\n"
                             "file:///tmp/100%25.jpg\r\n";
    ASSERT_TRUE(steering::DropUriList(h, list, 30, 40));
    // %20 becomes a space and %25 a percent sign. %C3%A9 stays two bytes and %E9 one, although
    // that byte alone is not valid UTF-8. The host "localhost" counts as local; the comment, https
    // and sftp lines yield no name.
    EXPECT_EQ(TakeDrop(h), (std::vector<std::string>{"/home/ann/My Photos/a.jpg",
                                                      "/tmp/caf\xC3\xA9.jpg", "/tmp/latin\xE9.jpg",
                                                      "/tmp/100%.jpg"}));
}

// A name cut short by a NUL byte would open another file; a relative name would be
// taken against the program's current folder.
TEST_F(DropTest, NamesWithANulByteOrWithoutAFolderAreLeftOut) {
    HWND h = MakeWindow();
    DragAcceptFiles(h, TRUE);
    Drain();
    const std::string list = "file:///d/a.bmp%00.evil\r\n"
                             "file:relative.bmp\r\n"
                             "file:///d/%00\r\n"
                             "file:///d/kept.bmp\r\n";
    ASSERT_TRUE(steering::DropUriList(h, list, 30, 40));
    EXPECT_EQ(TakeDrop(h), (std::vector<std::string>{"/d/kept.bmp"}));
    // With no usable name left the call reports FALSE and no message is queued, rather than a drop
    // of zero files.
    EXPECT_FALSE(steering::DropUriList(h, "file:///d/a.bmp%00.evil\r\nfile:b.bmp\r\n", 30, 40));
    EXPECT_TRUE(TakeDrop(h).empty());
}

TEST_F(DropTest, NothingArrivesWithoutLocalFilesOrWhileDropsAreRefused) {
    HWND h = MakeWindow();
    DragAcceptFiles(h, TRUE);
    Drain();
    EXPECT_FALSE(steering::DropUriList(h, "https://example.org/a.jpg\r\n", 30, 40));
    EXPECT_TRUE(TakeDrop(h).empty());
    DragAcceptFiles(h, FALSE);
    EXPECT_FALSE(steering::DropUriList(h, "file:///tmp/a.jpg\r\n", 30, 40));
    EXPECT_TRUE(TakeDrop(h).empty());
    DragAcceptFiles(h, TRUE);
    // A bare line feed ends a line as well as CR LF does.
    EXPECT_TRUE(steering::DropUriList(h, "file:///tmp/a.jpg\n", 30, 40));
    EXPECT_EQ(TakeDrop(h), (std::vector<std::string>{"/tmp/a.jpg"}));
}

TEST_F(DropTest, ADisabledWindowTakesNoDrop) {
    HWND h = MakeWindow();
    DragAcceptFiles(h, TRUE);
    Drain();
    EnableWindow(h, FALSE);
    EXPECT_FALSE(steering::DropUriList(h, "file:///tmp/a.jpg\r\n", 30, 40));
    EXPECT_TRUE(TakeDrop(h).empty());
    EnableWindow(h, TRUE);
    // Enabling the window is enough: the acceptance set by DragAcceptFiles outlasts the disabled
    // state.
    EXPECT_TRUE(steering::DropUriList(h, "file:///tmp/a.jpg\r\n", 30, 40));
    EXPECT_EQ(TakeDrop(h), (std::vector<std::string>{"/tmp/a.jpg"}));
}
