// The interfaces through which modules below the shell reach the program that runs
// them, one per concern. Each is installed once at start-up (the desktop's in
// shell/desktop_hosts.cpp, the command-line tool's in cli/cli_hosts.cpp); the tests
// install recording fakes (tests/fake_hosts.h). Using one that no program installed
// stops the process with a message that names it: a forgotten install is a fault to
// find, never a feature that silently does nothing.
//
// Two hosts have a stand-in for programs without windows, which is what runs until
// another is installed: the window host and the setting effects do nothing then (the
// command-line tool, the fuzz targets, the benchmarks). The desktop checks at start-up
// that it installed its own (DesktopHostsInstalled). The busy host (platform/busy_host.h)
// has its own rule: without it long work runs without a wait cursor, progress or cancel.
#pragma once
#include "platform/win_types.h"

#include <cstdint>

// Help > topics: every dialog's Help button and F1 open the help window at a topic.
class HelpHost {
  public:
    virtual void OpenHelpTopic(int context) = 0;

  protected:
    ~HelpHost() = default;
};

// The selection area over the picture: before an operation changes the whole picture,
// a detached area is settled ("Apply detached selection area ?"; a plain one is
// dropped). False when the user cancels the operation.
class AreaHost {
  public:
    virtual bool SettleDetachedArea() = 0;

  protected:
    ~AreaHost() = default;
};

// The document after its picture changed in place: PictureChanged realizes the palette,
// repaints the window and marks the document modified; MarkModified only marks it (a
// live palette edit that repaints itself).
class DocumentHost {
  public:
    virtual void PictureChanged() = 0;
    virtual void MarkModified() = 0;

  protected:
    ~DocumentHost() = default;
};

// The undo record of the current picture: the picture as it was (ownership of the
// block passes), or a palette picture's colour table as it was.
class UndoHost {
  public:
    virtual void KeepUndoImage(HGLOBAL before) = 0;
    virtual void KeepUndoColors(const RGBQUAD* colors, int count) = 0;

  protected:
    ~UndoHost() = default;
};

// The 24-bit colour picker (dialog 51) for dialogs of other modules; the colour is
// 0x00BBGGRR. True for OK.
class ColorPickHost {
  public:
    virtual bool PickRgbColor(HWND owner, uint32_t& bbggrr) = 0;

  protected:
    ~ColorPickHost() = default;
};

// The setups a batch dialog opens over itself for its destination: the printer's
// options and the JPEG options.
class SetupHost {
  public:
    virtual void PrinterSetup(HWND owner) = 0;
    virtual void JpegSetup(HWND owner) = 0;

  protected:
    ~SetupHost() = default;
};

// The main window and the toolbar following a change made below the shell: the
// position mode changed (the window is placed again), the active JPEG decoding set
// changed (the toolbar shows it), the interface lock was taken or released (the
// toolbar's buttons follow), a message box is about to show (the full-screen view ends
// first). Without windows nothing follows.
class WindowHost {
  public:
    virtual void PlaceMainWindow() = 0;
    virtual void ActiveJpegSetChanged(int set) = 0;
    virtual void InterfaceHeld(bool held) = 0; // the lock taken, or quitting
    virtual void EndFullScreen() = 0;

  protected:
    ~WindowHost() = default;
};

// What a setting's change sets off beyond the record (settings/settings_setters.h):
// undo switched, the window fitted, the scroll bars shown or hidden, the toolbar's
// legends switched on, the quantizing options checked against the display, the
// selection frame's thickness.
class SettingEffectsHost {
  public:
    virtual void UndoSwitched(bool on) = 0;
    virtual void FitWindow() = 0;
    virtual void ScrollBarsShown(bool on) = 0;
    virtual void LegendsSwitchedOn() = 0;
    virtual void AutoQuantizeSetup() = 0;
    virtual void AreaFrameChanged(bool thick) = 0;

  protected:
    ~SettingEffectsHost() = default;
};

// Installing: each host object must outlive its use; null uninstalls (for the window
// host and the setting effects: the stand-in without windows comes back).
void InstallHelpHost(HelpHost* host);
void InstallAreaHost(AreaHost* host);
void InstallDocumentHost(DocumentHost* host);
void InstallUndoHost(UndoHost* host);
void InstallColorPickHost(ColorPickHost* host);
void InstallSetupHost(SetupHost* host);
void InstallWindowHost(WindowHost* host);
void InstallSettingEffectsHost(SettingEffectsHost* host);

// The installed hosts; each stops the process with a message when none is installed.
HelpHost& Help();
AreaHost& Area();
DocumentHost& Document();
UndoHost& Undo();
ColorPickHost& ColorPick();
SetupHost& Setups();
WindowHost& Windows();
SettingEffectsHost& SettingEffects();

// Whether a host of every kind was installed, the stand-ins not counting.
bool DesktopHostsInstalled();
