// The busy state for the command-line tool: progress goes to stderr as a percentage
// (only when it changes), and Ctrl+C is a confirmed cancel that the next poll reports.
#include "document/dib_image.h"
#include "shell/busy.h"
#include "ui/utilities.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
int waitDepth = 0;
int lastPercent = -1;
volatile std::sig_atomic_t interrupted = 0;
bool cancelRequested = false;
bool sequenceRunning = false, sequenceCancelled = false;
bool showProgress = false;
std::string busyName;

void OnInterrupt(int) { interrupted = 1; }

void TakeInterrupt() {
    if (interrupted) {
        interrupted = 0;
        cancelRequested = true;
        sequenceCancelled = true;
    }
}
} // namespace

// Installed by the command-line tool's main; tests leave it off.
void InstallCliCancelHandler(bool progressToStderr) {
    std::signal(SIGINT, OnInterrupt);
    showProgress = progressToStderr && isatty(2);
}
void SimulateInterrupt() { interrupted = 1; }

void BeginWait() { ++waitDepth; }
void EndWait() {
    if (waitDepth > 0) --waitDepth;
}
int WaitDepth() { return waitDepth; }
bool WaitCursorOn() { return waitDepth > 0; }
bool ShowBusyMenu(int) { return true; }
void RestoreMainMenu() {}
void SetBusyName(const std::string& name) { busyName = name; }
const std::string& BusyName() { return busyName; }

void BeginProgress() { lastPercent = -1; }
void EndProgress() {
    if (showProgress && lastPercent >= 0) std::fprintf(stderr, "\r%*s\r", 40, "");
    lastPercent = -1;
}

bool PollMessages() {
    TakeInterrupt();
    if (cancelRequested) {
        cancelRequested = false;
        return false;
    }
    return !QuitRequested();
}
bool PumpOneMessage() { return PollMessages(); }

bool ProgressPoll(long done, long total) {
    int percent = total > 0 ? int(done * 100 / total) : 0;
    if (percent != lastPercent) {
        lastPercent = percent;
        if (showProgress) std::fprintf(stderr, "\r%s-%02d%%", busyName.c_str(), percent);
    }
    return PollMessages();
}
bool ProgressStep(long done, long total) {
    if (ProgressPoll(done, total)) return true;
    currentImage.AbortIo();
    return false;
}
bool ProgressPercent(int percent) { return ProgressStep(percent, 100); }

void RequestCancel() {
    if (QuitRequested()) return;
    cancelRequested = true;
    sequenceCancelled = true;
}
bool CancelRequested() { return cancelRequested; }
void EnterSequence() {
    LockInterface();
    sequenceRunning = true;
    sequenceCancelled = false;
}
void LeaveSequence() {
    if (QuitRequested()) return;
    sequenceRunning = false;
    sequenceCancelled = false;
    UnlockInterface();
}
bool SequenceRunning() { return sequenceRunning; }
bool SequenceCancelled() { return sequenceCancelled; }
void SetSequenceCancelled(bool c) { sequenceCancelled = c; }
