// The command table's handlers. Commands whose module is not part of the program yet
// are listed in one place below (NotBuilt): they are recognised and do nothing, so no
// command ever pretends to have worked, and their menu items are grayed (the table's
// "built" flag).
#include "shell/commands.h"

#include "base/interface_lock.h"
#include "batch/print_dlg.h"
#include "codecs/jpeg_options_dlg.h"
#include "color/color_depth_dlg.h"
#include "color/quantize_advice.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "shell/add_text.h"
#include "shell/batch_commands.h"
#include "shell/busy.h"
#include "shell/clipboard_commands.h"
#include "shell/command_table.h"
#include "shell/document_state.h"
#include "shell/edit_commands.h"
#include "shell/file_commands.h"
#include "shell/help.h"
#include "shell/retouch_glue.h"
#include "shell/selection.h"
#include "shell/shell_links.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "shell/view.h"
#include "ui/options_dlg.h"

namespace {
CommandRoute lastRoute = CommandRoute::Unknown;

// Ctrl+S, Ctrl+Home, Ctrl+End, Ctrl+Page Up, Ctrl+Page Down, Ctrl+C: where the window
// goes after a load, applied at once.
void SetPositionMode(int mode) {
    settings.PosMode = mode;
    FitWindow();
}

} // namespace

// Edit > Delete: drops a selection area, or empties the document.
void DeleteCommand() {
    if (links::areaExists && links::areaExists()) {
        if (links::dropArea) links::dropArea();
        return;
    }
    currentImage.Clear();
    FitWindow();
    SetDocumentUntitled();
    SetDocumentModified(false);
    UpdateTitle();
}

namespace {
// Help > Diagnosis: whether the quantizing options suit the display.
void ShowDiagnosis() {
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    ShowQuantizeAdvice(displayClass, bits);
}

// WM_USER 197: lParam 0 draws the program's icon into a window that is still
// minimised; otherwise lParam is a band to repaint in quadrants (its copy is freed).
void ShowIconOrQuadrants(LPARAM lParam) {
    if (lParam) {
        RepaintQuadrants(reinterpret_cast<RECT*>(lParam));
        return;
    }
    if (!hMainWnd || !IsIconic(hMainWnd)) return;
    ShowWindow(hMainWnd, SW_SHOWNA);
    HDC dc = GetDC(hMainWnd);
    if (hAppIcon) DrawIcon(dc, 0, 0, hAppIcon);
    ReleaseDC(hMainWnd, dc);
}

void ToggleGifInterlaced() {
    settings.SaveGifInterlaced = settings.SaveGifInterlaced ? 0 : 1;
    if (hMainMenu)
        CheckMenuItem(hMainMenu, kCmdGifInterlaced,
                      MF_BYCOMMAND | (settings.SaveGifInterlaced ? MF_CHECKED : MF_UNCHECKED));
}
} // namespace

bool InterfaceBusy() {
    return !InterfaceFree() || !currentImage.IsIdle() || SequenceRunning();
}

bool CommandRunsWhileBusy(int id) {
    switch (id) {
    case kMsgCancelRequest:
    case 131:
    case 133:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 205: // Page Down scrolls like Page Up
    case 144:
    case 127:
    case 998:
    case kCmdCommandLine:
    case kCmdExit:
    case kMsgIconOrQuadrants:
    case kMsgSizeQuery:
    case kMsgToolbarActive:
        return true;
    default:
        return false;
    }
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
    if (InterfaceBusy() && !CommandRunsWhileBusy(id))
        return FindCommand(id) || IsPrivateCode(id) ? CommandRoute::Refused : CommandRoute::Unknown;
    switch (id) {
    case 105:
    case 106:
    case 107:
    case 108:
    case 109:
    case 110:
        SetPositionMode(id);
        return CommandRoute::Handled;
    case 124:
        LoadAllSettings();
        ApplyUndoSetting();
        return CommandRoute::Handled;
    case 125:
        SaveAllSettings();
        return CommandRoute::Handled;
    case 126:
        SetDefaultSettings(false);
        ApplyUndoSetting();
        return CommandRoute::Handled;
    case 127:
    case 998:
        OpenHelpIndex();
        return CommandRoute::Handled;
    case 128:
        ShowAboutBox();
        return CommandRoute::Handled;
    case 116:
        JpegOptionsCommand();
        return CommandRoute::Handled;
    case 118:
        RunPrinterOptions();
        return CommandRoute::Handled;
    case 156:
        PrintCommand();
        return CommandRoute::Handled;
    case 157:
        PrinterSetupCommand();
        return CommandRoute::Handled;
    case 117:
        SlideshowOptionsCommand();
        return CommandRoute::Handled;
    case 119:
        ContactSheetOptionsCommand();
        return CommandRoute::Handled;
    case 190:
        MultipleOpenCommand();
        return CommandRoute::Handled;
    case 129:
        ShowDiagnosis();
        return CommandRoute::Handled;
    case 120:
        RunMemoryOptions();
        return CommandRoute::Handled;
    case 130:
        RunDeviceCaps();
        return CommandRoute::Handled;
    case 194:
        RunInterfaceOptions();
        return CommandRoute::Handled;
    case 141:
        ColorDepthCommand();
        return CommandRoute::Handled;
    case 149:
        QuantizingOptionsCommand();
        return CommandRoute::Handled;
    case kCmdCommandLine:
        HandleCommandLine();
        return CommandRoute::Handled;
    case 153:
        SaveCommand();
        return CommandRoute::Handled;
    case kCmdExit:
        if (ConfirmExit()) ShutdownWhenSafe();
        return CommandRoute::Handled;
    case 163:
        DeleteCommand();
        return CommandRoute::Handled;
    case 151:
        NewCommand();
        return CommandRoute::Handled;
    case 159:
        UndoCommand();
        return CommandRoute::Handled;
    case 164:
        ResizeCommand();
        return CommandRoute::Handled;
    case 165:
        RedimensionCommand();
        return CommandRoute::Handled;
    case 170:
    case 171:
        FlipCommand(id == 170);
        return CommandRoute::Handled;
    case 172:
    case 173:
        RotateCommand(id == 173);
        return CommandRoute::Handled;
    case 166:
        CropCommand();
        return CommandRoute::Handled;
    case 167:
        UndefineCommand();
        return CommandRoute::Handled;
    case 168:
        ApplyAreaCommand();
        return CommandRoute::Handled;
    case 169:
        AddTextCommand();
        return CommandRoute::Handled;
    case 160:
        CutCommand();
        return CommandRoute::Handled;
    case 161:
        CopyCommand();
        return CommandRoute::Handled;
    case 162:
        PasteCommand();
        return CommandRoute::Handled;
    case 145:
    case 146:
    case 147:
    case 148:
        CaptureCommand(id);
        return CommandRoute::Handled;
    case 195:
        ReopenCommand();
        return CommandRoute::Handled;
    case 152:
        OpenCommand();
        return CommandRoute::Handled;
    case 154:
        SaveAsCommand();
        return CommandRoute::Handled;
    case 155:
        DeleteDocumentFile();
        return CommandRoute::Handled;
    case 131:
    case 133:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 205:
        ScrollCommand(id);
        return CommandRoute::Handled;
    case 144:
        EnterFullScreen();
        return CommandRoute::Handled;
    case kCmdGifInterlaced:
        ToggleGifInterlaced();
        return CommandRoute::Handled;
    case 115:
    case 174: case 175: case 176: case 177: case 178: case 179: case 180:
    case 181: case 182: case 183: case 184: case 185: case 186:
    case 200:
    case 201:
        RetouchCommand(id);
        return CommandRoute::Handled;

    case kMsgCancelRequest:
        RequestCancel();
        return CommandRoute::Handled;
    case kMsgIconOrQuadrants:
        ShowIconOrQuadrants(lParam);
        return CommandRoute::Handled;
    case kMsgSizeQuery: {
        result = PictureSizeAnswer();
        ReplyMessage(result);
        return CommandRoute::Handled;
    }
    case kMsgRunFileList:
        if (!links::runBatch) break;
        links::runBatch(nullptr);
        return CommandRoute::Handled;
    case kMsgToolbarActive:
        if (!links::toolbarShow) break;
        links::toolbarShow(lParam != 0);
        return CommandRoute::Handled;

    // Known commands whose modules are not part of the program yet do nothing; their
    // table entries are not built, so their menu items stay grayed.
    default:
        if (!FindCommand(id) && !IsPrivateCode(id)) return CommandRoute::Unknown;
        break;
    }
    return CommandRoute::NotBuilt;
}
} // namespace

LRESULT DispatchCommand(int id, LPARAM lParam) {
    LRESULT result = 0;
    lastRoute = Execute(id, lParam, result);
    return result;
}
