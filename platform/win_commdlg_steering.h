// Test steering of the common file dialogs: a queued script plays the user while the
// dialog is open, and every dialog opened is recorded.
#pragma once
#include "platform/win_types.h"

#include <functional>
#include <string>
#include <vector>

namespace steering {

// What a script can do with an open file dialog, as a user would.
class FileDialogUser {
  public:
    virtual ~FileDialogUser() = default;
    virtual HWND Dialog() const = 0;              // the handle the hook sees
    virtual std::string NameText() const = 0;     // the file-name box
    virtual int TypeIndex() const = 0;            // the chosen type, 1-based
    virtual std::string Directory() const = 0;    // the folder shown
    virtual void TypeName(const std::string& text) = 0; // replaces the box's text
    virtual void PickType(int index) = 0;         // as a pick in the list (the hook hears it)
    virtual void PressHelp() = 0;
    // OK: false when the dialog refuses the name and stays open (a file that must exist
    // does not, a folder that does not exist, an overwrite the user declines).
    virtual bool PressOk() = 0;
    virtual void PressCancel() = 0;
};
using FileDialogScript = std::function<void(FileDialogUser& user)>;
// Scripts are used once each, in order. A script that neither presses OK successfully
// nor Cancel leaves the dialog cancelled.
void QueueFileDialogScript(FileDialogScript script);
void ClearFileDialogScripts();
int PendingFileDialogScripts();

struct ShownFileDialog {
    bool save = false;
    std::string title, initialDir, initialName;
    int filterIndex = 0;
    std::vector<std::string> descriptions, patterns;
    DWORD flags = 0;
};
const std::vector<ShownFileDialog>& ShownFileDialogs();
void ClearShownFileDialogs();

} // namespace steering
