// Dialog 58, Multiple File Open: the files of a folder (103), the list being collected
// (110), the preview of the entry under the caret, list files, and the destination the
// list goes to when the dialog ends with OK.
#include "base/directories.h"
#include "base/message_boxes.h"
#include "batch/batch_dialogs.h"
#include "platform/program_hosts.h"
#include "batch/batch_list.h"
#include "batch/list_file.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "ui/file_types.h"
#include "ui/gui/dialog_utils.h"
#include "ui/gui/file_dialogs.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {
// Runs a modal dialog that gathers files from a folder list into a second list and hands them to
// the batch list on OK. RunMultipleOpen keeps the state of the run on its stack; Init stores its
// address in the dialog, and the handlers get it back through RunOf. MODLGPROC passes control
// notifications to Command, which picks the handler. The chosen paths live in list box 110 alone
// until Ok copies them with FileListBegin and then FileListAdd. Preview loads the shared
// previewImage, and DrawPreview paints it later, when WM_DRAWITEM arrives.
enum {
    kPathText = 101,
    kTypeBox = 102,
    kFolderList = 103,
    kSelectAll = 104,
    kUnselectAll = 105,
    kAdd = 106,
    kRemove = 107,
    kAddAll = 108,
    kRemoveAll = 109,
    kChosenList = 110,
    kRadioFirst = 111,
    kRadioLast = 114,
    kSaveList = 115,
    kLoadList = 116,
    kPreviewBox = 118,
    kPreviewArea = 119,
    kPreviewGray = 120,
    kSetup = 23,
    kHelpTopic = 71,
    kFolderItem = 1, // item data of a folder entry in list 103
};

// The "List files of type:" entries (OpenType 1 ... 9).
struct ListType {
    const char* text;
    const char* pattern;
};
// The order matters: Init fills box 102 in this order, TypeIndex uses the box's index as the row,
// and settings.OpenType holds the row plus 1. Moving a row changes what a stored setting selects.
constexpr ListType kListTypes[] = {
    {"JPEG (*.jpg)", "*.jpg;*.jpeg"},         {"Windows (*.bmp)", "*.bmp"}, {"OS/2 (*.bmp)", "*.bmp"},
    {"GIF 87a/89a (*.gif)", "*.gif"}, {"TARGA (*.tga)", "*.tga"},   {"PCX (*.pcx)", "*.pcx"},
    {"PBM (*.ppm)", "*.ppm"},         {"TIFF (*.tif)", "*.tif;*.tiff"}, {"All files (*.*)", "*.*"},
};
constexpr int kListTypeCount = int(sizeof kListTypes / sizeof kListTypes[0]);

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<FileTypeEntry>& TextFileTypes() {
    static const std::vector<FileTypeEntry> types = {{"text files (*.txt)", "*.txt", ".txt", 0}};
    return types;
}

// One run of the dialog; its address travels in DWL_USER.
struct MultipleOpenRun {
    std::string folder;   // the folder list 103 shows (no trailing '/')
    std::string listName; // the list file used last
    bool paletteOwn = false;
};

// Null until Init has stored the address; MODLGPROC checks this before it calls a handler.
MultipleOpenRun* RunOf(HWND dlg) {
    return reinterpret_cast<MultipleOpenRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

LRESULT Send(HWND dlg, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(dlg, id, message, wParam, lParam);
}

// LB_GETTEXTLEN does not count the closing zero that LB_GETTEXT writes, so the buffer is one byte
// longer and is cut back afterwards. A refused index gives an empty string.
std::string ItemText(HWND dlg, int id, int index) {
    LRESULT len = Send(dlg, id, LB_GETTEXTLEN, WPARAM(index));
    if (len < 0) return std::string();
    std::string text(size_t(len) + 1, '\0');
    Send(dlg, id, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(len));
    return text;
}

void OpenHelp(HWND dlg, int topic) {
    Help().OpenHelpTopic(topic);
}

// OK is available only while list 110 holds something, so whatever changes that list must call
// this afterwards.
void UpdateOk(HWND dlg) {
    EnableWindow(GetDlgItem(dlg, IDOK), Send(dlg, kChosenList, LB_GETCOUNT) > 0 ? TRUE : FALSE);
}

// CB_GETCURSEL answers -1 when nothing is selected; the clamp turns that into the first type, so
// the result is a valid row of kListTypes.
int TypeIndex(HWND dlg) {
    int index = int(Send(dlg, kTypeBox, CB_GETCURSEL));
    return std::clamp(index, 0, kListTypeCount - 1);
}

// Lists the folder's matching files, then its folders as "[name]"; the kind of each
// entry rides in its item data, so a file named "[x]" stays a file.
void FillFolderList(HWND dlg) {
    MultipleOpenRun* run = RunOf(dlg);
    const int type = TypeIndex(dlg);
    // Stored at each filling, so the chosen type is kept even when the dialog is cancelled.
    settings.OpenType = type + 1;
    Send(dlg, kFolderList, LB_RESETCONTENT);
    std::vector<FolderEntry> entries;
    ListFolder(run->folder, kListTypes[type].pattern, entries);
    for (const FolderEntry& e : entries) {
        LRESULT at = Send(dlg, kFolderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
        // The mark goes to the index the list box returned, as a sorting box need not append at
        // the end.
        if (at >= 0) Send(dlg, kFolderList, LB_SETITEMDATA, WPARAM(at), e.isFolder ? kFolderItem : 0);
    }
    std::string shown = run->folder;
    // The root already ends in '/', so "/" stays as it is while "/home/a" is shown as "/home/a/".
    if (shown.empty() || shown.back() != '/') shown += '/';
    SetDlgItemText(dlg, kPathText, shown.c_str());
}

bool IsFolderItem(HWND dlg, int index) {
    return Send(dlg, kFolderList, LB_GETITEMDATA, WPARAM(index)) == kFolderItem;
}

// The root is treated apart because it brings its own slash: "/" and "a.jpg" give "/a.jpg", not
// "//a.jpg".
std::string FolderPathOf(const std::string& folder, const std::string& name) {
    if (folder == "/") return "/" + name;
    return folder + "/" + name;
}

// Appends one entry; false (after the message) when the list refuses it.
bool AppendChosen(HWND dlg, const std::string& path) {
    LRESULT r = Send(dlg, kChosenList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // LB_ERRSPACE is negative too, so it has to be tested before the general error below.
    if (r == LB_ERRSPACE) {
        ShowOutOfMemory();
        return false;
    }
    if (r < 0) {
        ShowWarning("List box error!");
        return false;
    }
    return true;
}

// Walks list 103 from the top and appends full paths to list 110, so later folder changes do not
// affect them. Folder entries are skipped even when selected, and a file added twice is listed
// twice.
void AddFiles(HWND dlg, bool all) {
    MultipleOpenRun* run = RunOf(dlg);
    const int count = int(Send(dlg, kFolderList, LB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        if (!all && Send(dlg, kFolderList, LB_GETSEL, WPARAM(i)) <= 0) continue;
        if (IsFolderItem(dlg, i)) continue;
        // Stops at the first refusal, so the user gets one message rather than one for each
        // remaining file. What was appended before stays.
        if (!AppendChosen(dlg, FolderPathOf(run->folder, ItemText(dlg, kFolderList, i)))) break;
    }
    UpdateOk(dlg);
}

void RemoveFiles(HWND dlg, bool all) {
    if (all) {
        Send(dlg, kChosenList, LB_RESETCONTENT);
    } else {
        // Runs from the end because a deletion moves the later entries up: with 2 and 3 selected,
        // deleting 2 first would turn 3 into 2, and an upward loop would step over it.
        for (int i = int(Send(dlg, kChosenList, LB_GETCOUNT)) - 1; i >= 0; --i) {
            if (Send(dlg, kChosenList, LB_GETSEL, WPARAM(i)) <= 0) continue;
            if (Send(dlg, kChosenList, LB_DELETESTRING, WPARAM(i)) < 0) {
                ShowWarning("List box error!");
                break;
            }
        }
    }
    UpdateOk(dlg);
}

void SelectAll(HWND dlg, bool select) {
    // An lParam of -1 addresses every entry, folders included; AddFiles leaves those out.
    Send(dlg, kFolderList, LB_SETSEL, select ? TRUE : FALSE, -1);
}

// In list order. A failed count is negative, so the loop does not run and the result is empty.
std::vector<std::string> ChosenNames(HWND dlg) {
    std::vector<std::string> names;
    const int count = int(Send(dlg, kChosenList, LB_GETCOUNT));
    for (int i = 0; i < count; ++i)
        names.push_back(ItemText(dlg, kChosenList, i));
    return names;
}

// --- The preview ---
RECT PreviewRect(HWND dlg) {
    RECT r{};
    GetClientRect(GetDlgItem(dlg, kPreviewArea), &r);
    return r;
}

// Only marks the area as due; the picture is drawn when WM_DRAWITEM comes back to MODLGPROC.
void RepaintPreview(HWND dlg) {
    InvalidateRect(GetDlgItem(dlg, kPreviewArea), nullptr, FALSE);
}

void Preview(HWND dlg, int listId) {
    if (!IsDlgButtonChecked(dlg, kPreviewBox)) return;
    // Cleared before anything is looked up, so a folder entry or an empty list leaves no earlier
    // picture on show.
    previewImage.Clear();
    const int caret = int(Send(dlg, listId, LB_GETCARETINDEX));
    // An empty list can still report a caret position, so it is checked against the count.
    if (caret >= 0 && caret < int(Send(dlg, listId, LB_GETCOUNT))) {
        std::string path;
        if (listId == kFolderList) {
            if (!IsFolderItem(dlg, caret))
                path = FolderPathOf(RunOf(dlg)->folder, ItemText(dlg, kFolderList, caret));
        } else {
            // List 110 holds complete paths already, unlike the bare names of list 103.
            path = ItemText(dlg, kChosenList, caret);
        }
        // Client coordinates start at 0, so right and bottom are the width and height. The 6
        // pixels taken off leave 3 on each side for the frame and shadow: in an area 200 wide, a
        // picture of 194 starts at 3, its frame ends at 198 and the shadow is column 199.
        RECT area = PreviewRect(dlg);
        if (!path.empty())
            previewImage.LoadFitted(path.c_str(), area.right - 6, area.bottom - 6);
    }
    RepaintPreview(dlg);
}

void DrawPreview(HWND dlg, const DRAWITEMSTRUCT& item) {
    if (!IsDlgButtonChecked(dlg, kPreviewBox)) return;
    HDC dc = item.hDC;
    const RECT area = item.rcItem;
    // The light grey of the button face (under a dark desktop palette, its face).
    HBRUSH grey = GetSysColorBrush(COLOR_BTNFACE);
    int w = 0, h = 0;
    // From a successful Lock on, every path must reach the Unlock at the end; this early return is
    // taken only without the lock.
    if (!previewImage.GetSize(w, h) || !previewImage.Lock()) {
        FillRect(dc, &area, grey);
        return;
    }
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    // Centres the picture: a height of 60 in an area of 100 starts 20 below the top.
    const int x = area.left + (aw - w) / 2, y = area.top + (ah - h) / 2;
    // Grey around the picture, then a black frame with a white shadow right and below.
    RECT bands[4] = {{area.left, area.top, area.right, y},
                     {area.left, y + h, area.right, area.bottom},
                     {area.left, y, x, y + h},
                     {x + w, y, area.right, y + h}};
    // The bands leave out the picture's own rectangle, which avoids flicker. A picture as wide or
    // as high as the area makes some of them empty, and those are skipped.
    for (const RECT& b : bands)
        if (b.right > b.left && b.bottom > b.top) FillRect(dc, &b, grey);
    // The frame lies 2 pixels around the picture, on grey painted just before, so it has to come
    // after the bands.
    RECT frame{x - 2, y - 2, x + w + 2, y + h + 2};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT edges[4] = {{frame.left, frame.top, frame.right, y},
                     {frame.left, y + h, frame.right, frame.bottom},
                     {frame.left, y, x, y + h},
                     {x + w, y, frame.right, y + h}};
    for (const RECT& e : edges)
        FillRect(dc, &e, black);
    HPEN white = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldPen = SelectObject(dc, white);
    MoveToEx(dc, x - 1, y + h + 2, nullptr);
    LineTo(dc, x + w + 2, y + h + 2);
    LineTo(dc, x + w + 2, y - 2);
    // A pen must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, oldPen);
    DeleteObject(white);
    HPALETTE oldPalette = nullptr;
    // Only a palette device needs the picture's colours realized before the bits are drawn; the
    // previous palette is put back afterwards.
    if (previewImage.PaletteHandle() && GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) {
        oldPalette = SelectPalette(dc, previewImage.PaletteHandle(), FALSE);
        RealizePalette(dc);
    }
    SetDIBitsToDevice(dc, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), previewImage.BitsPtr(),
                      reinterpret_cast<const BITMAPINFO*>(previewImage.DibPtr()), DIB_RGB_COLORS);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    previewImage.Unlock();
}

// --- Folder changes and list files ---
void EnterFolderItem(HWND dlg, int index) {
    MultipleOpenRun* run = RunOf(dlg);
    std::string text = ItemText(dlg, kFolderList, index);
    // Without two brackets to strip, the size - 2 below would wrap around.
    if (text.size() < 2) return;
    // Takes the brackets off that ListFolder put on: "[pics]" has 6 characters, and the 4 from
    // position 1 are "pics".
    std::string name = text.substr(1, text.size() - 2);
    if (name == "..") {
        size_t slash = run->folder.find_last_of('/');
        // Cuts the last part of the path: "/home/a" becomes "/home". In "/home" the only slash is
        // at 0, which gives the root instead of an empty name.
        run->folder = slash == 0 || slash == std::string::npos ? "/" : run->folder.substr(0, slash);
    } else {
        run->folder = FolderPathOf(run->folder, name);
    }
    FillFolderList(dlg);
}

void SaveList(HWND dlg) {
    MultipleOpenRun* run = RunOf(dlg);
    LRESULT count = Send(dlg, kChosenList, LB_GETCOUNT);
    if (count < 0) {
        ShowWarning("List box error!");
        return;
    }
    if (count == 0) {
        ShowWarning("There are no selected files!");
        return;
    }
    std::string path = run->listName;
    const size_t slash = path.find_last_of('/');
    // The dialog is offered the name of the list used last without its folder, and the folder now
    // shown as the place to save.
    const std::string lastName = slash == std::string::npos ? path : path.substr(slash + 1);
    int index = 1;
    if (!SaveFileDialog(dlg, path, "Save filenames to", TextFileTypes(), index, lastName,
                        run->folder, "txt"))
        return;
    // Remembered for the next save in this run, whether or not the writing succeeds;
    // SaveNamesToFile reports its own failures.
    run->listName = path;
    SaveNamesToFile(path, ChosenNames(dlg));
}

void LoadList(HWND dlg) {
    MultipleOpenRun* run = RunOf(dlg);
    std::string path;
    int index = 1;
    if (!OpenFileDialog(dlg, path, "Read filenames from", TextFileTypes(), index, "", run->folder))
        return;
    // Shared with SaveList, so a list that was loaded is offered under its own name when it is
    // saved.
    run->listName = path;
    // The box stops at its capacity: the file is read only as far as it has room.
    const LRESULT held = Send(dlg, kChosenList, LB_GETCOUNT);
    // With 32760 entries held, 7 more fit. The min keeps the unsigned subtraction from wrapping if
    // the box holds more than the capacity, and a failed count leaves no room.
    const size_t room = held < 0 ? 0 : kListBoxCapacity - std::min(size_t(held), kListBoxCapacity);
    std::vector<std::string> names;
    if (LoadNamesFromFile(path, names, room))
        for (const std::string& n : names)
            if (!AppendChosen(dlg, n)) break;
    UpdateOk(dlg);
}

// The radio buttons themselves hold the choice; Setup and Ok ask for it when they need it.
// Slideshow is the answer if none is checked.
int ChosenDestination(HWND dlg) {
    for (int id = kRadioFirst; id <= kRadioLast; ++id)
        if (IsDlgButtonChecked(dlg, id)) return DestinationFromRadio(id);
    return kDropToSlideshow;
}

void Setup(HWND dlg) {
    switch (ChosenDestination(dlg)) {
    case kDropToSlideshow:
        RunSlideshowOptions(dlg);
        break;
    case kDropToContactSheet:
        RunContactSheetOptions(dlg);
        break;
    case kDropToCompress:
        Setups().JpegSetup(dlg);
        break;
    case kDropToPrinter:
        Setups().PrinterSetup(dlg);
        break;
    default:
        break;
    }
}

void Ok(HWND dlg) {
    // Stored before any of the exits below, so the preview tick survives however the dialog ends;
    // IDCANCEL does the same.
    settings.ImagePreview = IsDlgButtonChecked(dlg, kPreviewBox) ? 1 : 0;
    LRESULT count = Send(dlg, kChosenList, LB_GETCOUNT);
    if (count < 0) {
        ShowWarning("List box error!");
        EndDialog(dlg, IDCANCEL);
        return;
    }
    // An empty list ends like Cancel: RunMultipleOpen returns false and FileListBegin is not
    // called.
    if (count == 0) {
        EndDialog(dlg, IDCANCEL);
        return;
    }
    // The batch list is told the count and the destination before the first name is added.
    if (!FileListBegin(int(count), ChosenDestination(dlg))) {
        ShowOutOfMemory();
        EndDialog(dlg, IDCANCEL);
        return;
    }
    for (const std::string& name : ChosenNames(dlg))
        if (!FileListAdd(name)) {
            // A refused name ends the dialog as cancelled, so the caller does not take the list
            // for complete.
            ShowOutOfMemory();
            EndDialog(dlg, IDCANCEL);
            return;
        }
    EndDialog(dlg, IDOK);
}

BOOL Init(HWND dlg, MultipleOpenRun* run) {
    // Must come first: FillFolderList below finds the run through RunOf.
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    // Without a current directory the dialog starts at the root.
    if (!CurrentDirectory(run->folder)) run->folder.assign(1, '/');
    for (const ListType& t : kListTypes)
        Send(dlg, kTypeBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.text));
    int type = settings.OpenType;
    // A stored type outside the table falls back to the first, so the selection below always names
    // a row.
    if (type < 1 || type > kListTypeCount) type = 1;
    Send(dlg, kTypeBox, CB_SETCURSEL, WPARAM(type - 1));
    Send(dlg, kChosenList, LB_SETHORIZONTALEXTENT, 300);
    CheckRadioButton(dlg, kRadioFirst, kRadioLast, kRadioFirst);
    CheckDlgButton(dlg, kPreviewBox, settings.ImagePreview ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kPreviewGray, settings.ImagePreviewGray ? BST_CHECKED : BST_UNCHECKED);
    previewImage.Clear();
    // Setting the selection from code sends no CBN_SELCHANGE, so the first listing is asked for
    // here, after the type is selected, because TypeIndex reads it from the box.
    FillFolderList(dlg);
    UpdateOk(dlg);
    return TRUE;
}

// Returns TRUE for each control it knows, even when the notification needs no action, and FALSE
// for the rest.
BOOL Command(HWND dlg, int id, int code) {
    switch (id) {
    case kFolderList:
        if (code == LBN_SELCHANGE) {
            Preview(dlg, kFolderList);
        } else if (code == LBN_DBLCLK) {
            int caret = int(Send(dlg, kFolderList, LB_GETCARETINDEX));
            if (caret < 0) return TRUE;
            // A double click opens a folder but adds a file; in list 110 it removes the entry.
            if (IsFolderItem(dlg, caret)) {
                EnterFolderItem(dlg, caret);
            } else {
                AppendChosen(dlg, FolderPathOf(RunOf(dlg)->folder, ItemText(dlg, kFolderList, caret)));
                UpdateOk(dlg);
            }
        }
        return TRUE;
    case kChosenList:
        if (code == LBN_SELCHANGE) {
            Preview(dlg, kChosenList);
        } else if (code == LBN_DBLCLK) {
            int caret = int(Send(dlg, kChosenList, LB_GETCARETINDEX));
            if (caret >= 0 && Send(dlg, kChosenList, LB_DELETESTRING, WPARAM(caret)) < 0)
                ShowWarning("List box error!");
            UpdateOk(dlg);
        }
        return TRUE;
    case kTypeBox:
        if (code == CBN_SELCHANGE) FillFolderList(dlg);
        return TRUE;
    case kSelectAll:
    case kUnselectAll:
        SelectAll(dlg, id == kSelectAll);
        return TRUE;
    case kAdd:
    case kAddAll:
        AddFiles(dlg, id == kAddAll);
        return TRUE;
    case kRemove:
    case kRemoveAll:
        RemoveFiles(dlg, id == kRemoveAll);
        return TRUE;
    case kSaveList:
        SaveList(dlg);
        return TRUE;
    case kLoadList:
        LoadList(dlg);
        return TRUE;
    case kPreviewBox:
        // Turning the preview off drops the picture at once. Turning it on loads nothing until the
        // selection changes.
        if (!IsDlgButtonChecked(dlg, kPreviewBox)) previewImage.Clear();
        RepaintPreview(dlg);
        return TRUE;
    case kPreviewGray:
        settings.ImagePreviewGray = IsDlgButtonChecked(dlg, kPreviewGray) ? 1 : 0;
        return TRUE;
    case kSetup:
        Setup(dlg);
        return TRUE;
    case kRadioFirst:
    case kRadioFirst + 1:
    case kRadioFirst + 2:
    case kRadioLast:
        return TRUE;
    case IDOK:
        Ok(dlg);
        return TRUE;
    case IDCANCEL:
        settings.ImagePreview = IsDlgButtonChecked(dlg, kPreviewBox) ? 1 : 0;
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case 998:
        OpenHelp(dlg, kHelpTopic);
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

INT_PTR MODLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Init(dlg, reinterpret_cast<MultipleOpenRun*>(lParam));
    MultipleOpenRun* run = RunOf(dlg);
    // Some messages arrive before WM_INITDIALOG, when no run is stored yet.
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    // The handling common to the dialogs goes first; what it takes does not reach the switch
    // below.
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer)) return answer;
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || int(item->CtlID) != kPreviewArea) return FALSE;
        DrawPreview(dlg, *item);
        return TRUE;
    }
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        // Drawing the preview can realize a palette, which sends this message to the dialog
        // itself; repainting for its own change could go round without end.
        if (message == WM_PALETTECHANGED && HWND(wParam) == dlg) return FALSE;
        if (previewImage.PaletteHandle()) RepaintPreview(dlg);
        return TRUE;
    case WM_COMMAND:
        return Command(dlg, GET_WM_COMMAND_ID(wParam, lParam), GET_WM_COMMAND_CMD(wParam, lParam));
    default:
        return FALSE;
    }
}

bool RunMultipleOpen(HWND owner) {
    // May live on the stack because DialogBoxParam returns only after the dialog has ended.
    MultipleOpenRun run;
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(kMultipleOpenDialog),
                                    owner ? owner : messageBoxMainWindow, MODLGPROC,
                                    reinterpret_cast<LPARAM>(&run));
    // The picture is shared and outlives the dialog, so it is released here for every way out.
    previewImage.Clear();
    // A dialog that could not be created answers -1 and so also counts as not confirmed.
    return answer == IDOK;
}
