// Start-up in its fixed order, the main loop with its idle work, the exit confirmation
// and the orderly end.
#include "shell/startup.h"

#include "batch/print_dlg.h"
#include "shell/print_commands.h"
#include "codecs/jpeg_options_dlg.h"
#include "color/color_depth_dlg.h"
#include "document/screen_box.h"
#include "document/text_render.h"
#include "shell/title.h"

#include "base/directories.h"
#include "base/interface_lock.h"
#include "base/message_boxes.h"
#include "color/quantize_advice.h"
#include "color/quantizer.h"
#include "document/dib_image.h"
#include "platform/help_window.h"
#include "platform/win.h"
#include "resources/tamso_resources.h"
#include "settings/settings.h"
#include "settings/settings_setters.h"
#include "settings/settings_store.h"
#include "shell/batch_commands.h"
#include "shell/busy.h"
#include "shell/busy_desktop.h"
#include "shell/clipboard_commands.h"
#include "shell/codec_reporter.h"
#include "shell/command_table.h"
#include "shell/document_history.h"
#include "shell/document_state.h"
#include "shell/edit_commands.h"
#include "shell/file_commands.h"
#include "shell/folder_step.h"
#include "shell/help.h"
#include "shell/main_window.h"
#include "shell/menu_rules.h"
#include "shell/desktop_hosts.h"
#include "shell/selection.h"
#include "shell/shell_state.h"
#include "shell/toolbar.h"
#include "shell/view.h"
#include "ui/gui/dialog_utils.h"
#include "ui/gui/text_raster.h"
#include "ui/options_dlg.h"

#include <climits>
#include <new>
#include <unistd.h>

DIBImage currentImage;
HINSTANCE hInstance = nullptr;
HWND hMainWnd = nullptr;
HMENU hMainMenu = nullptr;
HACCEL hAccel = nullptr;
HICON hAppIcon = nullptr;
HCURSOR hImageCursor = nullptr;
HCURSOR hPickCursor = nullptr;
DIBImage* iconImage = nullptr;
uint16_t identityIndices[256];
std::vector<std::string> commandLineWords;
bool startingUp = false;
bool helpUsed = false;
std::string helpPath;
HBRUSH faceBrush = nullptr;

bool Exiting() {
    return QuitRequested();
}

namespace {
bool shutdownDone = false;
bool exitDeferred = false;
bool classesRegistered = false;

constexpr const char* kMainClass = "TAMSO";
constexpr const char* kFullClass = "TamsoFull";

// Undoes the steps taken so far after a start-up failure, shows the message without an
// owner and reports the failure.
bool Fail(const char* message) {
    ReleaseShellState();
    MessageBox(nullptr, message, kProductCaption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool RegisterClasses() {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MAINWNDPROC;
    wc.hInstance = hInstance;
    wc.lpszMenuName = MAKEINTRESOURCE(kMainMenu);
    wc.lpszClassName = kMainClass;
    if (!RegisterClass(&wc)) return Fail("Cannot register main window class");
    classesRegistered = true;
    WNDCLASS full{};
    full.lpfnWndProc = FULLWNDPROC;
    full.hInstance = hInstance;
    full.lpszClassName = kFullClass;
    if (!RegisterClass(&full)) return Fail("Cannot register utility window class");
    return true;
}

int DetermineDisplayClass() {
    HDC screen = GetDC(nullptr);
    int raster = GetDeviceCaps(screen, RASTERCAPS);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    if (raster & RC_PALETTE) return 1;
    return bits >= 8 ? 2 : 0;
}

void DeliverMessage(MSG& msg) {
    if (hAccel && hMainWnd && TranslateAccelerator(hMainWnd, hAccel, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}
} // namespace

std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        std::string cwd;
        return CurrentDirectory(cwd) ? cwd : ".";
    }
    std::string path(buffer, size_t(n));
    return DirectoryOf(path);
}

std::vector<std::string> HelpPageDirectoriesFor(const std::string& programDir,
                                                const std::string& buildDir,
                                                const std::string& installDir,
                                                const std::string& sourceDir) {
    std::vector<std::string> dirs = {programDir + "/help", programDir + "/../share/tamso/help"};
    // A program run from its build tree shows the pages of the sources it was built from;
    // an installed copy of older pages must not shadow them.
    const bool inBuildTree = !buildDir.empty() && (programDir == buildDir ||
                                                   programDir.rfind(buildDir + "/", 0) == 0);
    if (inBuildTree && !sourceDir.empty()) dirs.push_back(sourceDir);
    if (!installDir.empty()) dirs.push_back(installDir);
    if (!inBuildTree && !sourceDir.empty()) dirs.push_back(sourceDir);
    return dirs;
}

std::vector<std::string> HelpPageDirectories() {
#ifdef TAMSO_INSTALL_HELP_DIR
    const std::string installDir = TAMSO_INSTALL_HELP_DIR;
#else
    const std::string installDir;
#endif
#ifdef TAMSO_SOURCE_HELP_DIR
    const std::string sourceDir = TAMSO_SOURCE_HELP_DIR;
#else
    const std::string sourceDir;
#endif
#ifdef TAMSO_BUILD_DIR
    const std::string buildDir = TAMSO_BUILD_DIR;
#else
    const std::string buildDir;
#endif
    return HelpPageDirectoriesFor(ProgramDirectory(), buildDir, installDir, sourceDir);
}

bool StartUp(HINSTANCE instance, HINSTANCE previous, const std::vector<std::string>& words,
             int showCommand) {
    // 1. The instance. (No 3D-controls library exists here; only its names are read.)
    hInstance = instance;
    InstallQtMessageBoxes();
    ReadCtl3dNames();
    RegisterTamsoResources();
    InstallDesktopBusyHost();
    InstallDesktopHosts();
    InstallHelpWindow(HelpPageDirectories());
    // Each argument is one name (it may contain spaces); an argument of blanks only names
    // nothing. Names are made absolute now, before anything changes the current directory.
    std::vector<std::string> names;
    for (const std::string& w : words)
        if (w.find_first_not_of(" \t") != std::string::npos) names.push_back(AbsolutePath(w));

    ResetView();
    // 2. The thumbnail image of the minimised window.
    iconImage = new (std::nothrow) DIBImage;
    if (!iconImage) return false;
    iconImage->EnableUndo(false);

    // 3. Window classes (a second instance uses the first one's) and the icon.
    if (!previous && !RegisterClasses()) return false;
    hAppIcon = LoadIcon(hInstance, MAKEINTRESOURCE(kAppIcon));

    // 4. Cursors and flags.
    ResetBusyState();
    hImageCursor = LoadCursor(hInstance, MAKEINTRESOURCE(kImageCursor));
    hPickCursor = LoadCursor(hInstance, MAKEINTRESOURCE(kPickCursor));
    startingUp = true;
    helpUsed = false;

    // 5. The file dialogs start in the current directory.
    std::string cwd;
    if (CurrentDirectory(cwd)) SetFileDirectory(cwd);

    // 6. Working memory of the modules: none held for the session, each colour
    // conversion makes its own quantizer.

    // 7. The main window; its WM_CREATE keeps the menu.
    HWND main = CreateWindow(kMainClass, kProductCaption, WS_OVERLAPPEDWINDOW, 10, 10, 300, 300,
                             nullptr, nullptr, hInstance, nullptr);
    if (!main) return Fail("Cannot create main window");
    hMainWnd = main;
    messageBoxMainWindow = main;

    // 8. Colour index table, display class, settings.
    for (int i = 0; i < 256; ++i)
        identityIndices[i] = uint16_t(i);
    displayClass = DetermineDisplayClass();
    // The resize-on-load box: the maximised client area less a menu bar.
    SetScreenBox(GetSystemMetrics(SM_CXFULLSCREEN),
                 GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU));
    LoadAllSettings();

    // 9. Undo, help file.
    currentImage.EnableUndo(settings.EnableUndo != 0);
    selectionImage.EnableUndo(false);
    helpPath = ProgramDirectory() + "/tamso.hlp";

    // 10. Scroll bars and background colour. The three images were built before the
    // settings were read, so each takes the configured colour now.
    ShowScrollBar(hMainWnd, SB_BOTH, settings.ShowSBars ? TRUE : FALSE);
    UseScrollBars(settings.ShowSBars != 0);
    const unsigned background = DefaultBackgroundRgb();
    for (DIBImage* image : {&currentImage, &selectionImage, &previewImage})
        image->SetBackgroundRgb(background);

    // 11. The toolbar, collapsed or docked on the side the settings say.
    if (!CreateToolbar(hInstance, previous, settings.TBarCaption != 0, settings.TBarRight == 0))
        return Fail("Cannot create toolbar");

    // 12. Drops, the window for the empty document.
    DragAcceptFiles(hMainWnd, TRUE);
    MeasureMenuWidths();
    SetWindowPos(hMainWnd, nullptr, 0, 0, 320, 400, SWP_NOMOVE | SWP_NOZORDER);
    startingUp = false;
    FitWindow();
    SetDocumentUntitled();

    // 13. Show the window, then the toolbar beside it unless starting minimised.
    ShowWindow(hMainWnd, showCommand);
    UpdateWindow(hMainWnd);
    AllowToolbar();
    SetPreviewButtonImage(settings.JpegDecompressionSetup);
    if (showCommand != SW_MINIMIZE && showCommand != SW_SHOWMINIMIZED &&
        showCommand != SW_SHOWMINNOACTIVE)
        ShowToolbar();

    // 14. The selection frame brushes and the area's links; the default printer.
    InstallSelectionArea();
    InstallTextRasterizer(GdiRasterizeText);
    LoadDefaultPrinter();

    // 15. Keyboard.
    hAccel = LoadAccelerators(hInstance, kMainAccelName);
    if (!hAccel) ShowWarning("No accelerators");

    // 16. Quantizing options that do not suit the display are offered a change.
    if (settings.AutoQuantize && AutoQuantizeSetup(displayClass)) SaveAllSettings();

    // 17. The names of the command line, opened once the loop runs.
    if (!names.empty()) {
        commandLineWords = std::move(names);
        PostMessage(hMainWnd, WM_USER, kCmdCommandLine, 0);
    }

    // 18. The dialogs' background brush.
    faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    SetDialogFaceBrush(faceBrush);
    // The codecs' messages in the message box; the JPEG library's stages in the title.
    InstallDesktopCodecReporter();
    InstallBatchCommands();
    return true;
}

void IdleWork() {
    if (FullScreenUp() || Exiting()) return;
    UpdateMenus();
    ToolbarIdle();
}

int RunMessageLoop() {
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0)) {
        DeliverMessage(msg);
        IdleWork();
        if (exitDeferred && hMainWnd) {
            exitDeferred = false;
            PostMessage(hMainWnd, WM_USER, kCmdExit, 0);
        }
    }
    return int(msg.wParam);
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const std::vector<std::string>& words,
            int showCommand) {
    if (!StartUp(instance, previous, words, showCommand)) return 0;
    return RunMessageLoop();
}

void HandleCommandLine() {
    std::vector<std::string> words = std::move(commandLineWords);
    commandLineWords.clear();
    if (words.empty()) return;
    if (words.size() == 1) {
        // A folder opens its first picture.
        if (!OpenFolderByName(words.front())) OpenByName(words.front());
        return;
    }
    // Several names: a slideshow over them.
    if (!PrepareCommandLineList(PicturesOfNames(words))) {
        ShowOutOfMemory();
        return;
    }
    PostMessage(hMainWnd, WM_USER, kMsgRunFileList, 0);
}

bool ConfirmExit() {
    if (Exiting()) return true;
    // The interface lock counts as a running operation too: a colour conversion pumps
    // messages like a reader does.
    bool running = !currentImage.IsIdle() || SequenceRunning() || !InterfaceFree();
    if (!running) return ConfirmDiscard();
    if (AskYesNo("Cancel current operation and exit?") != IDYES) return false;
    RequestQuit();
    SetDocumentModified(false);
    if (SequenceRunning()) SetSequenceCancelled(true);
    if (hMainWnd) PostMessage(hMainWnd, WM_USER, kCmdExit, 0);
    // The running reader or writer is not unwound from here: its next pump returns false
    // now that quitting is requested, and it cleans up in its own frame.
    return false;
}

bool AtTopLevel() {
    return MainWindowDepth() <= 1 && ActivePumps() == 0;
}

void ShutdownWhenSafe() {
    if (AtTopLevel())
        Shutdown();
    else
        exitDeferred = true;
}

void Shutdown() {
    if (shutdownDone) return;
    shutdownDone = true;
    // Every pump stops at once; the toolbar's state goes into the settings written at
    // every exit, with the main menu back in place.
    RequestQuit();
    settings.TBarCaption = ToolbarCollapsed() ? 1 : 0;
    settings.TBarRight = ToolbarOnLeft() ? 0 : 1;
    RestoreMainMenu();
    SaveInterfaceSettings();
    // The main window's WM_DESTROY ends the loop.
    ReleaseShellState();
}

// Everything the shell holds, in one place: start-up failure, the end of the program
// and the tests all release through here, so a new resource is added once. Each step
// is safe when its resource was never taken.
void ReleaseShellState() {
    // The windows and what they draw with.
    if (FullScreenUp()) DestroyWindow(FullScreenWindow());
    DiscardIconThumbnail();
    CloseHelp();
    DestroyToolbar();
    if (hMainWnd) DestroyWindow(hMainWnd);
    hMainWnd = nullptr;
    hMainMenu = nullptr;
    messageBoxMainWindow = nullptr;
    ReleaseSelectionArea();
    SetDialogFaceBrush(nullptr);
    if (faceBrush) DeleteObject(faceBrush);
    faceBrush = nullptr;
    if (hAppIcon) DestroyIcon(hAppIcon);
    hAppIcon = nullptr;
    if (hImageCursor) DestroyCursor(hImageCursor);
    if (hPickCursor) DestroyCursor(hPickCursor);
    hImageCursor = hPickCursor = nullptr;
    if (hAccel) DestroyAcceleratorTable(hAccel);
    hAccel = nullptr;
    if (classesRegistered) {
        UnregisterClass(kMainClass, hInstance);
        UnregisterClass(kFullClass, hInstance);
        classesRegistered = false;
    }
    FreePrinter();
    if (iconImage) {
        iconImage->Clear();
        delete iconImage;
        iconImage = nullptr;
    }
    // The document and what the view and the text drawing keep.
    ResetDocumentState();
    currentImage.Clear();
    RestartDocumentHistory();
    currentImage.SetRun(nullptr);
    selectionImage.Clear();
    InstallTextRasterizer(nullptr);
    ResetView();
    RemoveDesktopCodecReporter();
    commandLineWords.clear();
    startingUp = false;
}

// The release, and the flags that a real run sets only once re-armed for the next test.
void ResetShellForTests() {
    ReleaseShellState();
    shutdownDone = exitDeferred = false;
    ResetBusyState();
    ResetQuitFlag();
    ResetInterfaceLock();
}
