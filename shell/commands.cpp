// Carrying out a command: a lookup in the command table, refused while a long operation
// holds the interface unless the row says it runs then.
#include "shell/commands.h"

#include "base/interface_lock.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/busy.h"
#include "shell/command_table.h"
#include "shell/document_history.h"
#include "shell/document_state.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

namespace {
CommandRoute lastRoute = CommandRoute::Unknown;
} // namespace

// Edit > Delete: drops a selection area, or empties the document.
void DeleteCommand() {
    if (AreaExists()) {
        DropArea(false);
        return;
    }
    currentImage.Clear();
    RestartDocumentHistory();
    FitWindow();
    SetDocumentUntitled();
    SetDocumentModified(false);
    UpdateTitle();
}

bool InterfaceBusy() {
    return !InterfaceFree() || !currentImage.IsIdle() || SequenceRunning();
}

CommandRoute LastCommandRoute() {
    return lastRoute;
}

LRESULT PictureSizeAnswer() {
    if (!currentImage.HasImage()) return 0;
    uint32_t w = uint32_t(currentImage.Width()) & 0xFFFF;
    uint32_t h = uint32_t(currentImage.Height()) & 0xFFFF;
    return LRESULT(w | (h << 16));
}

namespace {
// Runs the command; returns how it was routed. Commands nest (a dialog's modal loop
// dispatches further ones), so each call publishes its route after its handler has
// returned, and a command run inside it does not hide it.
CommandRoute Execute(int id, LPARAM lParam, LRESULT& result) {
    result = 0;
    const CommandInfo* row = FindCommandOrPrivateCode(id);
    if (!row) return CommandRoute::Unknown;
    if (InterfaceBusy() && !row->whileBusy) return CommandRoute::Refused;
    row->handler(id, lParam, result);
    return CommandRoute::Handled;
}
} // namespace

LRESULT DispatchCommand(int id, LPARAM lParam) {
    LRESULT result = 0;
    lastRoute = Execute(id, lParam, result);
    return result;
}
