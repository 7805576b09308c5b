// Every label of the program's dialog templates is shown whole: each control's text,
// with its check or radio mark, fits the rectangle the template gives it.
#include "gui_fixture.h"
#include "resources/tamso_resources.h"

#include <string>

using namespace guitest;

namespace {
INT_PTR Plain(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& t : v) s += "\"" + t + "\" ";
    return s;
}

class DialogTextFitTest : public GuiTest {};
} // namespace

TEST_F(DialogTextFitTest, EveryLabelOfTheProgramsDialogsFitsItsControl) {
    RegisterTamsoDialogs();
    RegisterColorDepthDialogResource();
    RegisterJpegOptionsDialogResource();
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (int id = 1; id < 1000; ++id) {
        const DialogTemplate* t = FindDialogResource(id);
        if (!t) continue;
        // Controls of the program's own window classes are not registered here: those
        // dialogs are checked with their classes left out.
        DialogTemplate plain = *t;
        std::erase_if(plain.controls, [](const DialogControlTemplate& c) {
            return c.className.rfind("Tamso", 0) == 0;
        });
        RegisterDialogResource(9000 + id, plain);
        SCOPED_TRACE(id);
        HWND d = CreateDialogParam(GetAppInstance(), MAKEINTRESOURCE(9000 + id), owner, Plain, 0);
        ASSERT_NE(d, nullptr);
        std::vector<std::string> cut = steering::ControlsCut(d);
        EXPECT_TRUE(cut.empty()) << "cut: " << Joined(cut);
        DestroyWindow(d);
    }
}

TEST_F(DialogTextFitTest, ACutLabelIsFound) {
    DialogTemplate t;
    t.caption = "Narrow";
    t.cx = 120;
    t.cy = 60;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.controls.push_back({"BUTTON", "&Enable Floyd-Steinberg Dithering", 101, 4, 4, 40, 10,
                          BS_AUTOCHECKBOX | WS_TABSTOP});
    t.controls.push_back({"BUTTON", "&Black && White.", 102, 4, 16, 100, 10, BS_AUTORADIOBUTTON});
    t.controls.push_back({"STATIC", "Palette creation and quantizing options:", 103, 4, 28, 30, 8, SS_LEFTNOWORDWRAP});
    RegisterDialogResource(9300, t);
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND d = CreateDialogParam(GetAppInstance(), MAKEINTRESOURCE(9300), owner, Plain, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(steering::ControlsCut(d),
              (std::vector<std::string>{"&Enable Floyd-Steinberg Dithering",
                                        "Palette creation and quantizing options:"}));
    DestroyWindow(d);
}
