// The installed program hosts.
#include "platform/program_hosts.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Without windows nothing follows a change.
struct NoWindows final : WindowHost, SettingEffectsHost {
    void PlaceMainWindow() override {}
    void ActiveJpegSetChanged(int) override {}
    void InterfaceHeld(bool) override {}
    void EndFullScreen() override {}
    void UndoSwitched(bool) override {}
    void FitWindow() override {}
    void ScrollBarsShown(bool) override {}
    void LegendsSwitchedOn() override {}
    void AutoQuantizeSetup() override {}
    void AreaFrameChanged(bool) override {}
} noWindows;

// Borrowed pointers: installing a host takes no ownership, and nothing here deletes one. They
// start as null constants, so an install made from another file's static initialiser is not
// overwritten afterwards.
HelpHost* help = nullptr;
AreaHost* area = nullptr;
DocumentHost* document = nullptr;
UndoHost* undo = nullptr;
ColorPickHost* colorPick = nullptr;
SetupHost* setups = nullptr;
WindowHost* windows = nullptr;               // null: noWindows
SettingEffectsHost* settingEffects = nullptr; // null: noWindows

// A null host stops the process at its first use. stderr is unbuffered, so the name is out before
// abort() ends the program, and callers get a reference that needs no null test.
template <class Host>
Host& Installed(Host* host, const char* name) {
    if (!host) {
        std::fprintf(stderr, "tamso: the %s host is used but was never installed\n", name);
        std::abort();
    }
    return *host;
}
} // namespace

void InstallHelpHost(HelpHost* host) { help = host; }
void InstallAreaHost(AreaHost* host) { area = host; }
void InstallDocumentHost(DocumentHost* host) { document = host; }
void InstallUndoHost(UndoHost* host) { undo = host; }
void InstallColorPickHost(ColorPickHost* host) { colorPick = host; }
void InstallSetupHost(SetupHost* host) { setups = host; }
void InstallWindowHost(WindowHost* host) { windows = host; }
void InstallSettingEffectsHost(SettingEffectsHost* host) { settingEffects = host; }

HelpHost& Help() { return Installed(help, "help"); }
AreaHost& Area() { return Installed(area, "selection area"); }
DocumentHost& Document() { return Installed(document, "document"); }
UndoHost& Undo() { return Installed(undo, "undo"); }
ColorPickHost& ColorPick() { return Installed(colorPick, "colour picker"); }
SetupHost& Setups() { return Installed(setups, "setup"); }
WindowHost& Windows() { return windows ? *windows : noWindows; }
SettingEffectsHost& SettingEffects() { return settingEffects ? *settingEffects : noWindows; }

bool DesktopHostsInstalled() {
    return help && area && document && undo && colorPick && setups && windows && settingEffects;
}
