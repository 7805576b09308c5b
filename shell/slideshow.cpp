// The slideshow: each file of the run opened as the document and shown in the main
// window or full screen, with a pause between slides that timer 3 or the user ends.
#include "batch/batch_list.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/batch_commands.h"
#include "shell/busy.h"
#include "shell/file_commands.h"
#include "shell/shell_state.h"
#include "shell/view.h"

#include <cstdint>

namespace {
constexpr UINT kSlideTimer = 3;
constexpr int kPausingMenu = 4;
bool waiting = false;

void ShowSlide() {
    if (!settings.SSFullScreen) {
        FitWindow();
        return;
    }
    if (IsIconic(hMainWnd)) {
        if (settings.PopupIcon)
            ShowWindow(hMainWnd, SW_RESTORE);
        else
            FitWindow();
    }
    if (!IsIconic(hMainWnd)) EnterFullScreen();
}

// The pause after a slide. The interval is 32 bits wide, so every delay the options
// accept (up to 32767 seconds) is timed exactly.
void PauseAfterSlide() {
    waiting = true;
    const bool timed = settings.SSAuto != 0;
    const uint32_t seconds = uint32_t(settings.SSNSecondsDelay < 0 ? 0 : settings.SSNSecondsDelay);
    bool timerRunning = false;
    if (timed) {
        if (seconds == 0)
            waiting = false;
        else if (SetTimer(hMainWnd, kSlideTimer, UINT(seconds * 1000u), nullptr))
            timerRunning = true;
        else
            settings.SSAuto = 0; // no timer: the show becomes interactive for good
    }
    if (!(timed && seconds == 0)) ShowBusyMenu(kPausingMenu);
    while (waiting && !SequenceCancelled())
        if (!PumpOneMessage()) break;
    waiting = false;
    if (timerRunning) KillTimer(hMainWnd, kSlideTimer);
}
} // namespace

bool SlideWaiting() {
    return waiting;
}

void EndSlideWait() {
    waiting = false;
}

void RunSlideshow() {
    if (batchCount <= 0) return;
    do {
        for (int i = 0; i < batchCount; ++i) {
            batchIndex = i;
            if (SequenceCancelled() || Exiting()) return;
            std::string name;
            GetBatchFile(i, name);
            if (!OpenByName(name)) continue; // reported by the loader
            ShowSlide();
            if (i == batchCount - 1 && !settings.SSCycle) return; // the last slide stays
            PauseAfterSlide();
        }
    } while (settings.SSCycle && !SequenceCancelled() && !Exiting());
}
