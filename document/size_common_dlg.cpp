/*
 * Gives the size dialogs one way to measure the screen, to write and read whole numbers in fields,
 * and to open help.
 */
#include "document/size_dlg.h"
#include "platform/program_hosts.h"
#include "document/size_dlg_common.h"
#include "ui/gui/dialog_utils.h"

#include <string>

namespace sizedlg {

ScreenSizes MeasureScreen() {
    ScreenSizes s;
    s.desktop = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    s.maxClient = {GetSystemMetrics(SM_CXFULLSCREEN),
                   GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU)};
    return s;
}

void SetNumber(HWND dialog, int id, int value) {
    SetDlgItemText(dialog, id, std::to_string(value).c_str());
}

bool ReadNumber(HWND dialog, int id, int& value) {
    // Longer text is cut to 31 characters and a terminator, so ParseSide sees only that much.
    char text[32];
    GetDlgItemText(dialog, id, text, sizeof text);
    return ParseSide(text, value);
}

void OpenHelp(HWND dialog, int context) {
    Help().OpenHelpTopic(context);
}

} // namespace sizedlg
