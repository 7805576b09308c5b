// Timers and the layer's clock. WM_TIMER is made only when the queue is otherwise
// empty, one per timer however late it is; the next one is due an interval after the
// message was taken. Tests may switch to a manual clock that only moves on request.
#include "platform/qt/layer.h"

#include <QElapsedTimer>

namespace layer {
namespace {
std::vector<Timer> timers;
QElapsedTimer realClock;
bool manual = false;
uint32_t manualNow = 0;
bool failSetTimer = false;
UINT nextAnonymousId = 0x7000;

uint32_t RealNow() {
    if (!realClock.isValid()) realClock.start();
    return uint32_t(realClock.elapsed()) + 1000; // never 0
}
bool Due(const Timer& t, uint32_t now) { return int32_t(now - t.due) >= 0; }
} // namespace

uint32_t Now() { return manual ? manualNow : RealNow(); }

bool TakeDueTimer(HWND filter, MSG* out, bool remove) {
    uint32_t now = Now();
    Timer* best = nullptr;
    for (Timer& t : timers) {
        if (!Due(t, now)) continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
        if (t.hwnd && !Alive(t.hwnd)) continue;
        if (!best || int32_t(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    *out = MSG{best->hwnd, WM_TIMER, WPARAM(best->id), 0, now, {0, 0}};
    GetCursorPos(&out->pt);
    if (remove) best->due = now + best->interval;
    return true;
}

int MsUntilNextTimer() {
    if (timers.empty()) return -1;
    uint32_t now = Now();
    int best = -1;
    for (const Timer& t : timers) {
        int d = Due(t, now) ? 0 : int(t.due - now);
        if (best < 0 || d < best) best = d;
    }
    return best;
}

void KillTimersOf(HWND h) {
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [h](const Timer& t) { return t.hwnd == h; }),
                 timers.end());
}
bool AnyTimer() { return !timers.empty(); }
bool FailingSetTimer() { return failSetTimer; }
void ResetTimers() { timers.clear(); }

} // namespace layer

using namespace layer;

UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TIMERPROC proc) {
    if (failSetTimer) return 0;
    if (hwnd && !Alive(hwnd)) return 0;
    EnsureApp();
    if (!hwnd && id == 0) id = nextAnonymousId++;
    UINT interval = milliseconds ? milliseconds : 1;
    for (Timer& t : timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = interval;
            t.due = Now() + interval;
            return id ? id : 1;
        }
    }
    (void)proc; // no timer callbacks: everything arrives as WM_TIMER
    timers.push_back(Timer{hwnd, id, interval, Now() + interval});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

DWORD GetTickCount() { return Now(); }

namespace steering {
void UseManualClock(bool on) {
    if (on && !manual) manualNow = RealNow();
    manual = on;
}
bool ManualClock() { return manual; }
void AdvanceClock(uint32_t ms) {
    if (manual) manualNow += ms;
}
uint32_t ClockNow() { return Now(); }
void FailSetTimer(bool fail) { failSetTimer = fail; }
} // namespace steering
