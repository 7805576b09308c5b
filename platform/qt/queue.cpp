// The one message queue: posted messages and input in arrival order, then WM_QUIT,
// then WM_PAINT for a window with an invalid region, then WM_TIMER. Qt's event
// processing runs only from here (and from the modal loops built on it) and only
// adds messages; procedures run from DispatchMessage and SendMessage.
#include "platform/qt/layer.h"
#include "platform/qt/widgets.h"
#include "platform/text.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <deque>

namespace layer {

// How many SendMessage calls are running, nested ones included. Procedures called straight from
// DispatchMessage do not count.
int sendDepth = 0;

namespace {
// One entry of the queue; input entries are checked again when taken, because the
// window they were meant for may have been disabled meanwhile (a modal loop began).
struct Entry {
    MSG msg;
    // Take checks marked entries against Refused once more; posted messages are handed out
    // whatever the state of their window.
    bool input = false;
};
std::deque<Entry> queue;
// Cancel actions of the running modal loops, innermost last.
std::vector<std::function<void()>> modalCancels;
// Quit is a flag and not an entry, so it comes after all queued messages. Posting it twice before
// it is taken gives one WM_QUIT with the later code.
bool quitPosted = false;
int quitCode = 0;
LRESULT lastReply = 0;
std::map<std::string, UINT> registered;
UINT nextRegistered = WM_REGISTERED_FIRST;
DWORD lastMessageTime = 0;
std::vector<MSG> pendingMouse; // clicks waiting for WM_MOUSEACTIVATE
POINT cursorPos{0, 0};
LPARAM keyBits = 0; // modifier bits of the last message taken
WPARAM mouseBits = 0;
QTimer* wakeTimer = nullptr;
int stalledWaits = 0;

// A window filter also lets through messages for the window's children. A range of 0 to 0 means
// any message.
bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// Input for a disabled window (the owner of a modal dialog) is refused.
bool Refused(HWND h, UINT msg) {
    // Key releases and the layer's activation message pass even for a disabled window. Activation
    // has to, because HandleLayerMessage hands it on from a disabled owner to the window it owns.
    if (msg == WM_KEYUP || msg == WM_SYSKEYUP || msg == LM_QTACTIVATE) return false;
    if (!Alive(h)) return true;
    // A window counts as disabled when it or its top-level window is, but the window that has the
    // mouse capture still gets its input.
    return (!h->enabled || !TopLevelOf(h)->enabled) && GetCapture() != h;
}

// Finds the next message in the order entries, quit, paint, timer. Entries that do not match stay
// where they are. Input refused by now is dropped even when the caller only looks.
bool Take(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->input && Refused(it->msg.hwnd, it->msg.message)) {
            it = queue.erase(it);
            continue;
        }
        if (!Matches(it->msg, filter, first, last)) {
            ++it;
            continue;
        }
        *out = it->msg;
        // The message is copied out before this, since erasing makes the iterator invalid.
        if (remove) queue.erase(it);
        return true;
    }
    // Quit ignores the window filter and the message range, so a loop that waits for special
    // messages still learns of it.
    if (quitPosted) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(quitCode), 0, Now(), cursorPos};
        if (remove) quitPosted = false;
        return true;
    }
    // Paint and timer messages are made on demand, so the range is tested here. A caller that asks
    // for keyboard messages only gets neither.
    bool wantPaint = (first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last);
    if (wantPaint && TakePaint(filter, out)) return true;
    bool wantTimer = (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last);
    if (wantTimer && TakeDueTimer(filter, out, remove)) return true;
    return false;
}
} // namespace

void Post(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Does not check the window; PostMessage does that for callers outside the layer.
    queue.push_back(Entry{MSG{h, msg, wp, lp, Now(), cursorPos}, false});
}

void PostInput(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Input is refused on arrival as well as when taken, because the window may be disabled at
    // either moment.
    if (!Alive(h) || Refused(h, msg)) return;
    // Only the last entry can take up a new move. In the sequence move, click, move the second
    // move gets its own entry, so the click keeps its place. A merged entry keeps the time of the
    // first move.
    if (msg == WM_MOUSEMOVE && !queue.empty() && queue.back().msg.message == WM_MOUSEMOVE &&
        queue.back().msg.hwnd == h) {
        MSG& last = queue.back().msg; // moves coalesce, as they always did
        last.lParam = lp;
        last.wParam = wp;
        last.pt = cursorPos;
        return;
    }
    queue.push_back(Entry{MSG{h, msg, wp, lp, Now(), cursorPos}, true});
}

void WakeModalLoop() {
    // A null message makes the waiting GetMessage return, so the loop tests its end
    // condition again. One is enough while it is still waiting in the queue.
    for (const Entry& e : queue)
        if (!e.msg.hwnd && e.msg.message == WM_NULL) return;
    Post(nullptr, WM_NULL, 0, 0);
    // Qt may be asleep inside PumpQt, where a new queue entry alone would go unnoticed.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

bool CommandPending(HWND h) {
    for (const Entry& e : queue)
        if (e.msg.hwnd == h && e.msg.message == WM_COMMAND) return true;
    return false;
}

void CancelInnermostModalLoop() {
    // This only asks the loop to end; its entry goes when RunModalLoop returns. An innermost loop
    // without a cancel action is left alone, and no outer loop is cancelled in its place.
    if (!modalCancels.empty() && modalCancels.back()) modalCancels.back()();
}

bool InModalLoop() { return !modalCancels.empty(); }

void RemoveMessagesFor(HWND h) {
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->msg.hwnd == h) it = queue.erase(it);
        else ++it;
    }
}

void FlushScreen() {
    // update() only schedules a repaint, which Qt carries out in the event processing that follows
    // in PumpQt. Much drawing between two pumps therefore costs one repaint per window.
    for (HWND h : AllWindows()) {
        if (h->screenDirty) {
            h->screenDirty = false;
            if (h->surface) h->surface->update();
        }
    }
}

// Without wait it handles what Qt has and returns. With wait it sleeps until an event arrives or
// the time is up; a negative time sets no limit. Callers first make a pass without waiting and
// look at the queue, so that they do not sleep on a message already there.
void PumpQt(bool wait, int timeoutMs) {
    EnsureApp();
    FlushScreen();
    if (!wait) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    if (!wakeTimer) {
        wakeTimer = new QTimer;
        wakeTimer->setSingleShot(true);
    }
    // Qt's waiting call takes no time limit here, so a timer event ends the sleep. At least 1 ms
    // is used, even for a timer already due.
    if (timeoutMs >= 0) wakeTimer->start(std::max(1, timeoutMs));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    // Stopped after each wait, so that a leftover timeout cannot cut a later one short.
    wakeTimer->stop();
}

// Keeps what GetKeyState reports in step with the messages taken, not with the keyboard at this
// moment.
void NoteKeyState(const MSG& m) {
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
        keyBits = m.lParam & (kShiftBit | kCtrlBit | kAltBit);
    } else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
        mouseBits = m.wParam;
        // Mouse messages carry Shift and Control but not Alt, so the Alt bit stays as the last key
        // message left it.
        keyBits = (m.wParam & MK_SHIFT ? kShiftBit : 0) | (m.wParam & MK_CONTROL ? kCtrlBit : 0) |
                  (keyBits & kAltBit);
    }
    lastMessageTime = m.time;
}

// The point comes relative to h, is turned into screen coordinates and then made relative to the
// receiver, which is the capture window if there is one. With h at (100, 50) and p at (10, 10) the
// screen point is (110, 60); a capture window at (200, 50) gets (-90, 10). The receiver must
// therefore read both halves of lParam as signed.
void QueueMouse(HWND h, UINT msg, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    if (!Alive(h)) return;
    POINT origin = ClientOrigin(h);
    POINT screen{origin.x + p.x(), origin.y + p.y()};
    cursorPos = screen;
    HWND capture = GetCapture();
    HWND target = capture ? capture : h;
    POINT to = ClientOrigin(target);
    int x = screen.x - to.x, y = screen.y - to.y;
    WPARAM mk = 0;
    if (buttons & Qt::LeftButton) mk |= MK_LBUTTON;
    if (buttons & Qt::RightButton) mk |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) mk |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) mk |= MK_SHIFT;
    if (mods & Qt::ControlModifier) mk |= MK_CONTROL;
    LPARAM lp = MAKELPARAM(x, y);
    if (!capture) {
        // Leaving here also keeps a click on a disabled window out of pendingMouse.
        if (!target->enabled || !TopLevelOf(target)->enabled) return;
        PostInput(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(HTCLIENT, msg));
    }
    bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    // A press in a window that is not active must first ask whether it activates. The click is set
    // aside and its index travels in lParam; HandleLayerMessage asks the window and then delivers
    // the click or drops it.
    if (down && !capture && TopLevelOf(target) != ActiveWindow()) {
        pendingMouse.push_back(MSG{target, msg, mk, lp, Now(), screen});
        PostInput(target, LM_MOUSEACTIVATE, 0, LPARAM(pendingMouse.size() - 1));
        return;
    }
    PostInput(target, msg, mk, lp);
}

void RecordReply(LRESULT r) { lastReply = r; }

// The end condition is tested before the first wait and after each message. A condition that
// changes without a message therefore needs WakeModalLoop, or the loop sleeps on.
void RunModalLoop(HWND modal, const std::function<bool()>& done, std::function<void()> cancel) {
    modalCancels.push_back(std::move(cancel));
    // Takes the cancel action off on every way out, so the list matches the loops still running.
    // It may already be empty if ResetQueue ran inside the loop.
    struct Pop {
        ~Pop() {
            if (!modalCancels.empty()) modalCancels.pop_back();
        }
    } pop;
    while (!done()) {
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(int(m.wParam)); // the outer loop sees the quit too
            break;
        }
        // Keys the dialog uses itself are neither translated nor dispatched. The window can be
        // destroyed by any message, so it is tested each time.
        if (modal && Alive(modal) && IsDialogMessage(modal, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

static void HandleLayerMessage(const MSG* m) {
    HWND h = m->hwnd;
    switch (m->message) {
    case LM_MOUSEACTIVATE: {
        size_t i = size_t(m->lParam);
        // The index is stale when the list was cleared after the message was queued.
        if (i >= pendingMouse.size()) return;
        MSG click = pendingMouse[i];
        // The list is emptied only when its last click is handled. Removing single entries would
        // shift the indexes that queued messages still carry.
        if (i + 1 == pendingMouse.size()) pendingMouse.clear();
        if (!Alive(click.hwnd)) return;
        HWND top = TopLevelOf(click.hwnd);
        LRESULT r = SendMessage(click.hwnd, WM_MOUSEACTIVATE, WPARAM(top),
                                MAKELPARAM(HTCLIENT, click.message));
        // The reply decides two things apart: whether the window is activated, and whether the
        // click is eaten. MA_NOACTIVATE activates nothing but still lets the click through.
        if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) Activate(top, true);
        if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return;
        // The reply or the activation may have destroyed the window. The click never came out of
        // the queue itself, so its key and button state is noted here.
        if (Alive(click.hwnd)) {
            NoteKeyState(click);
            CallProc(click.hwnd, click.message, click.wParam, click.lParam);
        }
        return;
    }
    case LM_TRACKMENU:
        if (Alive(h)) TrackBarItem(h, int(m->wParam), false);
        return;
    case LM_QTACTIVATE:
        if (!Alive(h) || !h->top) return;
        // Qt reports activation late; only its state at this moment counts.
        if (bool(m->wParam) != h->top->isActiveWindow()) return;
        if (m->wParam) {
            if (h->enabled) {
                Activate(h, false);
            } else {
                // A disabled owner passes activation to its enabled owned window.
                for (HWND o : TopLevelWindows())
                    if (o->owner == h && o->visible && o->enabled) {
                        Activate(o, false);
                        break;
                    }
            }
        } else if (ActiveWindow() == h && !QApplication::activeWindow()) {
            // Another program took the activation.
            SetActiveRaw(nullptr);
            SendMessage(h, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, h->iconic ? 1 : 0), 0);
        }
        return;
    default: return;
    }
}

} // namespace layer

using namespace layer;

BOOL ModalLoopRunning() { return InModalLoop() ? TRUE : FALSE; }
void CancelModalLoop() { CancelInnermostModalLoop(); }

// Alternates between letting Qt add messages and looking for one that matches, and sleeps no
// longer than until the next timer. It returns FALSE for WM_QUIT and for a null msg.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) return FALSE;
    QElapsedTimer idle;
    idle.start();
    for (;;) {
        PumpQt(false, 0);
        if (Take(msg, hwnd, first, last, true)) {
            NoteKeyState(*msg);
            return msg->message != WM_QUIT;
        }
        int t = MsUntilNextTimer();
        if (steering::ManualClock()) {
            // On the manual clock a timer is not waited for: one due in 200 ms moves the clock on
            // by 200, and the next round finds it due.
            if (t >= 0) {
                steering::AdvanceClock(uint32_t(t));
                continue;
            }
            // This measures real time, even though the layer's clock stands still. The null
            // message returned with TRUE lets a modal loop test its end condition again and is not
            // taken for a quit.
            if (idle.elapsed() > 5000) {
                // Nothing can ever arrive: a test waits for a message nobody sends.
                std::fprintf(stderr, "GetMessage: nothing to wait for (manual clock)\n");
                ++stalledWaits;
                *msg = MSG{nullptr, WM_NULL, 0, 0, Now(), cursorPos};
                return TRUE;
            }
            // Short sleeps, so that the limit above is reached even when no event ever comes.
            PumpQt(true, 50);
            continue;
        }
        PumpQt(true, t < 0 ? -1 : t);
    }
}

// Unlike GetMessage it returns TRUE for WM_QUIT too, so the caller has to look at the message. The
// key state is noted even when the message stays in the queue.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags) {
    if (!msg) return FALSE;
    PumpQt(false, 0);
    if (!Take(msg, hwnd, first, last, (removeFlags & PM_REMOVE) != 0)) return FALSE;
    NoteKeyState(*msg);
    return TRUE;
}

// Returns once a message could be taken and leaves it for the caller to fetch.
BOOL WaitMessage() {
    PumpQt(false, 0);
    MSG m;
    while (!Take(&m, nullptr, 0, 0, false)) {
        int t = MsUntilNextTimer();
        if (steering::ManualClock() && t >= 0) steering::AdvanceClock(uint32_t(t));
        else PumpQt(true, t);
        PumpQt(false, 0);
    }
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted: such a message reaches no procedure but ends a wait, as
    // RunSetupDialog uses it.
    if (hwnd && !Alive(hwnd)) return FALSE;
    EnsureApp();
    Post(hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

// Calls the procedure at once, past the queue. The window may be gone afterwards, so it is not
// touched again.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Alive(hwnd)) return 0;
    ++sendDepth;
    LRESULT r = CallProc(hwnd, message, wParam, lParam);
    --sendDepth;
    return r;
}

// The result is only recorded for LastReply; the sender still gets what the procedure returns.
BOOL ReplyMessage(LRESULT result) {
    RecordReply(result);
    return sendDepth > 0;
}
BOOL InSendMessage() { return sendDepth > 0; }

LRESULT DispatchMessage(const MSG* msg) {
    // A message without a window ends here, which is all that happens to the null messages that
    // wake a loop.
    if (!msg || !msg->hwnd) return 0;
    if (IsLayerMessage(msg->message)) {
        HandleLayerMessage(msg);
        return 0;
    }
    if (!Alive(msg->hwnd)) return 0;
    // A timer set with a callback calls that instead of the window's procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, UINT(msg->wParam), msg->time);
        return 0;
    }
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int vk = int(msg->wParam);
    bool ctrl = msg->lParam & kCtrlBit, alt = msg->lParam & kAltBit;
    // The key message brings its character along in lParam; 21 bits hold any Unicode code point.
    unsigned ch = unsigned((msg->lParam >> kCharShift) & 0x1FFFFF);
    // Ctrl with a letter gives the control codes, so Ctrl+C becomes 3. Ctrl together with Alt is
    // left out, because AltGr reports both and types a real character.
    if (ctrl && !alt && vk >= 'A' && vk <= 'Z') ch = unsigned(vk - 'A' + 1);
    else if (vk == VK_RETURN) ch = 13;
    else if (vk == VK_ESCAPE) ch = 27;
    else if (vk == VK_BACK) ch = 8;
    else if (vk == VK_TAB) ch = 9;
    else if (ch == 0 && alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        ch = unsigned(vk >= 'A' ? vk - 'A' + 'a' : vk); // Alt+letter carries the letter
    else if (ch < 32 || ch == 127) ch = 0;
    if (!ch) return FALSE;
    UINT m = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Put at the front, so that the character follows its key press before anything queued later.
    // It counts as input and is dropped if the window is disabled by the time it is taken.
    queue.push_front(Entry{MSG{msg->hwnd, m, WPARAM(ch), msg->lParam, msg->time, msg->pt}, true});
    return TRUE;
}

// Names are compared without regard to case, and a name keeps its number for the whole run, even
// across ResetQueue.
UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) return 0;
    std::string key = text::ToLowerAscii(name);
    auto it = registered.find(key);
    if (it != registered.end()) return it->second;
    UINT n = nextRegistered++;
    registered[key] = n;
    return n;
}

DWORD GetMessageTime() { return lastMessageTime; }

// Knows the modifiers and the left and right buttons; any other key reads as up. The value for a
// pressed key is negative as a short, so callers can test the sign.
short GetKeyState(int vk) {
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = keyBits & kShiftBit; break;
    case VK_CONTROL: down = keyBits & kCtrlBit; break;
    case VK_MENU: down = keyBits & kAltBit; break;
    case 0x01: down = mouseBits & MK_LBUTTON; break;
    case 0x02: down = mouseBits & MK_RBUTTON; break;
    default: break;
    }
    return down ? short(0x8000) : 0;
}

// Asks Qt and not the last message taken, so the answer can be ahead of what is still in the
// queue.
short GetAsyncKeyState(int vk) {
    EnsureApp();
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    Qt::MouseButtons b = QGuiApplication::mouseButtons();
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = m & Qt::ShiftModifier; break;
    case VK_CONTROL: down = m & Qt::ControlModifier; break;
    case VK_MENU: down = m & Qt::AltModifier; break;
    case 0x01: down = b & Qt::LeftButton; break;
    case 0x02: down = b & Qt::RightButton; break;
    default: break;
    }
    return down ? short(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = cursorPos;
    return TRUE;
}
BOOL SetCursorPos(int x, int y) {
    cursorPos = {x, y};
    return TRUE;
}

namespace steering {
LRESULT LastReply() { return lastReply; }
void ProcessPendingEvents() { PumpQt(false, 0); }
int StalledWaits() { return stalledWaits; }
} // namespace steering

namespace layer {
// Drops waiting messages, clicks set aside, a pending quit and the cancel actions. Registered
// names, key state and cursor position stay.
void ResetQueue() {
    queue.clear();
    modalCancels.clear();
    stalledWaits = 0;
    quitPosted = false;
    pendingMouse.clear();
}
} // namespace layer
