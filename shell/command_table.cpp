// The rows of the command table and the small handlers that belong to no other file.
#include "shell/command_table.h"

#include "batch/print_dlg.h"
#include "codecs/jpeg_options_dlg.h"
#include "color/color_depth_dlg.h"
#include "color/quantize_advice.h"
#include "shell/retouch_commands.h"
#include "color/retouch_dlg.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "shell/add_text.h"
#include "shell/batch_commands.h"
#include "shell/busy.h"
#include "shell/clipboard_commands.h"
#include "shell/commands.h"
#include "shell/edit_commands.h"
#include "shell/file_commands.h"
#include "shell/folder_step.h"
#include "shell/print_commands.h"
#include "shell/help.h"
#include "shell/selection.h"
#include "shell/toolbar.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/view.h"
#include "ui/options_dlg.h"

namespace {
// Ctrl+S, Ctrl+Home, Ctrl+End, Ctrl+Page Up, Ctrl+Page Down, Ctrl+C: where the window
// goes after a load, applied at once.
void SetPositionMode(int mode, LPARAM, LRESULT&) {
    // The six placement rows share this handler, and the command number itself is the stored
    // value: after Ctrl+Home, PosMode holds kCmdPlaceLeftTop. Renumbering those commands therefore
    // changes what the setting means.
    settings.PosMode = mode;
    FitWindow();
}

// Help > Diagnosis: whether the quantizing options suit the display.
void ShowDiagnosis() {
    HDC screen = GetDC(nullptr);
    // Colour depth is bits per pixel times planes, because a display may split a pixel over
    // planes: 1 bit on 4 planes gives 4, 32 bits on 1 plane gives 32.
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    ShowQuantizeAdvice(displayClass, bits);
}

// WM_USER 197: lParam 0 draws the program's icon into a window that is still
// minimised; otherwise lParam is a band to repaint in quadrants (its copy is freed).
void ShowIconOrQuadrants(int, LPARAM lParam, LRESULT&) {
    if (lParam) {
        // Ownership of the rectangle passes on with this call, so neither this handler nor its
        // caller may use the pointer afterwards.
        RepaintQuadrants(reinterpret_cast<RECT*>(lParam));
        return;
    }
    // A window that is gone or no longer minimised needs no icon; drawing anyway would put it over
    // the picture.
    if (!hMainWnd || !IsIconic(hMainWnd)) return;
    // SW_SHOWNA shows the window in its present state without activating it, so it stays minimised
    // and the focus stays where it was.
    ShowWindow(hMainWnd, SW_SHOWNA);
    HDC dc = GetDC(hMainWnd);
    if (hAppIcon) DrawIcon(dc, 0, 0, hAppIcon);
    ReleaseDC(hMainWnd, dc);
}

void ToggleGifInterlaced() {
    // Any non-zero value counts as on and turns to 0, so the setting is exactly 0 or 1 after a
    // toggle.
    settings.SaveGifInterlaced = settings.SaveGifInterlaced ? 0 : 1;
    // The mark is set on hMainMenu by command number, not on whatever menu the window shows at the
    // moment. Without a main menu the setting still changes.
    if (hMainMenu)
        CheckMenuItem(hMainMenu, kCmdGifInterlaced,
                      MF_BYCOMMAND | (settings.SaveGifInterlaced ? MF_CHECKED : MF_UNCHECKED));
}

void Exit() {
    // A refused confirmation leaves the program running. The row is marked W, so this can also be
    // reached while an operation holds the interface.
    if (ConfirmExit()) ShutdownWhenSafe();
}

void AnswerSizeQuery(int, LPARAM, LRESULT& result) {
    result = PictureSizeAnswer();
    // For a query sent from another program, ReplyMessage releases the waiting sender at once
    // instead of when the window procedure returns. For a message from this thread it does
    // nothing, which is why the answer is also left in `result`.
    ReplyMessage(result);
}

void RunFileList() {
    // Plain can only call a function without arguments, so this wrapper supplies the null;
    // RunMacro below does the same for its `true`.
    RunBatch(nullptr);
}

void ToolbarActive(int, LPARAM lParam, LRESULT&) {
    // Non-zero lParam means show, zero means hide. The row runs even while the interface is held,
    // so the toolbar keeps following the window's activation during a long operation.
    if (lParam)
        ShowToolbar();
    else
        HideToolbar();
}

// Handlers of commands that need neither their number nor lParam.
template <auto Run>
void Plain(int, LPARAM, LRESULT&) {
    // Run is a template argument, so every Plain<X> is a separate function with the handler
    // signature, and its address can stand in a constexpr table. The caller's `result` is left
    // untouched.
    Run();
}
// An option dialog whose answer the command does not need.
template <auto Run>
void Dialog(int, LPARAM, LRESULT&) {
    (void)Run();
}
// The colour commands below the shell work on the picture they are given: the
// document's.
template <void (*Run)(DIBImage&)>
void OnPicture(int, LPARAM, LRESULT&) {
    // The picture goes by reference, so the command works on the document itself and not on a
    // copy.
    Run(currentImage);
}
void Retouch(int id, LPARAM, LRESULT&) {
    // One handler serves the eight retouch rows, from gamma to contrast; the command number picks
    // the kind of dialog. A new row using it also needs an answer from RetouchKindOfCommand.
    RunRetouchDialog(currentImage, RetouchKindOfCommand(id));
}
void Scroll(int id, LPARAM, LRESULT&) {
    ScrollCommand(id);
}
void Capture(int id, LPARAM, LRESULT&) {
    // CaptureCommand relies on the order of the numbers: it ignores anything outside
    // kCmdCaptureWindow to kCmdCaptureDesktop and takes those up to kCmdCaptureClient as window
    // picks. Keep the four consecutive, in the order window, client, area, desktop.
    CaptureCommand(id);
}
void Flip(int id, LPARAM, LRESULT&) {
    // Whatever is not the horizontal command flips vertically, so only the two flip rows may use
    // this handler. Rotate and StepPicture choose the same way, with left and previous as the
    // fallback.
    FlipCommand(id == kCmdFlipHorizontal);
}
void Rotate(int id, LPARAM, LRESULT&) {
    RotateCommand(id == kCmdRotateRight);
}
void StepPicture(int id, LPARAM, LRESULT&) {
    StepToPicture(id == kCmdNextPicture ? 1 : -1);
}
void Zoom(int id, LPARAM, LRESULT&) {
    ZoomCommand(id);
}

using R = EnableRule;
// Both pairs are plain bools, so the compiler accepts them in the wrong column. The fourth field
// of a row takes M or K, the fifth W or H: "M, H" is a menu command that is refused while the
// interface is held.
constexpr bool M = true;  // has a menu item
constexpr bool K = false; // key, toolbar or internal
constexpr bool W = true;  // runs while the interface is held
constexpr bool H = false; // refused then

void LoadSettings() {
    LoadAllSettings();
    // This comes after the load, so that it acts on the undo setting just read; called first, it
    // would apply the old one. DefaultSettings keeps the same order.
    ApplyUndoSetting();
}
void DefaultSettings() {
    SetDefaultSettings(false);
    ApplyUndoSetting();
}
void SaveSettings() {
    SaveAllSettings();
}
void RunMacro() {
    ExecuteCurrentMacro(true);
}

// Rows are found by number, so their order does not matter to a lookup, but a number must appear
// once: a second row with it would never be reached. In menu rows "&" marks the mnemonic and "\t"
// starts the shortcut column. The Cut row, for example, needs a picture, has a menu item, is
// refused while the interface is held and runs CutCommand.
constexpr CommandInfo kTable[] = {
    {kCmdPlaceSame, "Ctrl+S", R::Always, K, H, SetPositionMode},
    {kCmdPlaceLeftTop, "Ctrl+Home", R::Always, K, H, SetPositionMode},
    {kCmdPlaceLeftBottom, "Ctrl+End", R::Always, K, H, SetPositionMode},
    {kCmdPlaceRightTop, "Ctrl+Page Up", R::Always, K, H, SetPositionMode},
    {kCmdPlaceRightBottom, "Ctrl+Page Down", R::Always, K, H, SetPositionMode},
    {kCmdPlaceCenter, "Ctrl+C", R::Always, K, H, SetPositionMode},
    {kCmdBackgroundColor, "Bac&kground color...", R::Picture, M, H, OnPicture<ChooseBackgroundColor>},
    {kCmdJpegOptions, "&Jpeg I/O...", R::Always, M, H, Plain<JpegOptionsCommand>},
    {kCmdSlideshowOptions, "&Slideshow...", R::Always, M, H, Plain<SlideshowOptionsCommand>},
    {kCmdPrinterOptions, "&Printer...", R::Always, M, H, Plain<RunPrinterOptions>},
    {kCmdContactSheetOptions, "&Contact Sheet...", R::Always, M, H,
     Plain<ContactSheetOptionsCommand>},
    {kCmdMemoryOptions, "&Memory...", R::Always, M, H, Dialog<RunMemoryOptions>},
    {kCmdLoadSettings, "&Load all!", R::Always, M, H, Plain<LoadSettings>},
    {kCmdSaveSettings, "Sa&ve all!", R::Always, M, H, Plain<SaveSettings>},
    {kCmdDefaultSettings, "&Default!", R::Always, M, H, Plain<DefaultSettings>},
    {kCmdHelpContents, "&Contents", R::Always, M, W, Plain<OpenHelpIndex>},
    {kCmdAbout, "&About Tamso 1.A", R::Always, M, H, Plain<ShowAboutBox>},
    {kCmdDiagnosis, "&Diagnosis", R::Always, M, H, Plain<ShowDiagnosis>},
    {kCmdDeviceCaps, "Device &Caps", R::Always, M, H, Dialog<RunDeviceCaps>},
    {kCmdPageUp, "Page Up", R::Always, K, W, Scroll},
    {kCmdPageLeft, "Home", R::Always, K, W, Scroll},
    {kCmdPageRight, "End", R::Always, K, W, Scroll},
    {kCmdLineUp, "Up", R::Always, K, W, Scroll},
    {kCmdLineDown, "Down", R::Always, K, W, Scroll},
    {kCmdLineLeft, "Left", R::Always, K, W, Scroll},
    {kCmdLineRight, "Right", R::Always, K, W, Scroll},
    {kCmdColorDepth, "Color &Depth...", R::Picture, M, H, OnPicture<ColorDepthCommand>},
    {kCmdCommandLine, "start-up", R::Always, K, W, Plain<HandleCommandLine>},
    // Full screen guards itself against a running reader or writer.
    {kCmdFullScreen, "&Full screen!", R::Picture, M, W, Plain<EnterFullScreen>},
    {kCmdCaptureWindow, "&Window", R::ScreenWindows, M, H, Capture},
    {kCmdCaptureClient, "&Client Area", R::ScreenWindows, M, H, Capture},
    {kCmdCaptureArea, "Desktop &Area", R::ScreenImage, M, H, Capture},
    {kCmdCaptureDesktop, "&Desktop", R::ScreenImage, M, H, Capture},
    {kCmdQuantizingOptions, "&Quantizing...", R::Always, M, H, Plain<QuantizingOptionsCommand>},
    {kCmdNew, "&New...", R::Always, M, H, Plain<NewCommand>},
    {kCmdOpen, "&Open...", R::Always, M, H, Plain<OpenCommand>},
    {kCmdSave, "&Save", R::Picture, M, H, Plain<SaveCommand>},
    {kCmdSaveAs, "Save &as...", R::Picture, M, H, Plain<SaveAsCommand>},
    {kCmdDeleteFile, "&Delete...", R::DocumentNamed, M, H, Plain<DeleteDocumentFile>},
    {kCmdPrint, "&Print", R::Picture, M, H, Plain<PrintCommand>},
    {kCmdPrinterSetup, "P&rinter setup...", R::Always, M, H, Plain<PrinterSetupCommand>},
    {kCmdExit, "E&xit", R::Always, M, W, Plain<Exit>},
    {kCmdUndo, "&Undo\tAlt+BkSp", R::UndoAndPicture, M, H, Plain<UndoCommand>},
    {kCmdCut, "Cu&t\tShift+Del", R::Picture, M, H, Plain<CutCommand>},
    {kCmdCopy, "&Copy\tCtrl+Ins", R::Picture, M, H, Plain<CopyCommand>},
    {kCmdPaste, "&Paste\tShift+Ins", R::ClipboardPicture, M, H, Plain<PasteCommand>},
    {kCmdDelete, "&Delete\tCtrl+Del", R::Picture, M, H, Plain<DeleteCommand>},
    {kCmdResize, "Re&size...\tCtrl+R", R::Picture, M, H, Plain<ResizeCommand>},
    {kCmdRedimension, "Red&imension...", R::Picture, M, H, Plain<RedimensionCommand>},
    {kCmdCrop, "Cr&op!", R::AreaExists, M, H, Plain<CropCommand>},
    {kCmdUndefine, "Undef&ine!", R::AreaExists, M, H, Plain<UndefineCommand>},
    {kCmdApply, "Appl&y!", R::AreaDetached, M, H, Plain<ApplyAreaCommand>},
    {kCmdAddText, "&Add Text...", R::Picture, M, H, Plain<AddTextCommand>},
    {kCmdFlipHorizontal, "Flip &Horizontal!", R::Picture, M, H, Flip},
    {kCmdFlipVertical, "Flip &Vertical!", R::Picture, M, H, Flip},
    {kCmdRotateLeft, "Rotate &Left!", R::Picture, M, H, Rotate},
    {kCmdRotateRight, "Rotate &Right!", R::Picture, M, H, Rotate},
    {kCmdGamma, "&Gamma Correction...", R::Picture, M, H, Retouch},
    {kCmdInteractiveRgb, "Interactive &RGB...", R::Picture, M, H, OnPicture<RunInteractiveRgb>},
    {kCmdLogEnhance, "&Log Enhance...", R::Picture, M, H, Retouch},
    {kCmdExpEnhance, "&Exp Enhance...", R::Picture, M, H, Retouch},
    {kCmdSineHEnhance, "S&ineH Enhance...", R::Picture, M, H, Retouch},
    {kCmdHsvAdjust, "&HSV Adjust...", R::Picture, M, H, Retouch},
    {kCmdYCbCrAdjust, "&YCbCr Adjust...", R::Picture, M, H, Retouch},
    {kCmdColorBalance, "Color &Balance...", R::Picture, M, H, Retouch},
    {kCmdContrastEnhance, "Contrast &Enhance...", R::Picture, M, H, Retouch},
    {kCmdGrayscale, "Gray&Scale!", R::Picture, M, H, Plain<GrayscaleCommand>},
    {kCmdNegative, "&Negative!", R::Picture, M, H, Plain<NegativeCommand>},
    {kCmdPaletteEntry, "&Palette entry...", R::PalettePicture, M, H, OnPicture<EditPaletteEntry>},
    {kCmdImageFilters, "Image &filters...", R::Picture, M, H, OnPicture<RunImageFilters>},
    {kCmdMultipleOpen, "&Multiple open...", R::Always, M, H, Plain<MultipleOpenCommand>},
    {kCmdInterfaceOptions, "&Interface...", R::Always, M, H, Dialog<RunInterfaceOptions>},
    {kCmdReopen, "R&eopen", R::ReopenPath, M, H, Plain<ReopenCommand>},
    {kCmdMacroSetup, "&Macro retouch...\tCtrl+M", R::Always, M, H, Plain<MacroSetupCommand>},
    {kCmdRunMacro, "Ctrl+K", R::Always, K, H, Plain<RunMacro>},
    {kCmdPageDown, "Page Down", R::Always, K, W, Scroll},
    {kCmdGifInterlaced, "Save &GIFs interlaced", R::Always, M, H, Plain<ToggleGifInterlaced>},
    {kCmdNextPicture, "Space: next picture", R::Always, K, H, StepPicture},
    {kCmdPreviousPicture, "Backspace: previous picture", R::Always, K, H, StepPicture},
    {kCmdZoomIn, "+: zoom in", R::Always, K, H, Zoom},
    {kCmdZoomOut, "-: zoom out", R::Always, K, H, Zoom},
    {kCmdZoomActual, "Ctrl+0: actual size", R::Always, K, H, Zoom},
    {kCmdZoomFit, "/: fit the picture", R::Always, K, H, Zoom},
    {kCmdHelpKey, "F1, Help buttons", R::Always, K, W, Plain<OpenHelpIndex>},
};

// Kept apart from kTable so that CommandTable() does not list them; here the text tells where the
// code comes from. The cancel request has to be W: a sequence locks the interface on entry, so
// with H it would be refused just when there is something to cancel.
constexpr CommandInfo kPrivateCodes[] = {
    {kMsgIconOrQuadrants, "painting", R::Always, K, W, ShowIconOrQuadrants},
    {kMsgCancelRequest, "busy menus", R::Always, K, W, Plain<RequestCancel>},
    {kMsgSizeQuery, "other programs", R::Always, K, W, AnswerSizeQuery},
    {kMsgRunFileList, "multiple open, command line", R::Always, K, H, Plain<RunFileList>},
    {kMsgToolbarActive, "WM_ACTIVATE", R::Always, K, W, ToolbarActive},
};

// Linear search where the first match wins. The pointer refers to a row of the table passed in,
// and both tables are static, so it stays valid for the whole run and must not be freed.
const CommandInfo* FindIn(std::span<const CommandInfo> rows, int id) {
    for (const CommandInfo& c : rows)
        if (c.id == id) return &c;
    // An unknown number gives null, which callers must check before using the row.
    return nullptr;
}
} // namespace

std::span<const CommandInfo> CommandTable() {
    return kTable;
}

const CommandInfo* FindCommand(int id) {
    // Private codes are not searched, so kMsgCancelRequest gives null here; use
    // FindCommandOrPrivateCode to reach both tables.
    return FindIn(kTable, id);
}

std::span<const CommandInfo> PrivateCodeTable() {
    return kPrivateCodes;
}

bool IsPrivateCode(int code) {
    return FindIn(kPrivateCodes, code) != nullptr;
}

const CommandInfo* FindCommandOrPrivateCode(int id) {
    // Commands come first: a number present in both tables would resolve to its kTable row.
    // kCmdCut is found at once, kMsgSizeQuery misses here and is found in kPrivateCodes, and a
    // number in neither gives null.
    const CommandInfo* row = FindIn(kTable, id);
    return row ? row : FindIn(kPrivateCodes, id);
}
