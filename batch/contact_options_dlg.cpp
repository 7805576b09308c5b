// Dialog 57, Contact Sheet Options: the sheet size and colour and the label style.
// Nothing is stored before OK, not even the colours picked.
#include "base/message_boxes.h"
#include "batch/batch_dialogs.h"
#include "platform/program_hosts.h"
#include "settings/settings.h"
#include "settings/text_style.h"
#include "ui/gui/dialog_utils.h"

#include <cctype>
#include <string>
#include <vector>

namespace {
// Edits the sheet size, the sheet colour and the label style in a modal dialog.
// RunContactSheetOptions keeps a ContactOptionsRun on its stack and hands it through
// DialogBoxParam; Init attaches it to the window, and later handlers fetch it with RunOf. Picked
// colours gather in that struct while the other choices stay in the controls, and Ok moves both
// into settings and contactStyle before it closes the dialog.
enum {
    kPickFore = 102,
    kTransparent = 103,
    kPickBack = 104,
    kForeSwatch = 105,
    kBackSwatch = 106,
    kFaceList = 115,
    kPointsList = 116,
    kBold = 117,
    kItalic = 118,
    kUnderline = 119,
    kStrikeout = 120,
    kLeft = 121,
    kCenter = 122,
    kRight = 123,
    kSize640 = 127,
    kSize1280 = 130,
    kSheetSwatch = 131,
    kPickSheet = 132,
    kHelpTopic = 39,
    kPointsMin = 4,
    kPointsMax = 127,
};

// The colours being edited (0x00BBGGRR), kept apart until OK.
struct ContactOptionsRun {
    uint32_t sheet = 0, fore = 0, back = 0;
};

// Null until Init has stored the pointer; CSODLGPROC tests for that before it handles anything
// else.
ContactOptionsRun* RunOf(HWND dlg) {
    return reinterpret_cast<ContactOptionsRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

LRESULT Send(HWND dlg, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(dlg, id, message, wParam, lParam);
}

std::string ComboText(HWND dlg, int id, int index) {
    LRESULT len = Send(dlg, id, CB_GETLBTEXTLEN, WPARAM(index));
    // CB_ERR is negative and is the answer for an index the list does not have.
    if (len < 0) return std::string();
    // CB_GETLBTEXT writes a terminating zero that the reported length leaves out, so the buffer is
    // one byte longer and is cut back afterwards.
    std::string text(size_t(len) + 1, '\0');
    Send(dlg, id, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(len));
    return text;
}

// An empty prefix matches any text. The casts keep bytes above 127 from reaching tolower as
// negative values, which it does not accept.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

int AddFamily(const ENUMLOGFONT* font, const NEWTEXTMETRIC*, int, LPARAM data) {
    HWND list = reinterpret_cast<HWND>(data);
    LRESULT r = SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->elfLogFont.lfFaceName));
    return r == CB_ERR || r == CB_ERRSPACE ? 0 : 1; // a full list ends the enumeration
}

void FillFaces(HWND dlg) {
    HWND list = GetDlgItem(dlg, kFaceList);
    // "System" stands for the platform's default family.
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("System"));
    HDC screen = GetDC(nullptr);
    EnumFontFamilies(screen, nullptr, AddFamily, reinterpret_cast<LPARAM>(list));
    ReleaseDC(nullptr, screen);
    const int count = int(Send(dlg, kFaceList, CB_GETCOUNT));
    int chosen = 0;
    // Comparing by prefix still finds the entry of a name that Ok cut to kStyleFaceBytes. Without
    // a match entry 0 is chosen.
    for (int i = 0; i < count; ++i)
        if (StartsWithNoCase(ComboText(dlg, kFaceList, i), contactStyle.faceName)) {
            chosen = i;
            break;
        }
    Send(dlg, kFaceList, CB_SETCURSEL, WPARAM(chosen));
    if (count > 0) contactStyle.faceName = ComboText(dlg, kFaceList, chosen);
}

void FillPoints(HWND dlg) {
    for (int p = kPointsMin; p <= kPointsMax; ++p)
        Send(dlg, kPointsList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(p).c_str()));
    int points = contactStyle.points;
    // A size outside 4 to 127 is shown as 10, which is entry 6: the list position is the size
    // minus kPointsMin. Ok reverses that sum, so the entries have to stay in ascending order
    // without holes.
    if (points < kPointsMin || points > kPointsMax) points = 10;
    Send(dlg, kPointsList, CB_SETCURSEL, WPARAM(points - kPointsMin));
}

void Check(HWND dlg, int id, bool on) {
    CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}
bool Checked(HWND dlg, int id) {
    return IsDlgButtonChecked(dlg, id) != 0;
}

uint32_t SheetColour() {
    // Clamping keeps a channel from spilling into its neighbour: 256 in red would otherwise set
    // the lowest bit of green.
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return c(settings.ContaBackR) | c(settings.ContaBackG) << 8 | c(settings.ContaBackB) << 16;
}

BOOL Init(HWND dlg, ContactOptionsRun* run) {
    // Stored before the controls are filled, so a message that arrives in the meantime already
    // finds its data through RunOf.
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    run->sheet = SheetColour();
    run->fore = contactStyle.foreground;
    run->back = contactStyle.background;
    // An unknown size falls back to 1, the 800 x 600 that ContactSheetSize also falls back to. The
    // radio button ids are consecutive, so the size is an offset from kSize640.
    int dim = settings.ContaDim >= 0 && settings.ContaDim <= 3 ? settings.ContaDim : 1;
    CheckRadioButton(dlg, kSize640, kSize1280, kSize640 + dim);
    Check(dlg, kTransparent, !contactStyle.opaque);
    Check(dlg, kBold, contactStyle.bold);
    Check(dlg, kItalic, contactStyle.italic);
    Check(dlg, kUnderline, contactStyle.underline);
    Check(dlg, kStrikeout, contactStyle.strikeout);
    const int align = contactStyle.alignment == 1 ? kLeft : contactStyle.alignment == 2 ? kRight : kCenter;
    CheckRadioButton(dlg, kLeft, kRight, align);
    FillFaces(dlg);
    FillPoints(dlg);
    return TRUE;
}

void DrawSwatch(HWND dlg, const DRAWITEMSTRUCT& item) {
    ContactOptionsRun* run = RunOf(dlg);
    // Any id other than the two label swatches gets the sheet colour.
    uint32_t colour = item.CtlID == kForeSwatch ? run->fore
                      : item.CtlID == kBackSwatch ? run->back
                                                  : run->sheet;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(item.hDC, &item.rcItem, brush);
    DeleteObject(brush);
}

void Pick(HWND dlg, uint32_t& colour) {
    // The picker works on a copy, so the colour stays as it was when the picker returns false.
    uint32_t picked = colour;
    if (!ColorPick().PickRgbColor(dlg, picked)) return;
    colour = picked;
    // The reference does not tell which swatch it belongs to, so all three are repainted.
    for (int id : {kForeSwatch, kBackSwatch, kSheetSwatch})
        InvalidateRect(GetDlgItem(dlg, id), nullptr, FALSE);
}

void Ok(HWND dlg) {
    ContactOptionsRun* run = RunOf(dlg);
    // If no size button is checked, the stored size stays.
    for (int id = kSize640; id <= kSize1280; ++id)
        if (Checked(dlg, id)) settings.ContaDim = id - kSize640;
    settings.ContaBackR = int(run->sheet & 0xFF);
    settings.ContaBackG = int(run->sheet >> 8 & 0xFF);
    settings.ContaBackB = int(run->sheet >> 16 & 0xFF);
    contactStyle.foreground = run->fore;
    contactStyle.background = run->back;
    int face = int(Send(dlg, kFaceList, CB_GETCURSEL));
    // Without a selection CB_GETCURSEL gives a negative number and the stored name is kept; the
    // point size below follows the same rule.
    if (face >= 0) contactStyle.faceName = ComboText(dlg, kFaceList, face).substr(0, kStyleFaceBytes);
    int points = int(Send(dlg, kPointsList, CB_GETCURSEL));
    if (points >= 0) contactStyle.points = points + kPointsMin;
    contactStyle.bold = Checked(dlg, kBold);
    contactStyle.italic = Checked(dlg, kItalic);
    contactStyle.underline = Checked(dlg, kUnderline);
    contactStyle.strikeout = Checked(dlg, kStrikeout);
    // The check box says transparent while the style stores opaque, so the value is reversed here
    // and in Init.
    contactStyle.opaque = Checked(dlg, kTransparent) ? 0 : 1;
    // Centre is what remains when neither left nor right is checked.
    contactStyle.alignment = Checked(dlg, kLeft) ? 1 : Checked(dlg, kRight) ? 2 : 0;
    EndDialog(dlg, IDOK);
}

void OpenHelp(HWND dlg) {
    Help().OpenHelpTopic(kHelpTopic);
}
} // namespace

INT_PTR CSODLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // This message brings the pointer that RunOf returns later, so it is taken before the null
    // test. Messages sent ahead of it find no pointer and go to the default handling.
    if (message == WM_INITDIALOG) return Init(dlg, reinterpret_cast<ContactOptionsRun*>(lParam));
    ContactOptionsRun* run = RunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    // The shared handler goes first, and a message it answers does not reach the switch below.
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer)) return answer;
    switch (message) {
    case WM_DRAWITEM:
        if (!lParam) return FALSE;
        DrawSwatch(dlg, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case kPickFore:
            Pick(dlg, run->fore);
            return TRUE;
        case kPickBack:
            Pick(dlg, run->back);
            return TRUE;
        case kPickSheet:
            Pick(dlg, run->sheet);
            return TRUE;
        case IDOK:
            Ok(dlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            OpenHelp(dlg);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// The struct can live on the stack because DialogBoxParam returns only after the dialog has
// closed. Cancel and a dialog that could not be created both give false.
bool RunContactSheetOptions(HWND owner) {
    ContactOptionsRun run;
    return DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kContactOptionsDialog),
                          owner ? owner : messageBoxMainWindow, CSODLGPROC,
                          reinterpret_cast<LPARAM>(&run)) == IDOK;
}
