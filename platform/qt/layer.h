// Internal state of the window layer, shared by the files of platform/qt. The
// handle types of win_types.h are defined here: HWND__ is a window, HMENU__ a menu,
// HDC__ a device context.
#pragma once
#include "platform/win.h"
#include "platform/win_steering.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QFont;

namespace layer {

// Private messages of the layer: the program never sees them handled by its
// procedures; DispatchMessage does the work.
constexpr UINT LM_FIRST = 0x7F00;
constexpr UINT LM_MOUSEACTIVATE = 0x7F01; // lParam = index into the pending mouse store
constexpr UINT LM_TRACKMENU = 0x7F02;     // wParam = bar item index (or -1: keyboard mode)
constexpr UINT LM_QTACTIVATE = 0x7F03;    // Qt activated the window (wParam 1) or not
constexpr UINT LM_LAST = 0x7FFF;
inline bool IsLayerMessage(UINT m) { return m >= LM_FIRST && m <= LM_LAST; }

enum class Kind { Window, Dialog, Button, Edit, Static, ListBox, ComboBox, ScrollBar, Desktop };

struct WindowClass {
    std::string name;
    WNDCLASS wc{};
    std::string menuName; // when given by name
    int menuId = 0;
};

struct ScrollState {
    int min = 0, max = 0, pos = 0;
    bool allowed = true; // ShowScrollBar(FALSE) clears it
    bool forced = false; // ShowScrollBar(TRUE) shows it even with an empty range
    bool Visible() const { return allowed && (forced || max > min); }
};

struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0; // MF_ bits (MF_POPUP with popup set)
    HMENU popup = nullptr;
};

struct Timer {
    HWND hwnd;
    UINT id;
    UINT interval;
    uint32_t due;
    bool fired = false; // a WM_TIMER is waiting to be taken
};

} // namespace layer

struct HMENU__ {
    uint32_t magic = 0x4D454E55;
    bool popup = false;
    std::vector<layer::MenuItem> items;
    HWND attached = nullptr; // window whose bar shows it
};

struct HACCEL__ {
    std::vector<ACCEL> entries;
};

struct HCURSOR__ {
    int stockId = 0;     // IDC_ number, or 0 for a resource cursor
    QImage image;        // resource cursors
    int hotX = 0, hotY = 0;
    bool stock = false;
};

struct HICON__ {
    QImage image;
    bool stock = false;
};

struct HWND__ {
    uint32_t magic = 0x57494E44;
    layer::Kind kind = layer::Kind::Window;
    layer::WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DLGPROC dlgProc = nullptr;
    DWORD style = 0, exStyle = 0;
    std::string text;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // owned top-level windows
    std::vector<HWND> children;
    HMENU menu = nullptr;
    int id = 0;
    HINSTANCE instance = nullptr;
    RECT rect{};       // top-level: screen coordinates; child: parent's client coordinates
    RECT normalRect{}; // before minimising or maximising
    bool visible = false, enabled = true, iconic = false, zoomed = false;
    bool destroying = false, dead = false;
    bool created = false; // WM_CREATE done
    // Painting.
    QImage backing;       // client-size image (null for controls nobody draws on)
    QRegion invalid;
    bool erase = false;
    bool screenDirty = false; // backing changed since the screen copy was refreshed
    int dcCount = 0;
    // Window scroll bars.
    layer::ScrollState hbar, vbar;
    // Extra data.
    std::vector<uint8_t> extra;
    intptr_t userData = 0;
    intptr_t msgResult = 0; // DWL_MSGRESULT
    intptr_t dlgUser = 0;
    bool acceptFiles = false;
    // Dialogs.
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
    int templateId = 0;
    bool modal = false;
    HWND disabledOwner = nullptr;
    HBRUSH dialogBrush = nullptr; // from WM_CTLCOLOR CTLCOLOR_DLG
    // Controls.
    bool suppressNotify = false;
    int limitText = 0;
    bool ownerDraw = false;
    bool surfaceControl = false; // drawn from its backing (frames, owner-draw, custom)
    // Qt side.
    QPointer<QWidget> top;     // the Qt top-level window for top-level windows
    QPointer<QWidget> surface; // shows `backing` (client area; overlay for controls)
    QPointer<QWidget> control; // the Qt control for standard controls
    QPointer<QWidget> hscroll, vscroll; // window scroll bars
    HCURSOR lastCursor = nullptr;
};

namespace layer {

// --- Registry and lookup ----------------------------------------------------------------
bool Alive(HWND h); // a live window of ours
HWND FromWidget(const QWidget* w); // nearest window owning the widget
void Bind(QWidget* w, HWND h);
const std::vector<HWND>& AllWindows();
std::vector<HWND> TopLevelWindows();
WindowClass* FindClass(const std::string& name);
bool IsTopLevel(HWND h);
HWND TopLevelOf(HWND h);
HWND DesktopWindow();
void EnsureApp();

// --- Geometry --------------------------------------------------------------------------------
struct NonClient {
    int frameX = 0, frameY = 0, caption = 0, menu = 0, vbar = 0, hbar = 0;
    int menuLines = 0;
};
NonClient NonClientOf(HWND h);
RECT ClientRectOf(HWND h);    // (0, 0, w, h)
POINT ClientOrigin(HWND h);   // client top-left on the screen
// Recomputes the client size, resizes the backing and moves the Qt widgets; sends
// WM_SIZE when the client size changed and `notify` is set.
void Relayout(HWND h, bool notify);
void SyncQtGeometry(HWND h);
void SyncQtVisibility(HWND h);
bool ReallyVisible(HWND h); // the window and all its parents are visible

// --- Queue -------------------------------------------------------------------------------------
void Post(HWND h, UINT msg, WPARAM wp, LPARAM lp); // from Qt handlers and the layer
void PostInput(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void PumpQt(bool wait, int timeoutMs);
void RemoveMessagesFor(HWND h);
void ResetQueue();
void ResetTimers();
// Modal loops (dialogs, message boxes, menus): runs the queue until done() is true.
// Input for disabled windows is dropped. Whatever makes done() true from outside a
// procedure (Qt closing a menu or a box) calls WakeModalLoop, so the loop's wait ends
// at once. `cancel` ends the loop as Esc would (CancelInnermostModalLoop).
void RunModalLoop(HWND modalWindow, const std::function<bool()>& done,
                  std::function<void()> cancel = {});
void WakeModalLoop();
void CancelInnermostModalLoop();
bool InModalLoop();
// A WM_COMMAND for the window waits in the queue.
bool CommandPending(HWND h);
void FlushScreen(); // copies changed backing images to the screen
uint32_t Now();
// Key state of the message last taken.
void NoteKeyState(const MSG& m);
// Builds a mouse message for the window from widget coordinates.
void QueueMouse(HWND h, UINT msg, QPoint clientPos, Qt::MouseButtons buttons,
                Qt::KeyboardModifiers mods);

// --- Timers ------------------------------------------------------------------------------------
bool TakeDueTimer(HWND filter, MSG* out, bool remove);
int MsUntilNextTimer(); // -1 when no timer
void KillTimersOf(HWND h);
bool AnyTimer();

// --- Painting ----------------------------------------------------------------------------------
void EnsureBacking(HWND h);
void ResizeBacking(HWND h, int w, int hgt);
bool TakePaint(HWND filter, MSG* out);
QImage& ScreenSurface();
bool ScreenFrozen(); // the surface holds a frozen image of the screen (screen_grab_qt.cpp)
void MarkDirty(HWND h);

// --- Windows ------------------------------------------------------------------------------------
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void Activate(HWND h, bool byMouse);
HWND ActiveWindow();
void SetActiveRaw(HWND h);
void NoteFocus(HWND h);

// --- Menus ---------------------------------------------------------------------------------------
bool ValidMenu(HMENU m);
int MenuBarLinesFor(HMENU m, int width);
std::vector<QRect> MenuBarLayout(HMENU m, int width, int* lines);
void PaintMenuBar(QPainter& p, HWND h, const QRect& area, int highlight);
void TrackBarItem(HWND h, int index, bool keyboard);
void MenuKeyboardMode(HWND h);
int FindMnemonicItem(HMENU m, int ch);
MenuItem* FindItemByCommand(HMENU m, UINT id, HMENU* owner = nullptr);
const QFont& MenuFont();
std::string StripMnemonic(const std::string& text, int* mnemonic = nullptr);

// --- Controls ----------------------------------------------------------------------------------
LRESULT ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void CreateControlWidget(HWND h);
Kind ControlKindFor(const std::string& className);
void NotifyParent(HWND control, int code);
std::string ControlText(HWND h);
void SetControlText(HWND h, const std::string& text);
const QFont& DialogFont();
int DialogUnitX(int units);
int DialogUnitY(int units);

// --- Scroll bars -------------------------------------------------------------------------------
QWidget* MakeScrollBarWidget(HWND owner, HWND control, bool vertical, QWidget* parent);
void SyncScrollWidget(QWidget* bar, const ScrollState& s);

// --- Dialogs -------------------------------------------------------------------------------------
LRESULT DialogDispatch(HWND h, UINT msg, WPARAM wp, LPARAM lp);
bool DialogKey(HWND dialog, const MSG& m);

// --- Drawing -----------------------------------------------------------------------------------
QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
QFont QtFontFor(const LOGFONT& lf);
std::string DefaultFamily();

// --- Steering ----------------------------------------------------------------------------------
bool FailingSetTimer();
bool FailingSetDIBits();
bool FailingStretchDIBits();
bool FailingCreateWindow(const std::string& className);
void RunDialogScripts(HWND dialog, int templateId);
void RecordReply(LRESULT r);
extern int sendDepth;

} // namespace layer
