// The busy host: how long work below the shell (codecs, colour work, geometry, the
// settings store) shows the wait cursor, reports progress and learns that it must stop.
//
// The modules below the shell call the free functions here and never know which program
// runs them. The desktop installs a host that pumps the message queue and shows the
// progress in the title; the command-line tool installs one that prints to stderr and
// takes Ctrl+C as a cancel. Without an installed host every call is a no-op that answers
// "go on", which is what tests of the lower modules want.
//
// A step or poll that answers false means "stop": the caller unwinds itself through its
// own clean-up (a codec through its entry point's catch, a colour conversion by freeing
// its new image). The host never calls back into the caller.
#pragma once
#include <string>

struct BusyHost {
    void (*beginWait)() = nullptr;
    void (*endWait)() = nullptr;
    void (*beginProgress)() = nullptr;
    void (*endProgress)() = nullptr;
    // Percent from 0 to 100; false to stop.
    bool (*progress)(int percent) = nullptr;
    // Let the user act (cancel, quit) between steps; false to stop.
    bool (*poll)() = nullptr;
    // The name shown with the progress (file name and extension as on disk).
    void (*setBusyName)(const std::string& name) = nullptr;
    // A file sequence (a batch run over a list) is entered and left around the run; its
    // cancel flag is set by a confirmed cancel (or by the run itself) and read between
    // files. Left null, the flag is kept here: entering clears it, leaving keeps it.
    void (*enterSequence)() = nullptr;
    void (*leaveSequence)() = nullptr;
    bool (*sequenceCancelled)() = nullptr;
    void (*setSequenceCancelled)(bool cancelled) = nullptr;
    // Shows the one-item busy menu of a stage (BusyMenu); false when it cannot be shown.
    bool (*showBusyMenu)(int menuId) = nullptr;
};

// The busy menus a long operation shows in place of the main menu (resource numbers).
enum BusyMenu : int {
    kBusyMenuLoading = 2,
    kBusyMenuSaving = 3,
    kBusyMenuPausing = 4,
    kBusyMenuCompressing = 5,
    kBusyMenuPrinting = 6,
};

// Installs the host (a copy is kept); a default-constructed host restores the no-op one.
void InstallBusyHost(const BusyHost& host);
const BusyHost& CurrentBusyHost();

void BeginWait();
void EndWait();
void BeginProgress();
void EndProgress();
// percent = done × 100 ÷ total (64-bit, clamped to 0…100); the title changes only when
// the percentage does. false: stop and clean up.
bool ProgressStep(long long done, long long total);
bool ProgressPercent(int percent);
// The same as ProgressStep: kept under its own name for the colour conversions, whose
// callers clean up themselves either way.
bool ProgressPoll(long long done, long long total);
bool PollMessages();
void SetBusyName(const std::string& name);
const std::string& BusyName();

void EnterSequence();
void LeaveSequence();
bool SequenceCancelled();
void SetSequenceCancelled(bool cancelled);
bool ShowBusyMenu(int menuId); // a BusyMenu

// Brackets a wait cursor for one scope.
struct WaitScope {
    WaitScope() { BeginWait(); }
    ~WaitScope() { EndWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};
