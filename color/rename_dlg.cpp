// Dialog 53: renaming a filter (FILTERNAMEDLGPROC) or a macro retouch set
// (KEYNAMEDLGPROC). Both show the current name and take a new one of limited length.
#include "color/retouch_dlg.h"
#include "color/retouch_dlg_common.h"
#include "platform/text.h"
#include "ui/gui/dialog_utils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kOldName = 101, kNewName = 102;

// Lives on the stack of RunRenameDialog and reaches the dialog procedure as the lParam of
// WM_INITDIALOG. The name goes in as the old one and is replaced only on OK.
struct RenameRun {
    const char* caption;
    std::string name;
    int limit;
    int help;
};
} // namespace

namespace retouchdlg {

// Accepts one decimal number with blanks or tabs around it: " -12 " gives -12, while "12x" and an
// empty text give false. On false, value keeps what it had.
bool ParseSignedInt(const char* text, int& value) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (!*text) return false;
    // strtol sets errno on overflow but never clears it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Where long has 32 bits, as on Windows, the two comparisons cannot trigger and only ERANGE
    // reports an overflow.
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end) return false;
    value = int(v);
    return true;
}

INT_PTR RenameDialogProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        auto* run = reinterpret_cast<RenameRun*>(lParam);
        SetWindowText(dlg, run->caption);
        SetDlgItemText(dlg, kOldName, run->name.c_str());
        SendDlgItemMessage(dlg, kNewName, EM_LIMITTEXT, WPARAM(run->limit), 0);
        return TRUE;
    }
    // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG has stored the pointer;
    // the null test below leaves them to the default handling.
    auto* run = reinterpret_cast<RenameRun*>(GetWindowLongPtr(dlg, DWL_USER));
    if (!run) return FALSE;
    switch (message) {
    case WM_CTLCOLOR:
        return reinterpret_cast<INT_PTR>(
            DialogControlColors(HDC(wParam), GET_WM_CTLCOLOR_TYPE(wParam, lParam)));
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK: {
            // Room for four bytes per permitted character plus the terminator, 82 bytes for a
            // limit of 20, so that CutToBytes applies the byte limit and not a full buffer.
            std::vector<char> buf(size_t(run->limit) * 4 + 2);
            GetDlgItemText(dlg, kNewName, buf.data(), int(buf.size()));
            std::string name = text::CutToBytes(buf.data(), size_t(run->limit));
            if (name.empty()) return TRUE; // ignored: the dialog stays
            run->name = name;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            OpenHelp(dlg, run->help);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

bool RunRenameDialog(HWND owner, DLGPROC proc, const char* caption, std::string& name, int limit,
                     int helpContext) {
    RenameRun run{caption, name, limit, helpContext};
    // The call is modal, so run outlives the dialog. A dialog that cannot be created returns 0 or
    // -1, which counts as a cancel and leaves the caller's name alone.
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(53), owner, proc,
                                    reinterpret_cast<LPARAM>(&run));
    if (answer != IDOK) return false;
    name = run.name;
    return true;
}

} // namespace retouchdlg

INT_PTR FILTERNAMEDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    return retouchdlg::RenameDialogProc(dlg, message, wParam, lParam);
}

INT_PTR KEYNAMEDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    return retouchdlg::RenameDialogProc(dlg, message, wParam, lParam);
}
