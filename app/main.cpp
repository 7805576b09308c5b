// The desktop program's entry: answers --help and --version, starts the window layer
// (Qt takes its own options out of the arguments), then hands every remaining argument
// to WinMain as one file name; any other option is a usage error.
#include "base/message_boxes.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Qt ends the process when it cannot reach the display; say so plainly instead of
// showing its plugin advice, and end with the same status as the missing-display check.
QtMessageHandler qtHandler = nullptr;
const char* displayName = "";
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "tamso: cannot open display \"%s\" (platform %s).\n", displayName,
                     Env("QT_QPA_PLATFORM"));
        std::fflush(stderr);
        _exit(2);
    }
    if (qtHandler) qtHandler(type, context, text);
}

// The display Qt will open: its -display option, else DISPLAY.
const char* DisplayName(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "-display") || !std::strcmp(argv[i], "--display"))
            return argv[i + 1];
    return Env("DISPLAY");
}

// SIGTERM and SIGINT close the program as the close box does (asking first about a
// changed picture): the handler only writes to a pipe, the main loop reads it.
int signalPipe[2] = {-1, -1};
void OnSignal(int) {
    int saved = errno;
    [[maybe_unused]] ssize_t n = write(signalPipe[1], "x", 1);
    errno = saved;
}

// A menu, box or dialog that is open is cancelled first, innermost first, as Esc
// would; then the main window hears WM_CLOSE and asks about a changed picture as usual.
void CloseMainWindow(int tries) {
    if (!hMainWnd || !IsWindowEnabled(hMainWnd) || ModalLoopRunning()) {
        if (hMainWnd) CancelModalLoop();
        // Still starting up, or a modal loop is ending: try again in a moment.
        if (tries < 100) QTimer::singleShot(100, [tries] { CloseMainWindow(tries + 1); });
        else std::fprintf(stderr, "tamso: a dialog does not close; close it first, then ask again.\n");
        return;
    }
    PostMessage(hMainWnd, WM_CLOSE, 0, 0);
}

// First thing, so that a signal during start-up waits in the pipe instead of killing.
void CatchSignals() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// Once the window layer runs: the main loop reads the pipe.
void WatchSignals() {
    if (signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buf[64];
        while (read(signalPipe[0], buf, sizeof buf) > 0) {
        }
        CloseMainWindow(0);
    });
}

void PrintHelp() {
    std::printf("Usage: tamso [OPTION]... [FILE]...\n"
                "Shows the picture FILE (JPEG, BMP, GIF, Targa, PCX, TIFF, PPM/PGM/PBM) in a\n"
                "window, to look at, retouch and save it. Several files are shown one after\n"
                "another as a slideshow (Options > Slideshow sets it up). A folder opens its\n"
                "first picture; Space and Backspace step to the next and previous picture of\n"
                "the folder.\n"
                "\n"
                "  --help            show this text and exit\n"
                "  --version         show the version and exit\n"
                "  -display NAME     the X display to use (default: $DISPLAY)\n"
                "  --                ends the options: a file may be called \"--help\"\n"
                "\n"
                "Settings are kept in $XDG_CONFIG_HOME/tamso/tamso.ini (~/.config/tamso).\n"
                "On a high-DPI screen, QT_SCALE_FACTOR=2 (or GDK_SCALE=2, or InterfaceScale=2\n"
                "in the settings) draws menus, dialogs and the toolbar twice as large;\n"
                "pictures stay one picture pixel to one screen pixel.\n"
                "For work without windows, see tamso-cli --help.\n");
}

// --help and --version answer without a display. "--" ends the options, so a file
// may be called "--help".
bool AnswerInfoOption(int argc, char** argv, int* status) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) return false;
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            PrintHelp();
            *status = 0;
            return true;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("tamso %s\n", TAMSO_VERSION);
            *status = 0;
            return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (AnswerInfoOption(argc, argv, &status)) return status;
    CatchSignals();
    // X11 unless the user asked for another platform: the program places its windows,
    // grabs the pointer and holds the focus, which Wayland does not allow.
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    // One picture pixel is one screen pixel, whatever the screen's scale factor. The
    // interface scale is the layer's own: it reads QT_SCALE_FACTOR and GDK_SCALE as the
    // user set them (unless the settings fix a scale) and then keeps Qt at 1.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    ReadInterfaceScaleSettings();
    RequestInterfaceScale({settings.InterfaceScale, settings.ScaleFromScreenDpi != 0});
    displayName = DisplayName(argc, argv);
    if (!std::strncmp(Env("QT_QPA_PLATFORM"), "xcb", 3) && !*displayName) {
        std::fprintf(stderr, "tamso: cannot open display: DISPLAY is not set.\n"
                             "tamso needs an X11 display (under Wayland, through XWayland).\n");
        return 2;
    }
    qtHandler = qInstallMessageHandler(StartupMessages);
    InitWindowLayer(&argc, argv);
    qInstallMessageHandler(qtHandler);
    WatchSignals();

    // What Qt left are our words: files, and options Qt does not know, which are
    // refused (a file called so is named after "--").
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        if (!optionsEnded && !std::strcmp(argv[i], "--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "tamso: unknown option '%s'\nTry 'tamso --help' for more information.\n",
                         argv[i]);
            return 2;
        }
        words.emplace_back(argv[i]);
    }
    return WinMain(GetAppInstance(), nullptr, words, SW_SHOWNORMAL);
}
