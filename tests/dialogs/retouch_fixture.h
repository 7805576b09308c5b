// Shared set-up of the retouch dialog tests: the dialog fixture with the retouch
// templates, pictures made by ImageMagick (a true-colour photograph and palette
// pictures), a private settings file, the shell's hooks counted, and helpers that move
// scroll bars and compare pictures byte for byte.
#pragma once
#include "color/quantizer.h"
#include "test_picture.h"
#include "color/retouch_color.h"
#include "color/retouch_dlg.h"
#include "color/retouch_image.h"
#include "dialog_fixture.h"
#include "document/dib_image.h"
#include "platform/kernel.h"
#include "platform/program_hosts.h"
#include "resources/tamso_resources.h"
#include "settings/settings_store.h"
#include "test_support.h"

#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace retouchtest {

// Every byte of a picture: size, colour table and pixels.
struct Picture {
    int width = 0, height = 0, colors = 0;
    std::vector<uint8_t> bits, table;
    bool operator==(const Picture&) const = default;
};

inline Picture Snap(DIBImage& image) {
    Picture p;
    if (!image.HasBlock() || !image.Lock()) return p;
    image.GetSize(p.width, p.height);
    p.colors = image.NumColors();
    p.bits.assign(image.BitsPtr(), image.BitsPtr() + image.BitsBytes());
    auto* t = reinterpret_cast<const uint8_t*>(image.ColorsPtr());
    p.table.assign(t, t + 4 * p.colors);
    image.Unlock();
    return p;
}

inline Picture SnapBlock(HGLOBAL block) {
    DIBImage copy;
    copy.Attach(block);
    Picture p = Snap(copy);
    copy.Detach();
    return p;
}

// A scroll gesture on bar `id` that ends at `pos`.
inline void Drag(HWND dialog, int id, int pos) {
    HWND bar = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBTRACK, pos), LPARAM(bar));
    SendMessage(dialog, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_THUMBPOSITION, pos), LPARAM(bar));
    SendMessage(dialog, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_ENDSCROLL, 0), LPARAM(bar));
}
inline void ScrollCode(HWND dialog, int id, int code) {
    HWND bar = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_HSCROLL, MAKE_SCROLL_WPARAM(code, 0), LPARAM(bar));
    SendMessage(dialog, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_ENDSCROLL, 0), LPARAM(bar));
}

inline std::string CliPath() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, size_t(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/cli/tamso-cli";
}

// What the program's hosts received.
struct Hooks {
    int changed = 0, modified = 0, confirms = 0;
    bool refuseSelection = false;
    std::vector<HGLOBAL> undoBlocks;
    std::vector<std::vector<RGBQUAD>> undoColors;
};
inline Hooks hooks;

// The area, document and undo hosts, recording into `hooks`.
struct RecordingHosts final : AreaHost, DocumentHost, UndoHost {
    bool SettleDetachedArea() override {
        ++hooks.confirms;
        return !hooks.refuseSelection;
    }
    void PictureChanged() override { ++hooks.changed; }
    void MarkModified() override { ++hooks.modified; }
    void KeepUndoImage(HGLOBAL b) override { hooks.undoBlocks.push_back(b); }
    void KeepUndoColors(const RGBQUAD* c, int n) override { hooks.undoColors.emplace_back(c, c + n); }
};
inline RecordingHosts recordingHosts;

class RetouchDialogTest : public dlgtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(BuildYccTables());
        RegisterRetouchDialogResources();
        displayClass = 2;
        dir = testsupport::TempDir("retouch-dlg");
        SetWindowsDirectoryOverride(dir);
        SetSettingsFile("");
        LoadAllSettings(); // a settings file of our own, as tamso-cli --ini reads it
        hooks = Hooks{};
        InstallAreaHost(&recordingHosts);
        InstallDocumentHost(&recordingHosts);
        InstallUndoHost(&recordingHosts);
    }
    void TearDown() override {
        for (HGLOBAL b : hooks.undoBlocks)
            if (b) GlobalFree(b);
        hooks = Hooks{};
        testPicture.Clear();
        SetSettingsFile("");
        SetWindowsDirectoryOverride("");
        DialogTest::TearDown();
    }
    // A 40 x 30 photograph-like picture (ppm) and a 12-colour palette one (bmp).
    void MakeFixtures() {
        std::string im = testsupport::ImConvert();
        ASSERT_FALSE(im.empty()) << "ImageMagick's convert is needed";
        photo = dir + "/photo.ppm";
        palette = dir + "/pal.bmp";
        ASSERT_EQ(testsupport::Run(im + " -seed 5 -size 40x30 plasma:fractal -depth 8 " + photo),
                  0);
        ASSERT_EQ(testsupport::Run(im + " " + photo + " -colors 12 -type palette bmp3:" + palette),
                  0);
    }
    void LoadPicture(const std::string& path) {
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        ASSERT_TRUE(testPicture.Load(path.c_str())) << path;
    }
    void Script(int templateId, steering::DialogScript s) {
        steering::QueueDialogScript(templateId, std::move(s));
    }
    std::string dir, photo, palette;
};

} // namespace retouchtest
