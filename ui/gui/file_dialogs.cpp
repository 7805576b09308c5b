/*
 * Runs the system's Open and Save As dialogs through one routine, RunDialog, and deletes files
 * after a question. RunDialog passes the address of the caller's type list in lCustData; the hook
 * stores it in the dialog's user data and uses it to rewrite the typed name when the type changes.
 * While a dialog is up, openTopic holds its help topic, which FileDialogHelpTopic reports. The
 * path and filter index are written back on success alone.
 */
#include "ui/gui/file_dialogs.h"

#include "base/message_boxes.h"
#include "platform/text.h"
#include "ui/gui/dialog_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
// Paths here are far longer than the old 257-character buffers; a name that still
// does not fit is refused by the dialog, never cut.
constexpr size_t kPathBuffer = 4096;
// Written through TopicScope, so it returns to its earlier value on every way out of RunDialog.
int openTopic = 0;

// Saving the previous topic, rather than resetting to 0, lets a nested dialog hand back the outer
// one's topic.
struct TopicScope {
    int saved;
    explicit TopicScope(int topic) : saved(openTopic) { openTopic = topic; }
    ~TopicScope() { openTopic = saved; }
};

// The name box follows the type chosen.
void KeepExtensionInStep(HWND dialog) {
    auto* types = reinterpret_cast<const std::vector<FileTypeEntry>*>(
        GetWindowLongPtr(dialog, GWL_USERDATA));
    // Null until WM_INITDIALOG has stored the list.
    if (!types) return;
    // The whole text, however long: a name cut here would be written back cut.
    HWND box = GetDlgItem(dialog, edt1);
    std::vector<char> buffer(size_t(std::max(0, GetWindowTextLength(box))) + 1, '\0');
    GetWindowText(box, buffer.data(), int(buffer.size()));
    std::string name = buffer.data();
    // The combo box counts from 0 and filter indexes from 1, so the first entry gives 1; no
    // selection (-1) gives 0.
    int index = int(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0)) + 1;
    std::string changed = NameForType(name, *types, index);
    // Writing an unchanged name would needlessly reset the caret and selection in the box.
    if (changed != name) SetWindowText(box, changed.c_str());
}

bool RunDialog(bool save, HWND owner, std::string& path, const char* title,
               const std::vector<FileTypeEntry>& types, int& filterIndex,
               const std::string& fileTitle, const std::string& initialDir,
               const char* defaultExtension) {
    std::string filter = FilterString(types);
    std::vector<char> file(kPathBuffer, '\0');
    std::vector<char> titleBuffer(kPathBuffer, '\0');
    // Copying at most one byte less than the zero-filled buffer keeps the terminator in place.
    std::strncpy(titleBuffer.data(), fileTitle.c_str(), kPathBuffer - 1);
    std::string initial = save ? path : std::string(); // the open dialog starts empty
    if (save && !initialDir.empty()) {
        // With an initial directory, "/home/a/pic.jpg" becomes "pic.jpg", so the path's own folder
        // does not compete with that directory.
        size_t slash = initial.rfind('/');
        if (slash != std::string::npos) initial = initial.substr(slash + 1);
    }
    // A name of 4095 bytes still leaves room for the terminator; a longer one is dropped whole
    // rather than cut. The copy below adds no terminator and relies on the zero fill.
    if (initial.size() >= kPathBuffer) initial.clear();
    std::memcpy(file.data(), initial.c_str(), initial.size());

    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = DWORD(filterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrFileTitle = titleBuffer.data();
    ofn.nMaxFileTitle = DWORD(titleBuffer.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_HIDEREADONLY |
                (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN
                      : OFN_FILEMUSTEXIST);
    // Without a default, a name typed without extension stays without one.
    ofn.lpstrDefExt = defaultExtension;
    // The list is borrowed, not copied. That holds because the call below does not return until
    // the dialog has closed.
    ofn.lCustData = LPARAM(&types);
    ofn.lpfnHook = FILEDLGHOOKPROC;

    TopicScope topic(save ? 10 : 9);
    BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    // On Cancel the extended error is 0, so the open dialog's report shows nothing.
    if (!ok) {
        if (!save) ReportCommonDialogError();
        return false;
    }
    path = file.data();
    filterIndex = int(ofn.nFilterIndex);
    return true;
}
} // namespace

uintptr_t FILEDLGHOOKPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* ofn = reinterpret_cast<const OPENFILENAME*>(lParam);
        // WM_INITDIALOG is the message that carries the OPENFILENAME, so the list is saved here
        // for later WM_COMMAND messages.
        SetWindowLongPtr(dialog, GWL_USERDATA, ofn ? intptr_t(ofn->lCustData) : 0);
        // Brings the initial name into line with the preselected type before the user changes
        // anything.
        KeepExtensionInStep(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (GET_WM_COMMAND_ID(wParam, lParam) == cmb1 &&
            GET_WM_COMMAND_CMD(wParam, lParam) == CBN_SELCHANGE)
            KeepExtensionInStep(dialog);
        // FALSE lets the system dialog go on with its own handling of the command.
        return FALSE;
    default:
        return FALSE;
    }
}

bool OpenFileDialog(HWND owner, std::string& path, const char* title,
                    const std::vector<FileTypeEntry>& types, int& filterIndex,
                    const std::string& fileTitle, const std::string& initialDir) {
    return RunDialog(false, owner, path, title, types, filterIndex, fileTitle, initialDir, nullptr);
}

bool SaveFileDialog(HWND owner, std::string& path, const char* title,
                    const std::vector<FileTypeEntry>& types, int& filterIndex,
                    const std::string& fileTitle, const std::string& initialDir,
                    const char* defaultExtension) {
    return RunDialog(true, owner, path, title, types, filterIndex, fileTitle, initialDir,
                     defaultExtension);
}

int FileDialogHelpTopic() {
    return openTopic;
}

void DeleteFileCommand(const std::string& path) {
    // The question names the file removed exactly, with its own case (the file system
    // tells CAMERA.JPG and camera.jpg apart).
    if (AskYesNo("DELETE FILE:\n\n%s", path.c_str()) != IDYES) return;
    if (unlink(path.c_str()) == 0) return;
    // errno must be read before another call can overwrite it.
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        ShowWarning("Path or file name not found");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        ShowWarning("Permission denied");
        break;
    default:
        ShowWarning("Error deleting file");
        break;
    }
}
