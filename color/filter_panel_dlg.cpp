// The filter panel (dialog 52, FILTERDLGPROC) and the command "Image &filters..." (186):
// the twenty 5 x 5 filters edited in memory, previewed on the picture from its untouched
// source, renamed, reset to the built-in set and saved.
#include "base/message_boxes.h"
#include "color/image_filter.h"
#include "platform/program_hosts.h"
#include "color/retouch_dlg.h"
#include "color/retouch_dlg_common.h"
#include "platform/busy_host.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "ui/gui/dialog_utils.h"

namespace {
constexpr int kRedCheck = 103, kGreenCheck = 104, kBlueCheck = 105;
constexpr int kDefaultsButton = 106, kRenameButton = 107, kBiasEdit = 108, kDivisorEdit = 109;
// The matrix boxes have consecutive ids from kMatrixFirst, so element i of the matrix is box 200 +
// i. With rows of five, the centre (row 2, column 2) is i = 12, box 212.
constexpr int kFilterList = 110, kSaveButton = 111, kMatrixFirst = 200, kExecButton = 24;
constexpr int kFilterHelp = 49;
// It must differ from IDOK, because RunImageFilters puts the picture back for every answer but
// that one.
constexpr int kPreviewFailed = 3; // the dialog's answer when a preview ran out of memory

// The picture's untouched source for the previews and the way back.
struct FilterSource {
    DIBImage* picture = nullptr; // the picture the panel filters
    // Set by BeginFilterSource and read by every later step: true means that session holds the
    // source, false that the members from before onwards do.
    bool trueColor = false;
    RetouchSession session;   // true colour: the duplicate, the picture locked
    HGLOBAL before = nullptr; // palette: the picture as it was (undo, Cancel)
    // expanded stays unfiltered and is read again by each preview; filtered is the work image the
    // convolution writes to.
    DIBImage expanded, filtered;
    // The table and its size as they were before the first preview, because a preview replaces the
    // picture's block.
    RGBQUAD colors[256]{};
    int count = 0;
};

// What the dialog reaches through DWL_USER. It lives on the stack of RunImageFilters, which
// outlasts the modal dialog.
struct FilterRun {
    FilterSource* source;
};

// Null until WM_INITDIALOG has stored the pointer, so callers have to test it.
FilterRun* RunOf(HWND dlg) {
    return reinterpret_cast<FilterRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

// A reference into the settings themselves: an edit through it counts in memory at once and Cancel
// does not take it back. The index is in range because CurrentFilter corrects it. After a change
// of CurrentFilter the next call gives another filter.
ImageFilter& Selected() {
    return settings.filters[size_t(CurrentFilter())];
}

// TRUE has the bits read as signed again, so -5 passes through UINT and still appears as "-5".
void SetSigned(HWND dlg, int id, int v) {
    SetDlgItemInt(dlg, id, UINT(v), TRUE);
}

void ShowFilter(HWND dlg) {
    const ImageFilter& f = Selected();
    CheckDlgButton(dlg, kRedCheck, f.red ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kGreenCheck, f.green ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kBlueCheck, f.blue ? BST_CHECKED : BST_UNCHECKED);
    SetSigned(dlg, kBiasEdit, f.bias);
    SetDlgItemInt(dlg, kDivisorEdit, UINT(f.divisor), FALSE);
    for (int i = 0; i < kFilterMatrixSize; ++i)
        SetSigned(dlg, kMatrixFirst + i, f.matrix[size_t(i)]);
}

// Needed again after a rename or a reset, since the list box does not follow settings.filters by
// itself.
void FillList(HWND dlg) {
    retouchdlg::FillNameList(dlg, kFilterList, settings.filters, CurrentFilter());
}

// One edit box read back: a value in range is stored, anything else is replaced by the
// stored value.
void ValidateField(HWND dlg, int id) {
    ImageFilter& f = Selected();
    int* field = nullptr;
    // The range for the bias and the matrix elements, the same one ApplyFilter clamps to. The
    // divisor gets 1 ... 999 below, which keeps zero out of the division.
    int low = -255, high = 255;
    if (id == kDivisorEdit) {
        field = &f.divisor;
        low = 1;
        high = 999;
    } else if (id == kBiasEdit) {
        field = &f.bias;
    } else if (id >= kMatrixFirst && id < kMatrixFirst + kFilterMatrixSize) {
        field = &f.matrix[size_t(id - kMatrixFirst)];
    } else {
        // FilterCommand passes on the id of whichever control lost the focus, so ids without a
        // number field end here.
        return;
    }
    char text[64];
    GetDlgItemText(dlg, id, text, sizeof text);
    int v = 0;
    // Typing 300 into a matrix box that held 8 parses but exceeds 255, so the store is skipped and
    // the box shows 8 again. Text that is no number goes the same way.
    if (retouchdlg::ParseSignedInt(text, v) && v >= low && v <= high) {
        *field = v;
        return;
    }
    if (id == kDivisorEdit)
        SetDlgItemInt(dlg, id, UINT(*field), FALSE);
    else
        SetSigned(dlg, id, *field);
}

// Losing the focus already validates a box, but Enter can press the default button while an edit
// box still has the focus. Reading all boxes catches that last entry. Call this before
// CurrentFilter changes, because the values go to the filter selected at that moment.
void StoreFields(HWND dlg) {
    for (int i = 0; i < kFilterMatrixSize; ++i)
        ValidateField(dlg, kMatrixFirst + i);
    ValidateField(dlg, kDivisorEdit);
    ValidateField(dlg, kBiasEdit);
}

// The selected filter from the untouched source into the picture; false when memory ran
// out.
bool PreviewFilter(FilterSource& src) {
    const ImageFilter filter = Selected();
    bool ok = true;
    {
        WaitScope wait;
        if (src.trueColor) {
            const RetouchTarget& t = src.session.target;
            // The source is the session's duplicate, not the picture, so repeated previews replace
            // each other and do not add up.
            ApplyFilter(filter, t.source, t.destination, t.width, t.height);
        } else {
            ok = FilterPaletteImage(*src.picture, src.expanded, src.filtered, filter, src.colors,
                                    src.count, displayClass);
            // Success gave the picture a new block with its own colour table, so the palette has
            // to follow. After a failure the picture is unchanged and its palette still fits.
            if (ok) src.picture->RebuildPalette();
        }
    }
    retouchdlg::RepaintMainWindow();
    return ok;
}

// The boxes are stored first so that the preview uses the numbers on the screen. A failed preview
// closes the panel with an answer other than IDOK, which makes EndFilterSource restore the source.
void Exec(HWND dlg, FilterRun& run) {
    StoreFields(dlg);
    if (PreviewFilter(*run.source)) return;
    ShowOutOfMemoryOn(dlg);
    EndDialog(dlg, kPreviewFailed);
}

void Rename(HWND dlg) {
    // The rename dialog works on a copy, so a cancelled one leaves the stored name alone.
    std::string name = Selected().name;
    if (!retouchdlg::RunRenameDialog(dlg, FILTERNAMEDLGPROC, "Rename Filter", name,
                                     kFilterNameBytes, kFilterHelp))
        return;
    Selected().name = name;
    FillList(dlg);
}

// Filter edits go straight into the settings; OK and Cancel decide about the picture alone. TRUE
// means the command was handled.
BOOL FilterCommand(HWND dlg, FilterRun& run, int id, int code) {
    switch (id) {
    case IDOK:
        // OK stores the fields but does not filter again: the picture keeps what the last Exec put
        // there.
        StoreFields(dlg);
        EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case 998:
        retouchdlg::OpenHelp(dlg, kFilterHelp);
        return TRUE;
    case kRedCheck:
        // The tick is stored at once, which is why StoreFields leaves the check boxes out.
        Selected().red = IsDlgButtonChecked(dlg, kRedCheck) ? 1 : 0;
        return TRUE;
    case kGreenCheck:
        Selected().green = IsDlgButtonChecked(dlg, kGreenCheck) ? 1 : 0;
        return TRUE;
    case kBlueCheck:
        Selected().blue = IsDlgButtonChecked(dlg, kBlueCheck) ? 1 : 0;
        return TRUE;
    case kFilterList: {
        if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
        // This must come before the selection moves. Going from filter 3 to 7, the boxes still
        // show filter 3, and storing them later would write its numbers into filter 7.
        StoreFields(dlg);
        LRESULT sel = SendDlgItemMessage(dlg, kFilterList, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives a negative value when nothing is selected. Choosing the current
        // filter again needs no reload.
        if (sel >= 0 && sel < kFilterCount && sel != CurrentFilter()) {
            CurrentFilter() = int(sel);
            ShowFilter(dlg);
        }
        if (code == LBN_DBLCLK) Exec(dlg, run);
        return TRUE;
    }
    case kExecButton:
        Exec(dlg, run);
        return TRUE;
    case kDefaultsButton:
        if (!AskOkCancelOn(dlg, "Replace the initial 9 filter specifications with defaults?"))
            return TRUE;
        // Entries from 9 onwards keep their contents, and the reset stays in memory until the
        // filters are saved.
        for (int i = 0; i < 9; ++i)
            settings.filters[size_t(i)] = DefaultFilter(i);
        FillList(dlg);
        ShowFilter(dlg);
        return TRUE;
    case kRenameButton:
        Rename(dlg);
        return TRUE;
    case kSaveButton:
        // Stored before the question, so the values stay in memory even when saving is declined.
        StoreFields(dlg);
        if (AskOkCancelOn(dlg, "Save current filter specifications?")) SaveFilters();
        return TRUE;
    default:
        if (code == EN_KILLFOCUS) {
            ValidateField(dlg, id);
            return TRUE;
        }
        return FALSE;
    }
}

// Keeps the source of the previews; false (nothing changed) when memory is short.
bool BeginFilterSource(FilterSource& src) {
    src.trueColor = src.picture->IsTrueColor();
    // A true-colour picture needs nothing from the palette members; BeginRetouch sets up the whole
    // source.
    if (src.trueColor) return BeginRetouch(*src.picture, src.session);
    WaitScope wait;
    src.before = src.picture->DuplicateDib();
    src.count = src.picture->NumColors();
    src.picture->GetColorTable(src.colors);
    if (src.before && ExpandForFilter(*src.picture, src.expanded)) return true;
    // The duplicate may have succeeded before the expansion failed, so it is freed here.
    // ExpandForFilter has already cleared its own output.
    if (src.before) GlobalFree(src.before);
    src.before = nullptr;
    return false;
}

// Call it once for each successful BeginFilterSource. With keep the old picture becomes the undo
// image; without it the old picture returns.
void EndFilterSource(FilterSource& src, bool keep) {
    if (src.trueColor) {
        if (keep)
            retouchdlg::Commit(src.session);
        else
            retouchdlg::Cancel(src.session);
        return;
    }
    if (keep) {
        Undo().KeepUndoImage(src.before);
        Document().PictureChanged();
    } else {
        src.picture->Attach(src.before);
        src.picture->RebuildPalette();
    }
    // The handle now belongs to the undo store or to the picture, so it must not be freed here.
    src.before = nullptr;
    src.expanded.Clear();
    src.filtered.Clear();
    retouchdlg::RepaintMainWindow();
}
} // namespace

// The static remembers the selection from one opening of the panel to the next. Callers may assign
// through the reference; a value out of range, such as kFilterCount, is set back to 0 at the next
// call.
int& CurrentFilter() {
    static int current = 0;
    if (current < 0 || current >= kFilterCount) current = 0;
    return current;
}

INT_PTR FILTERDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        PlaceBigDialog(dlg);
        FillList(dlg);
        ShowFilter(dlg);
        return TRUE;
    }
    FilterRun* run = RunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    // The shared handler goes first, and only what it leaves unanswered can reach FilterCommand.
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer,
                            retouchdlg::OpenHelp, kFilterHelp))
        return answer;
    if (message != WM_COMMAND) return FALSE;
    return FilterCommand(dlg, *run, GET_WM_COMMAND_ID(wParam, lParam),
                         GET_WM_COMMAND_CMD(wParam, lParam));
}

void RunImageFilters(DIBImage& picture) {
    // ApplyFilter copies pictures this small unchanged, so the panel would have nothing to show.
    if (!picture.HasImage() || picture.Width() <= 4 || picture.Height() <= 4) return;
    if (!retouchdlg::SettleSelection()) return;
    FilterSource src;
    src.picture = &picture;
    if (!BeginFilterSource(src)) {
        ShowOutOfMemory();
        return;
    }
    // The dialog fills its list from settings.filters, so loading has to come before it opens.
    LoadFilters();
    FilterRun run{&src};
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(52), messageBoxMainWindow,
                                    FILTERDLGPROC, reinterpret_cast<LPARAM>(&run));
    // Cancel, a failed preview and a dialog that could not be created all differ from IDOK and
    // bring the source back.
    EndFilterSource(src, answer == IDOK);
}
