// Dialogs 33 (Resize) and 36 (New Image, Redimension) through the real window: their
// captions and starting values, presets with and without the aspect kept, typed sides,
// the ratio bars and texts, OK with a bad value (reset, the dialog stays), Cancel, help.
#include "dialog_fixture.h"
#include "document/size_dlg.h"

#include <vector>

using namespace dlgtest;

namespace {

// Runs each size dialog as a scripted session: a test first queues a lambda for the dialog's
// template, then calls RunResizeDialog or RunNewDialog, which hands the open window to that
// lambda. The lambda works the controls through the helpers below and must end with OK or Cancel,
// so the call can return. Checks inside it see the live fields, bars and ticks; checks after the
// call see the returned flag and the SizePair. A script has to be queued before the call it
// serves, one for each opening.
class SizeDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        RegisterResizeDialogResource();
        RegisterNewDialogResource();
    }
    // A reference to the fake help's list, so topics opened later in a test show up here.
    const std::vector<int>& helpTopics = fakes::help().topics;
};

// Setting the text does not move the focus, so the EN_KILLFOCUS that makes the dialog apply a
// typed value is sent by hand.
void SetField(HWND d, int id, const char* text) {
    SetDlgItemText(d, id, text);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(unsigned(id), EN_KILLFOCUS), LPARAM(GetDlgItem(d, id)));
    Pump(d);
}

// The bar's handle goes in LPARAM, which is how one WM_HSCROLL handler tells the two bars apart.
// `pos` matters only for the thumb codes.
void Scroll(HWND d, int bar, int code, int pos = 0) {
    SendMessage(d, WM_HSCROLL, MAKE_SCROLL_WPARAM(code, pos), LPARAM(GetDlgItem(d, bar)));
    Pump(d);
}

// std::stoi throws on text that does not start with a number, so both fields must hold numbers
// when this is called.
SizePair Fields(HWND d, int widthId, int heightId) {
    return {std::stoi(ItemText(d, widthId)), std::stoi(ItemText(d, heightId))};
}

TEST_F(SizeDialogTest, TheWidthFieldTakesTheFocusWithItsTextSelected) {
    const struct {
        int dialog, widthId;
    } cases[] = {{kResizeDialog, kRzWidthEdit}, {kNewDialog, kNwWidthEdit}};
    for (const auto& k : cases) {
        // 99 is neither expected value, so a script that never ran cannot pass for a correct
        // selection.
        DWORD start = 99, end = 99;
        HWND focus = nullptr, width = nullptr;
        steering::QueueDialogScript(k.dialog, [&](HWND d) {
            width = GetDlgItem(d, k.widthId);
            focus = GetFocus();
            // With null pointers EM_GETSEL gives the range in its result: start in the low word,
            // end in the high word.
            const LRESULT sel = SendMessage(width, EM_GETSEL, 0, 0);
            start = LOWORD(sel);
            end = HIWORD(sel);
            Click(d, IDCANCEL);
        });
        SizePair result{};
        if (k.dialog == kResizeDialog)
            RunResizeDialog(nullptr, false, {1000, 500}, result);
        else
            RunNewDialog(nullptr, NewDialogUse::NewImage, {1000, 500}, result);
        EXPECT_EQ(focus, width) << k.dialog;
        EXPECT_EQ(start, 0u) << k.dialog;
        EXPECT_EQ(end, 4u) << k.dialog; // "1000", typing replaces it
    }
}

TEST_F(SizeDialogTest, ResizeStartsFromTheCurrentSize) {
    steering::QueueDialogScript(kResizeDialog, [&](HWND d) {
        EXPECT_EQ(GetParent(d), mainWindow);
        EXPECT_EQ(TextOf(d), "Resize Image");
        EXPECT_EQ(ItemText(d, kRzCurrentWidth), "1000");
        EXPECT_EQ(ItemText(d, kRzCurrentHeight), "500");
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{1000, 500}));
        EXPECT_TRUE(Checked(d, kRzKeepAspect));
        // Position 100 stands for the ratio 1.00, the unchanged size.
        EXPECT_EQ(GetScrollPos(GetDlgItem(d, kRzColsBar), SB_CTL), 100);
        EXPECT_EQ(ItemText(d, kRzColsText), "   1.00");
        Click(d, 998);
        Click(d, IDCANCEL);
    });
    // An impossible size as a marker: it must still be there after Cancel, which shows that the
    // result is written only on OK.
    SizePair result{-1, -1};
    EXPECT_FALSE(RunResizeDialog(nullptr, false, {1000, 500}, result));
    EXPECT_EQ(result, (SizePair{-1, -1}));
    EXPECT_EQ(helpTopics, std::vector<int>{25});
    steering::QueueDialogScript(kResizeDialog, [&](HWND d) {
        EXPECT_EQ(TextOf(d), "Resize Area");
        Click(d, IDOK);
    });
    // The second argument selects the area caption. OK without an edit returns the starting size.
    EXPECT_TRUE(RunResizeDialog(nullptr, true, {30, 20}, result));
    EXPECT_EQ(result, (SizePair{30, 20}));
}

TEST_F(SizeDialogTest, ResizePresetsFieldsAndBars) {
    steering::QueueDialogScript(kResizeDialog, [&](HWND d) {
        // A preset is fitted to the picture's shape.
        Click(d, kRz640);
        EXPECT_TRUE(Checked(d, kRz640));
        // The picture is 1000 x 1000, so the largest square inside 640 x 480 is 480 x 480. The
        // ratio is 480 / 1000 = 0.48, hence bar position 48.
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{480, 480}));
        EXPECT_EQ(ItemText(d, kRzColsText), "   0.48");
        EXPECT_EQ(GetScrollPos(GetDlgItem(d, kRzColsBar), SB_CTL), 48);
        // The desktop of the display profile (1024 x 768).
        Click(d, kRzDesktop);
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{768, 768}));
        // Typing a width derives the height and clears the preset.
        SetField(d, kRzWidthEdit, "250");
        EXPECT_FALSE(Checked(d, kRzDesktop));
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{250, 250}));
        // Without the aspect box the sides are free.
        Click(d, kRzKeepAspect);
        EXPECT_FALSE(Checked(d, kRzKeepAspect));
        // Only the height changes now; the width keeps the 250 typed before.
        SetField(d, kRzHeightEdit, "2000");
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{250, 2000}));
        EXPECT_EQ(ItemText(d, kRzRowsText), "   2.00");
        EXPECT_EQ(GetScrollPos(GetDlgItem(d, kRzRowsBar), SB_CTL), 110);
        Click(d, kRz800);
        // With the aspect box off a preset is taken as it is, not fitted to the square picture.
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{800, 600}));
        // The bars: position 50 is half, 110 twice, with the aspect kept again.
        Click(d, kRzKeepAspect);
        Scroll(d, kRzColsBar, SB_THUMBTRACK, 50);
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{500, 500}));
        // Moving one bar carries the other along while the aspect is kept, and clears the preset
        // tick.
        EXPECT_EQ(GetScrollPos(GetDlgItem(d, kRzRowsBar), SB_CTL), 50);
        EXPECT_FALSE(Checked(d, kRz800));
        Scroll(d, kRzRowsBar, SB_THUMBTRACK, 110);
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{2000, 2000}));
        EXPECT_EQ(ItemText(d, kRzColsText), "   2.00");
        // Above 100 a step is worth a tenth: 110 is 2.00, so one line down gives 2.10, or 2100
        // pixels from 1000.
        Scroll(d, kRzRowsBar, SB_LINEDOWN);
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{2100, 2100}));
        // At the low end of the bar the sides stop at 1 pixel, never 0.
        Scroll(d, kRzColsBar, SB_TOP);
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{1, 1}));
        // Back to ratio 1.00, so OK must return the original 1000 x 1000.
        Scroll(d, kRzColsBar, SB_THUMBTRACK, 100);
        Click(d, IDOK);
    });
    SizePair result;
    EXPECT_TRUE(RunResizeDialog(nullptr, false, {1000, 1000}, result));
    EXPECT_EQ(result, (SizePair{1000, 1000}));
}

TEST_F(SizeDialogTest, ResizeOkWithABadValueResetsAndStays) {
    steering::QueueDialogScript(kResizeDialog, [&](HWND d) {
        Click(d, kRz1024);
        // The text is set without EN_KILLFOCUS, so OK itself has to find the bad value.
        SetDlgItemText(d, kRzHeightEdit, "0");
        Click(d, IDOK);
        EXPECT_TRUE(IsWindow(d));
        // Both fields return to the starting size, not to the preset's, and the preset tick goes
        // too.
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{300, 200}));
        EXPECT_FALSE(Checked(d, kRz1024));
        SetDlgItemText(d, kRzWidthEdit, "abc");
        Click(d, IDOK);
        EXPECT_EQ(Fields(d, kRzWidthEdit, kRzHeightEdit), (SizePair{300, 200}));
        // A value typed and confirmed with OK at once is applied like a left field.
        SetDlgItemText(d, kRzWidthEdit, "150");
        Click(d, IDOK);
    });
    SizePair result;
    EXPECT_TRUE(RunResizeDialog(nullptr, false, {300, 200}, result));
    // The height follows the typed width: 200 * 150 / 300 = 100.
    EXPECT_EQ(result, (SizePair{150, 100}));
}

TEST_F(SizeDialogTest, NewImageAndRedimension) {
    steering::QueueDialogScript(kNewDialog, [&](HWND d) {
        EXPECT_EQ(TextOf(d), "New Image");
        EXPECT_EQ(Fields(d, kNwWidthEdit, kNwHeightEdit), (SizePair{640, 480}));
        Click(d, kNw1280);
        EXPECT_TRUE(Checked(d, kNw1280));
        EXPECT_EQ(Fields(d, kNwWidthEdit, kNwHeightEdit), (SizePair{1280, 1024}));
        Click(d, kNwMaxClient);
        EXPECT_FALSE(Checked(d, kNw1280));
        // The expected size is the full-screen client area less the height of one menu bar.
        SizePair client{GetSystemMetrics(SM_CXFULLSCREEN),
                        GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU)};
        EXPECT_EQ(Fields(d, kNwWidthEdit, kNwHeightEdit), client);
        // Typing clears the presets.
        SetFocus(GetDlgItem(d, kNwWidthEdit));
        // Selects the whole text, so the typed digits replace it instead of joining it.
        SendDlgItemMessage(d, kNwWidthEdit, EM_SETSEL, 0, -1);
        steering::TypeText(GetDlgItem(d, kNwWidthEdit), "77");
        Pump(d);
        EXPECT_FALSE(Checked(d, kNwMaxClient));
        // A bad field goes back to the starting size, the other stays.
        SetDlgItemText(d, kNwHeightEdit, "-3");
        Click(d, IDOK);
        EXPECT_TRUE(IsWindow(d));
        // Unlike the Resize dialog, only the bad height is reset to 480; the typed 77 survives.
        EXPECT_EQ(Fields(d, kNwWidthEdit, kNwHeightEdit), (SizePair{77, 480}));
        Click(d, 998);
        Click(d, IDOK);
    });
    SizePair result;
    EXPECT_TRUE(RunNewDialog(nullptr, NewDialogUse::NewImage, {640, 480}, result));
    EXPECT_EQ(result, (SizePair{77, 480}));

    for (auto [use, caption] : {std::pair{NewDialogUse::RedimensionImage, "Redimension Image"},
                                std::pair{NewDialogUse::RedimensionArea, "Redimension Area"}}) {
        // Before C++20 a lambda could not capture a structured binding by name, so `caption` is
        // copied into a variable of its own.
        steering::QueueDialogScript(kNewDialog, [&, caption = caption](HWND d) {
            EXPECT_EQ(TextOf(d), caption);
            EXPECT_EQ(Fields(d, kNwWidthEdit, kNwHeightEdit), (SizePair{33, 22}));
            Click(d, 998);
            Click(d, IDCANCEL);
        });
        EXPECT_FALSE(RunNewDialog(nullptr, use, {33, 22}, result));
    }
    // New Image opens topic 7 once; the two Redimension uses share topic 28.
    EXPECT_EQ(helpTopics, (std::vector<int>{7, 28, 28}));
}

} // namespace
