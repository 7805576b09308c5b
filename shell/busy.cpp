// The busy state of the desktop program: its busy host (the hourglass, the progress
// title, the message pump that keeps the window alive during long operations), the
// one-item busy menus, and the cancel, sequence and quit flags.
#include "shell/busy.h"

#include "base/interface_lock.h"
#include "base/message_boxes.h"
#include "platform/win.h"
#include "shell/busy_desktop.h"
#include "shell/clipboard_commands.h"
#include "shell/shell_state.h"
#include "shell/title.h"
#include "shell/view.h"

namespace {
int waitDepth = 0;
bool waitCursorOn = false;
int lastPercent = -1;
bool cancelRequested = false;
bool askingCancel = false;
bool sequenceRunning = false;
bool sequenceCancelled = false;
int activePumps = 0;

struct PumpScope {
    PumpScope() { ++activePumps; }
    ~PumpScope() { --activePumps; }
};

// Offers a message to the accelerator table of the main window, then translates and
// dispatches it.
void Deliver(MSG& msg) {
    if (hAccel && hMainWnd && TranslateAccelerator(hMainWnd, hAccel, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

// A pump that meets WM_QUIT starts quitting and puts the message back, so that the
// main loop still sees it once the running operation has unwound.
void TakeQuit(const MSG& msg) {
    RequestQuit();
    PostQuitMessage(int(msg.wParam));
}

bool TakeCancel() {
    if (!cancelRequested) return false;
    cancelRequested = false;
    return true;
}

void RestoreCursor() {
    if (CapturePickRunning()) {
        SetCursor(hPickCursor);
        return;
    }
    POINT p{};
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    if (under && under == hMainWnd) {
        SetCursor(hImageCursor);
        return;
    }
    HCURSOR own = under ? reinterpret_cast<HCURSOR>(GetClassLongPtr(under, GCW_HCURSOR)) : nullptr;
    SetCursor(own ? own : LoadCursor(nullptr, IDC_ARROW));
}

// The desktop's busy host: what the free functions of platform/busy_host.h reach.
void DesktopBeginWait() {
    ++waitDepth;
    waitCursorOn = true;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void DesktopEndWait() {
    if (waitDepth > 1) {
        --waitDepth;
        return;
    }
    // An unmatched EndWait must not leave a negative depth behind, or the next wait
    // would end at its first EndWait.
    waitDepth = 0;
    waitCursorOn = false;
    RestoreCursor();
}

// Delivers what waits in the queue, stopping at a confirmed cancel or at quitting.
bool DesktopPoll() {
    if (!Exiting()) {
        PumpScope scope;
        MSG msg;
        while (!cancelRequested && !Exiting() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                TakeQuit(msg);
                break;
            }
            Deliver(msg);
        }
    }
    if (TakeCancel()) return false;
    return !Exiting();
}

// The step between rows: the title shows the new percentage, then the queue is pumped.
bool DesktopProgress(int percent) {
    if (percent != lastPercent) {
        lastPercent = percent;
        if (hMainWnd) SetWindowText(hMainWnd, FormatProgressTitle(BusyName(), percent).c_str());
    }
    return DesktopPoll();
}

void DesktopBeginProgress() {
    lastPercent = -1;
}
void DesktopEndProgress() {
    UpdateTitle();
}

bool DesktopShowBusyMenu(int menuId) {
    if (!hMainWnd) return false;
    HMENU menu = LoadMenu(hInstance, MAKEINTRESOURCE(menuId));
    if (!menu) return false;
    HMENU previous = GetMenu(hMainWnd);
    SetMenu(hMainWnd, menu);
    DrawMenuBar(hMainWnd);
    if (previous && previous != hMainMenu && previous != menu) DestroyMenu(previous);
    return true;
}

void DesktopEnterSequence() {
    LockInterface();
    sequenceRunning = true;
    sequenceCancelled = false;
}

void DesktopLeaveSequence() {
    if (Exiting()) return;
    sequenceRunning = false;
    sequenceCancelled = false;
    if (!FullScreenUp()) {
        RestoreMainMenu();
        FitWindow();
    }
    UnlockInterface();
}

bool DesktopSequenceCancelled() {
    return sequenceCancelled;
}
void DesktopSetSequenceCancelled(bool c) {
    sequenceCancelled = c;
}
} // namespace

void InstallDesktopBusyHost() {
    BusyHost host;
    host.beginWait = DesktopBeginWait;
    host.endWait = DesktopEndWait;
    host.beginProgress = DesktopBeginProgress;
    host.endProgress = DesktopEndProgress;
    host.progress = DesktopProgress;
    host.poll = DesktopPoll;
    host.enterSequence = DesktopEnterSequence;
    host.leaveSequence = DesktopLeaveSequence;
    host.sequenceCancelled = DesktopSequenceCancelled;
    host.setSequenceCancelled = DesktopSetSequenceCancelled;
    host.showBusyMenu = DesktopShowBusyMenu;
    InstallBusyHost(host);
}

int WaitDepth() {
    return waitDepth;
}
bool WaitCursorOn() {
    return waitCursorOn;
}

void RestoreMainMenu() {
    if (!hMainWnd || !hMainMenu) return;
    HMENU shown = GetMenu(hMainWnd);
    if (shown == hMainMenu) return;
    SetMenu(hMainWnd, hMainMenu);
    DrawMenuBar(hMainWnd);
    if (shown) DestroyMenu(shown);
}

bool PumpOneMessage() {
    if (!Exiting()) {
        PumpScope scope;
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0))
            TakeQuit(msg);
        else
            Deliver(msg);
    }
    if (TakeCancel()) return false;
    return !Exiting();
}

// Command 600: the busy menu's item, or a left click during a file sequence.
void RequestCancel() {
    if (Exiting() || askingCancel) return;
    askingCancel = true;
    int answer = AskYesNo("Are you sure you want to Cancel the operation?");
    askingCancel = false;
    if (answer == IDYES && !Exiting()) {
        sequenceCancelled = true;
        cancelRequested = true;
    }
}

bool CancelRequested() {
    return cancelRequested;
}

bool SequenceRunning() {
    return sequenceRunning;
}

int ActivePumps() {
    return activePumps;
}
int LastProgressPercent() {
    return lastPercent;
}
void ResetBusyState() {
    waitDepth = 0;
    waitCursorOn = false;
    lastPercent = -1;
    cancelRequested = askingCancel = false;
    sequenceRunning = sequenceCancelled = false;
    SetBusyName("");
}
