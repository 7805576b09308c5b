// The command table's handlers. Commands whose module is not part of the program yet
// are listed in one place below (NotBuilt): they are recognised and do nothing, so no
// command ever pretends to have worked.
#include "shell/commands.h"

#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "shell/busy.h"
#include "shell/command_table.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "shell/help.h"
#include "shell/shell_links.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "shell/view.h"
#include "ui/utilities.h"

namespace {
CommandRoute lastRoute = CommandRoute::Unknown;

// Ctrl+S, Ctrl+Home, Ctrl+End, Ctrl+Page Up, Ctrl+Page Down, Ctrl+C: where the window
// goes after a load, applied at once.
void SetPositionMode(int mode) {
    settings.PosMode = mode;
    FitWindow();
}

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

void ToggleGifInterlaced() {
    settings.SaveGifInterlaced = settings.SaveGifInterlaced ? 0 : 1;
    if (hMainMenu)
        CheckMenuItem(hMainMenu, kCmdGifInterlaced,
                      MF_BYCOMMAND | (settings.SaveGifInterlaced ? MF_CHECKED : MF_UNCHECKED));
}
} // namespace

bool InterfaceBusy() { return !InterfaceFree() || !currentImage.IsIdle() || SequenceRunning(); }

bool CommandRunsWhileBusy(int id) {
    switch (id) {
    case kMsgCancelRequest:
    case 131: case 133: case 134: case 135: case 136: case 137: case 138:
    case 205: // Page Down scrolls like Page Up
    case 144:
    case 127: case 998:
    case kCmdCommandLine: case kCmdExit: case kMsgIconOrQuadrants: case kMsgSizeQuery:
    case kMsgToolbarActive:
        return true;
    default:
        return false;
    }
}

CommandRoute LastCommandRoute() { return lastRoute; }

LRESULT PictureSizeAnswer() {
    if (!currentImage.HasImage()) return 0;
    uint32_t w = uint32_t(currentImage.Width()) & 0xFFFF;
    uint32_t h = uint32_t(currentImage.Height()) & 0xFFFF;
    return LRESULT(w | (h << 16));
}

LRESULT DispatchCommand(int id, LPARAM lParam) {
    if (InterfaceBusy() && !CommandRunsWhileBusy(id)) {
        lastRoute = FindCommand(id) || IsPrivateCode(id) ? CommandRoute::Refused
                                                           : CommandRoute::Unknown;
        return 0;
    }
    lastRoute = CommandRoute::Handled;
    switch (id) {
    case 105: case 106: case 107: case 108: case 109: case 110:
        SetPositionMode(id);
        return 0;
    case 124: LoadAllSettings(); return 0;
    case 125: SaveAllSettings(); return 0;
    case 126: SetDefaultSettings(false); return 0;
    case 127:
    case 998: OpenHelpIndex(); return 0;
    case 128: ShowAboutBox(); return 0;
    case kCmdCommandLine: HandleCommandLine(); return 0;
    case 153: SaveCommand(); return 0;
    case kCmdExit:
        if (ConfirmExit()) ShutdownWhenSafe();
        return 0;
    case 163: DeleteCommand(); return 0;
    case 195: ReopenCommand(); return 0;
    case kCmdGifInterlaced: ToggleGifInterlaced(); return 0;

    case kMsgCancelRequest: RequestCancel(); return 0;
    case kMsgSizeQuery: {
        LRESULT answer = PictureSizeAnswer();
        ReplyMessage(answer);
        return answer;
    }
    case kMsgRunFileList:
        if (!links::runBatch) break;
        links::runBatch(nullptr);
        return 0;
    case kMsgToolbarActive:
        if (!links::toolbarShow) break;
        links::toolbarShow(lParam != 0);
        return 0;

    // Known commands whose modules join later (they do nothing until then):
    //   115 background colour, 116 JPEG options, 117 slideshow options, 118 printer
    //   options, 119 contact sheet options, 120 memory options, 129 diagnosis, 130 device
    //   caps, 131-138 and 205 scrolling, 141 colour depth, 144 full screen, 145-148
    //   capture, 149 quantizing options, 151 new image, 152 Open (file dialog), 154 Save
    //   As (file dialog), 155 delete file, 156 print, 157 printer setup, 159 undo,
    //   160-162 cut, copy and paste, 164 resize, 165 redimension, 166-168 crop, undefine
    //   and apply the selection area, 169 add text, 170-173 flips and rotations,
    //   174-186 the retouch commands, 190 multiple open, 194 interface options, 200 macro
    //   retouch setup, 201 one-keystroke retouch, and the private code 197 (icon and
    //   quadrant repaints). 801 and 802 join with the file lists and the toolbar.
    case 115: case 116: case 117: case 118: case 119: case 120: case 129: case 130:
    case 131: case 133: case 134: case 135: case 136: case 137: case 138: case 205:
    case 141: case 144: case 145: case 146: case 147: case 148: case 149: case 151:
    case 152: case 154: case 155: case 156: case 157: case 159: case 160: case 161:
    case 162: case 164: case 165: case 166: case 167: case 168: case 169: case 170:
    case 171: case 172: case 173: case 174: case 175: case 176: case 177: case 178:
    case 179: case 180: case 181: case 182: case 183: case 184: case 185: case 186:
    case 190: case 194: case 200: case 201: case kMsgIconOrQuadrants:
        break;
    default:
        lastRoute = CommandRoute::Unknown;
        return 0;
    }
    lastRoute = CommandRoute::NotBuilt;
    return 0;
}
